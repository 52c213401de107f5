/*
 * Answers queries of the form //name[@attribute='value'] without running XPath. parse recognises
 * that form. lookup keeps one table per element and attribute pair, built by a single walk over
 * the document the first time the pair is asked for. Each table maps an attribute value to its
 * elements in document order. Tables stay cached until invalidate clears them.
 */
#include "platform/xml/internal/XmlAttributeIndex.h"
#include "platform/xml/internal/XmlText.h"

#include <QRegularExpression>

namespace rv::detail {

namespace {

bool isNamed(const xmlChar* name, const QByteArray& wanted)
{
    return name && wanted == reinterpret_cast<const char*>(name);
}

// The attribute's string value as XPath compares it; null when the element lacks it.
XmlOwnedText attributeValue(xmlNodePtr element, const QByteArray& attribute)
{
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        // Only attributes without a namespace count, as an unprefixed @name test matches only
        // those.
        if (!attr->ns && isNamed(attr->name, attribute))
            return XmlOwnedText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
    }
    return nullptr;
}

} // namespace

std::optional<XmlAttributeIndex::Query> XmlAttributeIndex::parse(const QString& expression)
{
    // Names without a prefix only: a prefixed name depends on the namespaces in force.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*//([A-Za-z_][A-Za-z0-9_.-]*)\\[\\s*@([A-Za-z_][A-Za-z0-9_.-]*)\\s*=\\s*"
        "(?:\"([^\"]*)\"|'([^']*)')\\s*\\]\\s*$"));
    const QRegularExpressionMatch match = pattern.match(expression);
    if (!match.hasMatch())
        return std::nullopt;
    // Group 3 is the double-quoted form and group 4 the single-quoted one; for //doc[@id='7']
    // group 3 did not take part, so the value comes from group 4 as "7".
    const QString value = match.capturedStart(3) >= 0 ? match.captured(3) : match.captured(4);
    return Query{match.captured(1).toUtf8(), match.captured(2).toUtf8(), value.toUtf8()};
}

const std::vector<xmlNodePtr>& XmlAttributeIndex::lookup(xmlDocPtr doc, const Query& query)
{
    // A value with no elements gets this shared empty list, so the result can always be a
    // reference.
    static const std::vector<xmlNodePtr> none;
    // For //doc[@id='7'] the key is "doc@id"; the same table then serves every value of id on doc.
    const QByteArray key = query.element + '@' + query.attribute;
    auto table = tables_.find(key);
    if (table == tables_.end())
        table = tables_.insert(key, build(doc, query));
    const auto found = table->constFind(query.value);
    return found == table->constEnd() ? none : *found;
}

XmlAttributeIndex::Table XmlAttributeIndex::build(xmlDocPtr doc, const Query& query) const
{
    Table table;
    // Document order, through the same nodes XPath's descendant axis visits.
    xmlNodePtr top = reinterpret_cast<xmlNodePtr>(doc);
    for (xmlNodePtr node = top->children; node;) {
        const bool element = node->type == XML_ELEMENT_NODE;
        // Only elements with no namespace match, as the unprefixed name test in the expression
        // requires.
        if (element && !node->ns && isNamed(node->name, query.element)) {
            if (const auto value = attributeValue(node, query.attribute))
                table[QByteArray(reinterpret_cast<const char*>(value.get()))].push_back(node);
        }
        if (element && node->children) {
            node = node->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling; reaching a child of the document
        // node ends the walk.
        while (node && !node->next)
            node = node->parent == top ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
    return table;
}

} // namespace rv::detail
