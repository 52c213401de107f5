/*
 * Checks the documents a backbone's leaves name: each needs an href, a location inside the
 * application folder on a regular file, and an MD5 equal to its checksum. When built with leaves,
 * it picks the leaves whose documents will be hashed, starts a ChecksumLookahead over them, and
 * keeps those leaves, in the same order, in lookedLeaves_. isSafeDocument for a leaf takes that
 * leaf's look into look_. lookedExists and hashAtTurn then reuse look_ when the path matches. Any
 * other document is judged and hashed afresh on the calling thread.
 */
#include "DocumentCheck.h"

#include "FindingLines.h"
#include "SequenceValidator.h"
#include "ValidationLog.h"
#include "platform/automation/AutomationError.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceLocation.h"

#include <utility>

namespace rv {

namespace {

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

std::vector<ReadLeaf> readLeaves(const XmlNodeList& leaves)
{
    std::vector<ReadLeaf> read;
    read.reserve(leaves.size());
    for (const XmlNode& leaf : leaves)
        read.push_back(ReadLeaf::of(leaf));
    return read;
}

} // namespace

ReadLeaf ReadLeaf::of(const XmlNode& leaf)
{
    // The values come back in the order asked: href, checksum, operation.
    auto values = leaf.attributes({"xlink:href", "checksum", "operation"});
    ReadLeaf read{leaf, std::move(values[0]).value_or(QString()), std::move(values[1])};
    // An absent operation compares unequal, so the leaf counts as no delete.
    read.isDelete = values[2] == QLatin1String("delete");
    return read;
}

DocumentCheck::DocumentCheck(ValidationLog& log, const SequenceLocation& where)
    : log_(log), where_(where)
{
}

DocumentCheck::DocumentCheck(ValidationLog& log, const SequenceLocation& where,
                             const XmlNodeList& leaves, const QString& folder, int workers)
    : DocumentCheck(log, where, readLeaves(leaves), folder, workers)
{
}

DocumentCheck::DocumentCheck(ValidationLog& log, const SequenceLocation& where,
                             const std::vector<ReadLeaf>& leaves, const QString& folder,
                             int workers)
    : log_(log), where_(where)
{
    // documentsToHash runs as an argument, so lookedLeaves_ is filled before the look-ahead
    // starts. With 0 workers takeLook gives nothing, and every leaf falls back to its own check.
    lookahead_.emplace(documentsToHash(leaves, folder), where, workers);
}

bool DocumentCheck::isDelete(const XmlNode& leaf)
{
    return leaf.attributeText(QStringLiteral("operation")) == QLatin1String("delete");
}

bool DocumentCheck::hasHref(const XmlNode& leaf, const QString& href)
{
    if (!href.isEmpty())
        return true;
    // Without one, the document's path would be its backbone's folder.
    log_.error(QStringLiteral("    The leaf ") + q(leaf.attributeText(QStringLiteral("ID"))) +
               QStringLiteral(" has no href."));
    return false;
}

bool DocumentCheck::isSafeDocument(const QString& path, const QString& href)
{
    // Dropped here so that a look taken for an earlier leaf is never reused for this path.
    look_.reset();
    return logRefusal(documentRefusal(path, href, where_), path, href);
}

bool DocumentCheck::isSafeDocument(const XmlNode& leaf, const QString& path, const QString& href)
{
    look_.reset();
    // Only the next expected leaf takes a look. A leaf without an href or a non-empty checksum is
    // not in lookedLeaves_, so it leaves nextLooked_ where it is.
    if (lookahead_ && nextLooked_ < lookedLeaves_.size() && lookedLeaves_[nextLooked_] == leaf) {
        look_ = lookahead_->takeLook(nextLooked_++);
        // Normalized so that it matches the normalized paths checkHash and lookedExists compare
        // with it.
        lookedPath_ = normalizePath(path);
    }
    return logRefusal(look_ ? look_->refusal : documentRefusal(path, href, where_), path, href);
}

std::optional<bool> DocumentCheck::lookedExists(const QString& path) const
{
    // Only Opened and Missing settle existence; for any other status the caller checks for itself.
    if (!look_ || look_->refusal != DocumentRefusal::None || lookedPath_ != normalizePath(path))
        return std::nullopt;
    switch (look_->hash.status) {
    case ConfinedFile::Status::Opened:
        return true;
    case ConfinedFile::Status::Missing:
        return false;
    default:
        return std::nullopt;
    }
}

bool DocumentCheck::logRefusal(DocumentRefusal refusal, const QString& path, const QString& href)
{
    switch (refusal) {
    case DocumentRefusal::None:
        return true;
    case DocumentRefusal::Outside:
        logOutside(log_, href);
        return false;
    case DocumentRefusal::NotRegularFile:
        logNotRegularFile(normalizePath(path));
        return false;
    }
    // Reached only for a value outside the enumerators, which is refused.
    return false;
}

bool DocumentCheck::checkLeafChecksum(const XmlNode& leaf, const QString& path,
                                      const QString& missingLine)
{
    return checkLeafChecksum(leaf.attribute(QStringLiteral("checksum")), path, missingLine);
}

bool DocumentCheck::checkLeafChecksum(const std::optional<QString>& expected, const QString& path,
                                      const QString& missingLine)
{
    // A missing attribute is an error. An empty one still goes to checkHash, which returns false
    // without a line.
    if (!expected) {
        log_.error(missingLine);
        return false;
    }
    if (!checkHash(path, *expected))
        return false;
    log_.info(QStringLiteral("    MD5 checksum is correct."));
    return true;
}

bool DocumentCheck::checkHash(const QString& fileIn, const QString& expectedIn)
{
    log_.trace([&] {
        return QStringLiteral("ENTRY: Validator.checkHash(") + q(fileIn) + QStringLiteral(", ") +
               q(expectedIn) + u')';
    });
    bool result = false;
    const QString file = normalizePath(fileIn);
    // An empty expected checksum skips hashing. DocumentHash{} has status Missing, so nothing is
    // logged and the result stays false.
    const DocumentHash hashed = expectedIn.isEmpty() ? DocumentHash{} : hashAtTurn(file);
    switch (hashed.status) {
    case ConfinedFile::Status::Missing:
        break; // reported by the placement check
    case ConfinedFile::Status::Outside:
        logOutside(log_, where_.relative(file));
        break;
    case ConfinedFile::Status::NotRegularFile:
        logNotRegularFile(file);
        break;
    case ConfinedFile::Status::Unreadable:
        logUnableToOpen(log_, file);
        break;
    case ConfinedFile::Status::Opened:
        if (hashed.size == 0) {
            logEmptyFile(log_, file);
        } else if (hashed.failure.number == ErrFileNotFound ||
                   hashed.failure.number == ErrPermissionDenied) {
            // Open errors met while hashing are reported with the same line as a file that could
            // not be opened.
            logUnableToOpen(log_, file);
        } else if (hashed.failure) {
            log_.error(QStringLiteral("    Unable to calculate the MD5 Hash of the file ") +
                       q(where_.relative(file)) + QStringLiteral(": ") +
                       hashed.failure.description);
        } else {
            QString expected = expectedIn;
            QString calculated = hashed.md5;
            SequenceValidator::trimWhitespace(expected);
            SequenceValidator::trimWhitespace(calculated);
            // An empty calculated digest gives false with no line. Otherwise an exact match is
            // tried first and a case-insensitive one second, and the error shows both values in
            // lower case.
            if (!calculated.isEmpty()) {
                // Most checksums match as written; only the others pay for case folding.
                if (expected != calculated &&
                    expected.compare(calculated, Qt::CaseInsensitive) != 0)
                    log_.error(QStringLiteral("    MD5 Hash ") + q(expected.toLower()) +
                               QStringLiteral(" of the file ") + q(where_.relative(file)) +
                               QStringLiteral(" is invalid.  The calculated MD5 Hash is ") +
                               q(calculated.toLower()) + u'.');
                else
                    result = true;
            }
        }
        break;
    }
    log_.trace([&] {
        return QStringLiteral("EXIT: Validator.checkHash = ") + ValidationLog::boolText(result);
    });
    return result;
}

DocumentHash DocumentCheck::hashAtTurn(const QString& path)
{
    // The leaf's document as it was when looked at, the one its existence is judged by.
    if (look_ && look_->refusal == DocumentRefusal::None && lookedPath_ == path)
        return look_->hash;
    // Without a matching look, the document is resolved and hashed now with messages pumped, which
    // is the hashDocument default.
    return hashDocument(path, where_);
}

std::vector<LookaheadDocument> DocumentCheck::documentsToHash(const std::vector<ReadLeaf>& leaves,
                                                              const QString& folder)
{
    std::vector<LookaheadDocument> documents;
    documents.reserve(leaves.size());
    lookedLeaves_.reserve(leaves.size());
    for (const ReadLeaf& read : leaves) {
        // These leaves are skipped because checkHash never hashes them: they have no href, no
        // checksum, or an empty checksum.
        if (read.href.isEmpty() || !read.checksum || read.checksum->isEmpty())
            continue;
        const QString path = folder + u'/' + read.href;
        // hashPath is normalized, like the path checkHash hashes, so that take() and hashAtTurn
        // can match it.
        documents.push_back({path, read.href, normalizePath(path)});
        lookedLeaves_.push_back(read.leaf);
    }
    return documents;
}

void DocumentCheck::logNotRegularFile(const QString& path)
{
    log_.error(QStringLiteral("    ") + q(where_.relative(path)) +
               QStringLiteral(" is not a regular file."));
}

} // namespace rv
