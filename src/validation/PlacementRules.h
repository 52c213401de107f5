#pragma once

#include "platform/xml/XmlElementTree.h"
#include "submission/OrganizationFile.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace rv {

class ValidationLog;
struct SequenceLocation;

// Where each backbone element's documents belong ("file_organization.xml") and the naming
// rules for files and folders. Every finding is one line in the log.
class PlacementRules {
public:
    // Loads the organization file; a file that does not parse is logged and leaves the
    // rules without entries.
    PlacementRules(ValidationLog& log, const QString& organizationFile);

    // What the expected folder of one parent element's leaves came to, and the warnings
    // finding it wrote: the leaves of a parent share it. Kept by a caller that checks the
    // leaves of one backbone in turn.
    struct FolderMemo {
        XmlNode parent;
        QString folder;
        QStringList warnings;
    };

    // The file exists, lies in its element's folder, and its name, folders and path length
    // follow the rules. exists, when given, is what a look at the file found.
    bool checkFile(const QString& filePath, const XmlNode& leaf, const SequenceLocation& where,
                   std::optional<bool> exists = std::nullopt);
    // The same, the expected folder taken from the memo when the leaf's parent is the one
    // it holds; the log is the same either way.
    bool checkFile(const QString& filePath, const XmlNode& leaf, const SequenceLocation& where,
                   std::optional<bool> exists, FolderMemo& memo);

    // The expected folder of a leaf, "/"-separated and ending with "/", placeholders not yet
    // replaced; empty when none is known.
    QString getFolderFor(const XmlNode& leaf);

    // The pattern with every "?" + attribute replaced by the attribute's value, in lower
    // case, from the element or its nearest ancestor that has it.
    static QString substituteAttribute(const XmlNode& element, const QString& pattern,
                                       const QString& attribute);

    static bool fileExists(const QString& path);

    // The display title of a backbone element. Raises when the element is null.
    QString getElementTitle(const XmlNode& node);
    QString getElementTitle(const XmlElementTree::Node& node);
    // The same without a line in the log, for what is shown rather than validated; none for
    // an element the organization file does not name.
    std::optional<QString> knownTitle(const XmlElementTree::Node& node);

    // Where an element stands in the backbones' order of elements, which the organization
    // file keeps; every element it does not name comes after those it names.
    int elementOrder(const QString& name);

private:
    QString folderFor(const XmlNode& leaf, FolderMemo& memo);
    // The expected folder of a leaf with this parent, and the warnings it gives; logs nothing.
    QString placedFolder(const XmlNode& leaf, const QString& parentName, QStringList& warnings);
    template <class Element> QString elementTitle(const Element& node);
    bool checkFolderNames(const QString& measuredPart);

    ValidationLog& log_;
    OrganizationFile organization_;
};

} // namespace rv
