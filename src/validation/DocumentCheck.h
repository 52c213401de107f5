#pragma once

#include "ChecksumLookahead.h"
#include "DocumentHash.h"
#include "platform/xml/XmlDocument.h"

#include <QString>
#include <optional>
#include <vector>

namespace rv {

class ValidationLog;
struct SequenceLocation;

// A leaf with the attributes its document's checks read, read in one pass where the backbone
// was parsed, so the thread that checks the leaves in turn does not read them again.
struct ReadLeaf {
    XmlNode leaf;
    QString href;                    // empty when the leaf has none
    std::optional<QString> checksum; // nothing when the leaf has none
    bool isDelete = false;

    static ReadLeaf of(const XmlNode& leaf);
};

// The checks of one document a backbone names: that the leaf has an href, that the href
// stays inside the application folder on a regular file, and that the document's MD5 equals
// the checksum stated for it. Made for one backbone; every finding is one line in the log.
class DocumentCheck {
public:
    // Each document is hashed at its turn.
    DocumentCheck(ValidationLog& log, const SequenceLocation& where);
    // The documents of these leaves, below folder, are hashed ahead of their turn on workers
    // (0: each at its turn on the calling thread); the log is the same either way.
    DocumentCheck(ValidationLog& log, const SequenceLocation& where, const XmlNodeList& leaves,
                  const QString& folder, int workers);
    DocumentCheck(ValidationLog& log, const SequenceLocation& where,
                  const std::vector<ReadLeaf>& leaves, const QString& folder, int workers);

    // False (with an ERROR line) when the leaf names no document.
    bool hasHref(const XmlNode& leaf, const QString& href);
    // False (with an ERROR line) when a document's path leaves the application folder or
    // names something other than a regular file.
    bool isSafeDocument(const QString& path, const QString& href);
    // The same for the document of one of the leaves, judged by the look-ahead's look at it
    // when it had one: its hash and existence are then taken from that same look.
    bool isSafeDocument(const XmlNode& leaf, const QString& path, const QString& href);
    // Whether the document at path exists as a regular file, when the last look says.
    std::optional<bool> lookedExists(const QString& path) const;
    // The leaf's checksum against its document; missingLine is the ERROR without one.
    bool checkLeafChecksum(const XmlNode& leaf, const QString& path, const QString& missingLine);
    // The same with the leaf's checksum attribute as read (nothing: the leaf has none).
    bool checkLeafChecksum(const std::optional<QString>& expected, const QString& path,
                           const QString& missingLine);
    // True when the file's MD5 equals the expected text; absence is left to the placement
    // check.
    bool checkHash(const QString& file, const QString& expected);

    static bool isDelete(const XmlNode& leaf);

private:
    // The document's hash, from the look-ahead when it has it.
    DocumentHash hashAtTurn(const QString& path);
    // The documents of these leaves that checkHash will hash, in the order it will; their
    // leaves go to lookedLeaves_.
    std::vector<LookaheadDocument> documentsToHash(const std::vector<ReadLeaf>& leaves,
                                                   const QString& folder);
    bool logRefusal(DocumentRefusal refusal, const QString& path, const QString& href);
    void logNotRegularFile(const QString& path);

    ValidationLog& log_;
    const SequenceLocation& where_;
    std::vector<XmlNode> lookedLeaves_; // the leaves of the look-ahead's documents, in order
    std::size_t nextLooked_ = 0;
    std::optional<DocumentLook> look_; // of the leaf being checked
    QString lookedPath_;
    std::optional<ChecksumLookahead> lookahead_;
};

} // namespace rv
