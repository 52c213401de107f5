#pragma once

#include <QString>

namespace rv {

class BackboneList;
struct ErrorInfo;
class FolderEntry;
class PlacementRules;
class ValidationLog;
class XmlDocument;
class XmlNode;
struct SequenceLocation;

// Validates one sequence on disk: its backbone, checksum file, Module 1 regional backbone,
// every document the backbones list, and the files no backbone names. Every finding is one
// line in the log; nothing outside the application folder is read.
class SequenceValidator {
public:
    SequenceValidator(ValidationLog& log, PlacementRules& rules);

    // True when no check failed.
    bool ValidateSubmission(const QString& backbonePath);

    // The whole file as text; empty (with an ERROR or WARNING line) when it cannot be read
    // or is empty.
    QString GetFileContent(const QString& FileName);

    // Drops leading and trailing tabs, blanks, line feeds and carriage returns.
    static QString trimWhitespace(QString& text);

private:
    bool CheckModule1(const QString& regionalPath, const QString& folderPrefix,
                      BackboneList& backbones, const SequenceLocation& where);
    bool verifyRegionalDocument(const XmlNode& leaf, const QString& regionalFolder,
                                BackboneList& backbones, const SequenceLocation& where);
    bool FilesInSubmission(const BackboneList& backbones, const FolderEntry& folder,
                           const SequenceLocation& where);
    void logUnreadableFolder(const QString& folder, const ErrorInfo& error,
                             const SequenceLocation& where);
    bool checkHash(const QString& file, const QString& expected, const SequenceLocation& where);
    // The leaf's checksum against its document; missingLine is the ERROR without one.
    bool checkLeafChecksum(const XmlNode& leaf, const QString& path, const QString& missingLine,
                           const SequenceLocation& where);
    // False, with GetFileContent's warning, when the file is empty; a file that cannot be
    // opened is reported when it is hashed.
    bool hasContent(const QString& FileName);
    // False (with an ERROR line) when a document's path leaves the application folder or
    // names something other than a regular file.
    bool isSafeDocument(const QString& path, const QString& href, const SequenceLocation& where);
    bool loadBackbone(XmlDocument& document, const QString& path, const SequenceLocation& where);

    ValidationLog& log_;
    PlacementRules& rules_;
};

} // namespace rv
