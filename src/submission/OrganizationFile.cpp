/*
 * Loads the organization file once and answers lookups from it: the entry for an element name, the
 * folder and title an entry names, and where an element stands in the file's order. Entry and
 * order lookups are cached in entries_ and order_ on first use, so the loaded document is treated
 * as fixed. Titles and patterns may hold placeholders such as "?country", which are replaced from
 * the element or its nearest ancestor with that attribute.
 */
#include "OrganizationFile.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Environment.h"

#include <limits>

namespace rv {

namespace {

// The placeholder attributes are tried in this order, and each replacement works on the text the
// one before it left.
const QLatin1String kPlaceholderAttributes[] = {
    QLatin1String("substance"),  QLatin1String("manufacturer"), QLatin1String("product-name"),
    QLatin1String("dosageform"), QLatin1String("indication"),   QLatin1String("excipient"),
    QLatin1String("country")};

bool isElement(const XmlNode& node)
{
    return node.nodeType() == NODE_ELEMENT;
}

// Nodes of the element tree count as elements, so the ancestor walk over them stops only at a null
// node.
bool isElement(const XmlElementTree::Node&)
{
    return true;
}

template <class Element>
QString substitutedAttribute(const Element& element, const QString& pattern,
                             const QString& attribute)
{
    // Only the nearest element with the attribute counts, and every occurrence of the token takes
    // its lower-cased value: "?country" with country="DE" becomes "de".
    const QString token = u'?' + attribute;
    if (element.isNull() || !pattern.contains(token))
        return pattern;
    for (Element node = element; !node.isNull() && isElement(node); node = node.parentNode()) {
        if (const auto value = node.attribute(attribute)) {
            QString result = pattern;
            return result.replace(token, value->toLower());
        }
    }
    return pattern;
}

template <class Element> QString substitutedAll(const Element& element, QString pattern)
{
    // Text without any "?" skips all seven ancestor walks.
    if (!pattern.contains(u'?'))
        return pattern;
    for (const QLatin1String& attribute : kPlaceholderAttributes)
        pattern = substitutedAttribute(element, pattern, attribute);
    return pattern;
}

template <class Element> QString entryTitle(const XmlNode& entry, const Element& node)
{
    const auto text = entry.attribute(QStringLiteral("title"));
    // An entry without a title gives the element's own name, with no substitution.
    return text ? substitutedAll(node, *text) : node.nodeName();
}

} // namespace

OrganizationFile::OrganizationFile(const QString& path) : path_(path)
{
    loaded_ = document_.load(path_);
}

QString OrganizationFile::besideLibrary()
{
    return libraryFolder() + QStringLiteral("/file_organization.xml");
}

QStringList OrganizationFile::loadFailure() const
{
    if (loaded_)
        return {};
    const XmlParseError& e = document_.parseError();
    return {QStringLiteral("    XML parsing stopped at ") + path_ + u':' + QString::number(e.line) +
                u':' + QString::number(e.linepos) + QStringLiteral(". ") + e.reason,
            QStringLiteral("        ") + QString::number(e.errorCode)};
}

XmlNode OrganizationFile::entryFor(const QString& name)
{
    const auto known = entries_.constFind(name);
    if (known != entries_.constEnd())
        return *known;
    // The first matching element anywhere in the file is the entry. A null result is cached too,
    // so a missing name is also searched only once.
    const XmlNode entry = document_.selectSingleNode(QStringLiteral("//") + name);
    entries_.insert(name, entry);
    return entry;
}

QString OrganizationFile::folderOf(const XmlNode& entry)
{
    QString folder = entry.attributeText(QStringLiteral("directory"));
    const auto file = entry.attribute(QStringLiteral("file"));
    if (folder.isEmpty() && file) {
        const qsizetype slash = file->lastIndexOf(u'/');
        // A file value with no "/" raises ErrInvalidProcedureCall instead of giving an empty
        // folder.
        if (slash < 0)
            raiseError(ErrInvalidProcedureCall);
        folder = file->left(slash);
    }
    return folder;
}

std::optional<QString> OrganizationFile::title(const XmlElementTree::Node& node)
{
    const XmlNode entry = entryFor(node.nodeName());
    if (entry.isNull())
        return std::nullopt;
    return titleOf(entry, node);
}

QString OrganizationFile::titleOf(const XmlNode& entry, const XmlNode& node)
{
    return entryTitle(entry, node);
}

QString OrganizationFile::titleOf(const XmlNode& entry, const XmlElementTree::Node& node)
{
    return entryTitle(entry, node);
}

int OrganizationFile::elementOrder(const QString& name)
{
    // position counts every element in document order, repeats included, so the order numbers keep
    // gaps: "a, b, a, c" gives a 0, b 1 and c 3.
    if (order_.isEmpty()) {
        int position = 0;
        // An element's first entry is the one used, as for its folder and title.
        for (const XmlNode& element : document_.selectNodes(QStringLiteral("//*"))) {
            if (!order_.contains(element.nodeName()))
                order_.insert(element.nodeName(), position);
            ++position;
        }
    }
    return order_.value(name, std::numeric_limits<int>::max());
}

QString OrganizationFile::withAttribute(const XmlNode& element, const QString& pattern,
                                        const QString& attribute)
{
    return substitutedAttribute(element, pattern, attribute);
}

QString OrganizationFile::withAttributes(const XmlNode& element, const QString& pattern)
{
    return substitutedAll(element, pattern);
}

QString OrganizationFile::withAttributes(const XmlElementTree::Node& element,
                                         const QString& pattern)
{
    return substitutedAll(element, pattern);
}

} // namespace rv
