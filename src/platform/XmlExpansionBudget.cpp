#include "platform/XmlExpansionBudget.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

namespace rv::detail {

namespace {

// What a document may grow by, per byte of its own, and within which bounds.
constexpr qint64 kGrowthPerByte = 4;
constexpr qint64 kSmallestLimit = qint64(64) << 10;
constexpr qint64 kLargestLimit = qint64(32) << 20;
// Sizes are counted only up to here, so that sums never overflow.
constexpr qint64 kBeyond = kLargestLimit + 1;
// libxml2 refuses deeper nesting while parsing; this only keeps the measuring off the stack.
constexpr int kDeepestNesting = 64;

qint64 textLength(const xmlChar* text)
{
    return text ? static_cast<qint64>(std::strlen(reinterpret_cast<const char*>(text))) : 0;
}

bool hasNodes(xmlEntityPtr entity)
{
    // libxml2 marks an entity it is reading into nodes with -1 for a moment.
    return entity->children != nullptr && entity->children != reinterpret_cast<xmlNodePtr>(-1);
}

} // namespace

ExpansionBudget::ExpansionBudget(qint64 documentSize)
    : limit_(std::clamp(documentSize * kGrowthPerByte, kSmallestLimit, kLargestLimit))
{
}

bool ExpansionBudget::chargeReference(xmlEntityPtr entity)
{
    return charge(expandedSize(entity, 0));
}

bool ExpansionBudget::chargeText(xmlDocPtr doc, const xmlChar* begin, const xmlChar* end)
{
    return charge(sizeOfText(doc, reinterpret_cast<const char*>(begin),
                             reinterpret_cast<const char*>(end), 0));
}

bool ExpansionBudget::charge(qint64 bytes)
{
    spent_ = std::min(spent_ + std::min(bytes, kBeyond), kBeyond);
    return spent_ <= limit_;
}

QString ExpansionBudget::refusal() const
{
    return QStringLiteral("Its entity references and the attribute values its document type "
                          "supplies would make the document more than %1 bytes larger, more "
                          "than a document of its size may grow.")
        .arg(limit_);
}

qint64 ExpansionBudget::expandedSize(xmlEntityPtr entity, int depth)
{
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
        return textLength(entity->content);
    if (depth > kDeepestNesting)
        return kBeyond;
    // Nodes show what a reference puts into the tree, attribute values the document type
    // supplies included; the text is all there is before the entity is read.
    auto& sizes = hasNodes(entity) ? nodeSizes_ : textSizes_;
    const auto known = sizes.find(entity);
    if (known != sizes.end())
        return known->second;
    sizes[entity] = kBeyond; // a reference back to itself never ends
    const qint64 size = hasNodes(entity) ? sizeOfNodes(entity->children, entity->last, depth)
                                         : sizeOfReplacementText(entity, depth);
    sizes[entity] = size;
    return size;
}

qint64 ExpansionBudget::sizeOfNodes(xmlNodePtr first, xmlNodePtr last, int depth)
{
    qint64 size = 0;
    // The nodes to go on with at each level, without recursion.
    std::vector<xmlNodePtr> pending{first};
    while (!pending.empty() && size < kBeyond) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node != last)
            pending.push_back(node->next);
        switch (node->type) {
        case XML_ELEMENT_NODE:
            size += textLength(node->name) + 2;
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
                size += textLength(attribute->name) + 3 +
                        sizeOfNodes(attribute->children, nullptr, depth);
            pending.push_back(node->children);
            break;
        case XML_ENTITY_REF_NODE:
            size += sizeOfReference(node->doc, node->name, depth + 1);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            size += textLength(node->content);
            break;
        default:
            break;
        }
    }
    return std::min(size, kBeyond);
}

qint64 ExpansionBudget::sizeOfReplacementText(xmlEntityPtr entity, int depth)
{
    if (!entity->content)
        return 0; // an external entity not read: nothing goes into the document
    const char* text = reinterpret_cast<const char*>(entity->content);
    return sizeOfText(entity->doc, text, text + textLength(entity->content), depth);
}

qint64 ExpansionBudget::sizeOfText(xmlDocPtr doc, const char* at, const char* end, int depth)
{
    qint64 size = 0;
    while (at < end && size < kBeyond) {
        const char* amp = static_cast<const char*>(std::memchr(at, '&', end - at));
        if (!amp) {
            size += end - at;
            break;
        }
        size += amp - at;
        const char* semicolon = static_cast<const char*>(std::memchr(amp, ';', end - amp));
        // A character reference stays about as long as it is written.
        if (!semicolon || amp + 1 == end || amp[1] == '#') {
            ++size;
            at = amp + 1;
            continue;
        }
        const QByteArray name(amp + 1, semicolon - amp - 1);
        size += sizeOfReference(doc, reinterpret_cast<const xmlChar*>(name.constData()), depth + 1);
        at = semicolon + 1;
    }
    return std::min(size, kBeyond);
}

qint64 ExpansionBudget::sizeOfReference(xmlDocPtr doc, const xmlChar* name, int depth)
{
    xmlEntityPtr entity = xmlGetDocEntity(doc, name);
    // An unknown name stays as it is written.
    return entity ? expandedSize(entity, depth) : textLength(name) + 2;
}

} // namespace rv::detail
