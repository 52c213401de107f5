#include "platform/XmlEntityExpansion.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rv::detail {

namespace {

constexpr qint64 kLongestValue = XML_MAX_TEXT_LENGTH;
// Every size is counted only up to here, so sums never overflow.
constexpr qint64 kBeyond = kLongestValue + 1;

qint64 textLength(const xmlChar* text)
{
    return text ? static_cast<qint64>(std::strlen(reinterpret_cast<const char*>(text))) : 0;
}

// The text a list of nodes reads as in an attribute value: text as it is, entity references
// by what their entities hold. Each entity is measured once.
class AttributeText {
public:
    explicit AttributeText(xmlDocPtr doc) : doc_(doc) {}

    qint64 sizeOf(xmlNodePtr first)
    {
        qint64 size = 0;
        for (xmlNodePtr node = first; node && size < kBeyond; node = node->next) {
            if (node->type == XML_ENTITY_REF_NODE)
                size += sizeOfReference(node);
            else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
                size += textLength(node->content);
        }
        return std::min(size, kBeyond);
    }

    // Only for a list whose size is within the limit.
    void append(xmlNodePtr first, std::string& text)
    {
        for (xmlNodePtr node = first; node; node = node->next) {
            if (node->type == XML_ENTITY_REF_NODE) {
                xmlEntityPtr entity = xmlGetDocEntity(doc_, node->name);
                if (!entity)
                    appendText(node->content, text);
                else if (entity->children)
                    append(entity->children, text);
                else
                    appendText(entity->content, text);
            } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                appendText(node->content, text);
            }
        }
    }

private:
    static void appendText(const xmlChar* content, std::string& text)
    {
        if (content)
            text += reinterpret_cast<const char*>(content);
    }

    qint64 sizeOfReference(xmlNodePtr reference)
    {
        xmlEntityPtr entity = xmlGetDocEntity(doc_, reference->name);
        if (!entity)
            return textLength(reference->content);
        const auto known = sizes_.find(entity);
        if (known != sizes_.end())
            return known->second;
        sizes_[entity] = kBeyond; // a reference back to itself never ends
        const qint64 size = entity->children ? sizeOf(entity->children)
                                             : std::min(textLength(entity->content), kBeyond);
        sizes_[entity] = size;
        return size;
    }

    xmlDocPtr doc_;
    std::unordered_map<xmlEntityPtr, qint64> sizes_;
};

bool refersToEntities(xmlAttrPtr attribute)
{
    for (xmlNodePtr node = attribute->children; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE)
            return true;
    }
    return false;
}

// The node after node in document order, below top.
xmlNodePtr nextNode(xmlNodePtr node, xmlNodePtr top)
{
    if (node->type == XML_ELEMENT_NODE && node->children)
        return node->children;
    while (node != top && !node->next)
        node = node->parent;
    return node == top ? nullptr : node->next;
}

// The attributes that refer to entities, with their elements, in document order.
std::vector<std::pair<xmlNodePtr, xmlAttrPtr>> referringAttributes(xmlDocPtr doc)
{
    std::vector<std::pair<xmlNodePtr, xmlAttrPtr>> found;
    const xmlNodePtr top = reinterpret_cast<xmlNodePtr>(doc);
    for (xmlNodePtr node = top->children; node; node = nextNode(node, top)) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (refersToEntities(attribute))
                found.emplace_back(node, attribute);
        }
    }
    return found;
}

} // namespace

QString expandAttributeEntities(xmlDocPtr doc, long* line)
{
    if (!doc || !doc->intSubset)
        return {}; // no declared entities, nothing to expand
    // One walk over the tree; most documents refer to no entity in any attribute.
    const auto referring = referringAttributes(doc);
    if (referring.empty())
        return {};
    AttributeText values(doc);
    // Measured first, so that a document beyond the limit is left as it was.
    for (const auto& [element, attribute] : referring) {
        if (values.sizeOf(attribute->children) <= kLongestValue)
            continue;
        *line = xmlGetLineNo(element);
        return QStringLiteral("The value of the attribute \"%1\" expands to more than %2 "
                              "characters.")
            .arg(QString::fromUtf8(reinterpret_cast<const char*>(attribute->name)))
            .arg(kLongestValue);
    }
    for (const auto& [element, attribute] : referring) {
        std::string text;
        values.append(attribute->children, text);
        xmlNodePtr replacement = xmlNewDocTextLen(
            doc, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
        if (!replacement)
            continue; // out of memory: the references stay
        xmlFreeNodeList(attribute->children);
        replacement->parent = reinterpret_cast<xmlNodePtr>(attribute);
        attribute->children = replacement;
        attribute->last = replacement;
    }
    return {};
}

} // namespace rv::detail
