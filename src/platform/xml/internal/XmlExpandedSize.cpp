#include "platform/xml/internal/XmlExpandedSize.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

namespace rv::detail {

namespace {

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

qint64 ExpandedSize::ofEntity(xmlEntityPtr entity, int depth)
{
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
        return textLength(entity->content);
    if (depth > kDeepestNesting)
        return beyond_;
    // Nodes show what a reference puts into the tree, attribute values the document type
    // supplies included; the text is all there is before the entity is read.
    auto& sizes = hasNodes(entity) ? nodeSizes_ : textSizes_;
    const auto known = sizes.find(entity);
    if (known != sizes.end())
        return known->second;
    sizes[entity] = beyond_; // a reference back to itself never ends
    const qint64 size = hasNodes(entity) ? ofNodes(entity->children, entity->last, depth)
                                         : ofReplacementText(entity, depth);
    sizes[entity] = size;
    return size;
}

qint64 ExpandedSize::ofNodes(xmlNodePtr first, xmlNodePtr last, int depth)
{
    qint64 size = 0;
    // The nodes to go on with at each level, without recursion.
    std::vector<xmlNodePtr> pending{first};
    while (!pending.empty() && size < beyond_) {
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
                size +=
                    textLength(attribute->name) + 3 + ofNodes(attribute->children, nullptr, depth);
            pending.push_back(node->children);
            break;
        case XML_ENTITY_REF_NODE:
            size += ofReference(node->doc, node->name, depth + 1);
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
    return std::min(size, beyond_);
}

qint64 ExpandedSize::ofReplacementText(xmlEntityPtr entity, int depth)
{
    if (!entity->content)
        return 0; // an external entity not read: nothing goes into the document
    const char* text = reinterpret_cast<const char*>(entity->content);
    return ofText(entity->doc, text, text + textLength(entity->content), depth);
}

qint64 ExpandedSize::ofText(xmlDocPtr doc, const char* at, const char* end, int depth)
{
    qint64 size = 0;
    while (at < end && size < beyond_) {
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
        size += ofReference(doc, reinterpret_cast<const xmlChar*>(name.constData()), depth + 1);
        at = semicolon + 1;
    }
    return std::min(size, beyond_);
}

qint64 ExpandedSize::ofReference(xmlDocPtr doc, const xmlChar* name, int depth)
{
    xmlEntityPtr entity = xmlGetDocEntity(doc, name);
    // An unknown name stays as it is written.
    return entity ? ofEntity(entity, depth) : textLength(name) + 2;
}

} // namespace rv::detail
