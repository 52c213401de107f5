#pragma once

#include "ConfinedFiles.h"
#include "platform/AutomationError.h"

#include <QString>

namespace rv {

class BackboneList;
class FolderEntry;
class PlacementRules;
class ValidationLog;
class XmlDocument;
class XmlNode;
struct SequenceLocation;

// A document's digest as hashDocument found it.
struct DocumentHash {
    ConfinedFile::Status status = ConfinedFile::Status::Missing;
    qint64 size = 0;
    QString md5;
    ErrorInfo failure; // set when the digest could not be computed
};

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
    bool checkSequence(const QString& backbonePath);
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
    // The one place where a document is resolved, confined to the application folder,
    // opened and hashed; an empty file is not hashed.
    DocumentHash hashDocument(const QString& path, const SequenceLocation& where);
    // The sequence's checksum file, read only when it lies inside and is small.
    QString readChecksumFile(const QString& path, const SequenceLocation& where);
    // The open file's content as text, with GetFileContent's lines.
    QString readContent(QFile& file, const QString& FileName);
    void logOutside(const QString& href);
    // False (with an ERROR line) when the leaf names no document.
    bool hasHref(const XmlNode& leaf, const QString& href);
    // False (with an ERROR line) when a document's path leaves the application folder or
    // names something other than a regular file.
    bool isSafeDocument(const QString& path, const QString& href, const SequenceLocation& where);
    bool loadBackbone(XmlDocument& document, const QString& path, const SequenceLocation& where);

    ValidationLog& log_;
    PlacementRules& rules_;
};

} // namespace rv
