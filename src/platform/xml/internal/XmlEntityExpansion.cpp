#include "platform/xml/internal/XmlEntityExpansion.h"

#include "platform/xml/internal/XmlExpandedSize.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <string>
#include <utility>
#include <vector>

namespace rv::detail {

namespace {

constexpr qint64 kLongestValue = XML_MAX_TEXT_LENGTH;

void appendText(const xmlChar* content, std::string& text)
{
    if (content)
        text += reinterpret_cast<const char*>(content);
}

// The text a list of nodes reads as in an attribute value: text as it is, entity references
// by what their entities hold. Only for a list whose size is within the limit.
void appendExpanded(xmlDocPtr doc, xmlNodePtr first, std::string& text)
{
    for (xmlNodePtr node = first; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE) {
            xmlEntityPtr entity = xmlGetDocEntity(doc, node->name);
            if (!entity)
                appendText(node->content, text);
            else if (entity->children)
                appendExpanded(doc, entity->children, text);
            else
                appendText(entity->content, text);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            appendText(node->content, text);
        }
    }
}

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
    ExpandedSize sizes(kLongestValue);
    // Measured first, so that a document beyond the limit is left as it was.
    for (const auto& [element, attribute] : referring) {
        if (sizes.ofNodes(attribute->children, nullptr) <= kLongestValue)
            continue;
        *line = xmlGetLineNo(element);
        return QStringLiteral("The value of the attribute \"%1\" expands to more than %2 "
                              "characters.")
            .arg(QString::fromUtf8(reinterpret_cast<const char*>(attribute->name)))
            .arg(kLongestValue);
    }
    for (const auto& [element, attribute] : referring) {
        std::string text;
        appendExpanded(doc, attribute->children, text);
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
