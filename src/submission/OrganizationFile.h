#pragma once

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElementTree.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace rv {

// The organization file "file_organization.xml": for each backbone element the folder its
// documents belong in and its display title, in the backbones' order of elements. Every
// lookup logs nothing; what a finding is, is the caller's to say.
class OrganizationFile {
public:
    // Loads the file; one that does not parse leaves every lookup without an entry.
    explicit OrganizationFile(const QString& path);

    // The organization file shipped beside the library.
    static QString besideLibrary();

    const QString& path() const noexcept { return path_; }
    // Why the file could not be read, as the log's lines say it; none when it was read.
    QStringList loadFailure() const;

    // The entry for an element name; null when none. The file never changes, so each name is
    // looked up once.
    XmlNode entryFor(const QString& name);
    // The folder an entry names: its "directory", else the folder part of its "file" (raises
    // when that holds no "/"); empty when it names neither.
    static QString folderOf(const XmlNode& entry);

    // The display title of an element the file names, its placeholders replaced; none for an
    // element it does not name.
    std::optional<QString> title(const XmlElementTree::Node& node);
    // An entry's title for the element, its placeholders replaced; the element's name when the
    // entry has none.
    static QString titleOf(const XmlNode& entry, const XmlNode& node);
    static QString titleOf(const XmlNode& entry, const XmlElementTree::Node& node);

    // Where an element stands in the backbones' order of elements; every element the file
    // does not name comes after those it names.
    int elementOrder(const QString& name);

    // The pattern with "?" + attribute replaced by the attribute's value, in lower case, from
    // the element or its nearest ancestor that has it.
    static QString withAttribute(const XmlNode& element, const QString& pattern,
                                 const QString& attribute);
    // The same for every placeholder attribute ("?substance", "?country", ...).
    static QString withAttributes(const XmlNode& element, const QString& pattern);
    static QString withAttributes(const XmlElementTree::Node& element, const QString& pattern);

private:
    QString path_;
    XmlDocument document_;
    bool loaded_ = false;
    QHash<QString, XmlNode> entries_;
    QHash<QString, int> order_; // filled at the first question
};

} // namespace rv
