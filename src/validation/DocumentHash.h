#pragma once

#include "platform/automation/AutomationError.h"
#include "submission/ConfinedFiles.h"

#include <QString>

namespace rv {

class ISponsorObject;
struct SequenceLocation;

// A document's digest as hashDocument found it.
struct DocumentHash {
    ConfinedFile::Status status = ConfinedFile::Status::Missing;
    qint64 size = 0;
    QString md5;
    ErrorInfo failure; // set when the digest could not be computed
};

// Why a backbone's href may not be read at all.
enum class DocumentRefusal { None, Outside, NotRegularFile };

// The refusal for the document at path (its backbone's folder and href): a rooted href, a
// location outside the application folder, or something that exists but is no regular file.
// Logs nothing and opens nothing; safe on any thread.
DocumentRefusal documentRefusal(const QString& path, const QString& href,
                                const SequenceLocation& where);

// The one place where a document is resolved, confined to the application folder, opened
// and hashed; an empty file is not hashed. Off the window's thread pass pumps = false.
DocumentHash hashDocument(const QString& path, const SequenceLocation& where,
                          ISponsorObject* sponsor = nullptr, bool pumps = true);

// What one look at a document gave: whether it is refused and, when not, its hash.
struct DocumentLook {
    DocumentRefusal refusal = DocumentRefusal::None;
    DocumentHash hash; // when not refused
};

// Opens the document once, for both documentRefusal and hashDocument, as they would judge
// it at that moment; hashing waits for hash(). For the worker threads, which never pump.
class DocumentLooker {
public:
    DocumentLooker(const QString& path, const QString& href, const SequenceLocation& where);
    // The file's size when it is to be hashed, else 0.
    qint64 size() const
    {
        return opened_.status == ConfinedFile::Status::Opened ? opened_.size : 0;
    }
    DocumentLook hash(ISponsorObject* sponsor);

private:
    ConfinedDescriptor opened_;
    DocumentLook look_;
};

} // namespace rv
