/*
 * Runs the checks of one sequence in a fixed order on the window's thread, while two readings go
 * to workers. The backbone is parsed and its non-deleted leaves are collected on one worker. The
 * sequence folder is listed on another, started after Module 1 and taken back only after every
 * leaf is verified. Each check adds the files it accepts to the BackboneList, and the stray-file
 * scan at the end reads that list, so it must run last. Most failures are logged findings that let
 * later checks go on, but some end the run early.
 */
#include "SequenceCheck.h"

#include "BackboneLoad.h"
#include "DocumentCheck.h"
#include "FileContent.h"
#include "FindingLines.h"
#include "PlacementRules.h"
#include "RegionalBackboneCheck.h"
#include "StrayFileScan.h"
#include "ValidationLog.h"
#include "platform/modal/ModalSeam.h"
#include "platform/work/BackgroundDisposal.h"
#include "platform/work/PumpClock.h"
#include "shared/MessageHandler.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceFolders.h"
#include "submission/SubmissionLayout.h"

namespace rv {

namespace {

// A checksum file holds one checksum and perhaps a label; anything larger is something else.
constexpr qint64 kMaxChecksumFile = 4096;

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

// "md5" in any case before the checksum: the checksum starts at the eighth character.
QString checksumFromFileText(const QString& text)
{
    // Text whose first three characters are not "md5" in any case is taken whole; with that
    // prefix, the first seven characters are dropped, whatever they hold.
    return text.left(3).toUpper() == QLatin1String("MD5") ? text.mid(7) : text;
}

} // namespace

SequenceCheck::SequenceCheck(ValidationLog& log, PlacementRules& rules, int hashWorkers,
                             const QString& backbonePath)
    : log_(log), rules_(rules), hashWorkers_(hashWorkers),
      where_(SequenceLocation::fromBackbone(backbonePath))
{
}

bool SequenceCheck::run()
{
    log_.info(QStringLiteral("Verifying ") + q(where_.relative(where_.backbonePath)) + u'.');
    // A missing or outside backbone ends the run at once, with no other check made.
    if (!locateBackbone())
        return false;
    // The backbone itself joins the list first, so the stray-file scan finds it there.
    backbones_.add(where_.backbonePath);
    // A failed check is a finding; the checks after it run unless they cannot.
    bool ok = checkSequenceNumber();
    // ok sits on the right of && so that the checksum check still runs after an earlier failure.
    ok = checkChecksumFile() && ok;
    ParsedBackbone backbone;
    // A parse failure or a root other than ectd:ectd leaves nothing to check the leaves against,
    // so the run stops here, without Module 1, the leaves or the stray-file scan.
    if (!parseBackbone(backbone) || !isEctdBackbone(backbone.document))
        return false;
    ok = checkModule1(backbone.document) && ok;
    DoEvents();
    // The listing starts only now and runs while the leaves are hashed and checked;
    // checkStrayFiles waits for it.
    startFolderRead();
    ok = verifyLeaves(backbone) && ok;
    // Freeing a large backbone's tree takes a while the window need not wait.
    BackgroundDisposal::dispose(std::move(backbone));
    // Logged before the scan, so the list shows every file the backbones named, the regional ones
    // added by Module 1 included.
    logBackboneList();
    ok = checkStrayFiles() && ok;
    return ok;
}

bool SequenceCheck::locateBackbone()
{
    // A missing backbone is reported as missing; only an existing one is then tested against the
    // confined files and reported as outside.
    if (!PlacementRules::fileExists(where_.backbonePath)) {
        log_.error(QStringLiteral("    ") + q(where_.relative(where_.backbonePath)) +
                   QStringLiteral(" does not exist."));
        return false;
    }
    if (!where_.files->contains(where_.backbonePath)) {
        logOutside(log_, layout::kBackbone);
        return false;
    }
    return true;
}

bool SequenceCheck::checkSequenceNumber()
{
    // Example: "0012" passes; "12" or "00a1" is a finding.
    if (isSequenceNumber(where_.sequenceNumber))
        return true;
    log_.error(QStringLiteral("    Serial number is invalid: ") + q(where_.sequenceNumber));
    return false;
}

bool SequenceCheck::checkChecksumFile()
{
    const QString checksumFile = where_.sequenceFolder + u'/' + layout::kChecksumFile;
    // The checksum file joins the backbone list only when it exists; the read and comparison below
    // run either way.
    if (!PlacementRules::fileExists(checksumFile))
        log_.error(QStringLiteral("    File ") +
                   q(where_.relative(where_.sequenceFolder) + u'/' + layout::kChecksumFile) +
                   QStringLiteral(" does not exist."));
    else
        backbones_.add(checksumFile);
    const QString checksum = checksumFromFileText(readChecksumFile(checksumFile));
    // Only a passing comparison logs the correct line.
    if (!DocumentCheck(log_, where_).checkHash(where_.backbonePath, checksum))
        return false;
    log_.info(QStringLiteral("    MD5 checksum is correct."));
    return true;
}

QString SequenceCheck::readChecksumFile(const QString& path)
{
    // Opening goes through the confined file set, so a checksum file outside the application
    // folder is reported as outside and never read.
    const ConfinedFile opened = where_.files->open(path);
    switch (opened.status) {
    case ConfinedFile::Status::Opened:
        break;
    case ConfinedFile::Status::Outside:
        logOutside(log_, layout::kChecksumFile);
        return {};
    case ConfinedFile::Status::Missing:
    case ConfinedFile::Status::NotRegularFile:
    case ConfinedFile::Status::Unreadable:
        logUnableToOpen(log_, path);
        return {};
    }
    // Example: a 4097-byte file is refused before any of it is read as text; 4096 bytes is still
    // read.
    if (opened.size > kMaxChecksumFile) {
        log_.error(QStringLiteral("    File ") + q(where_.relative(path)) +
                   QStringLiteral(" is not a checksum file: it holds more than %1 bytes.")
                       .arg(kMaxChecksumFile));
        return {};
    }
    return readOpenFileContent(log_, *opened.file, path);
}

bool SequenceCheck::parseBackbone(ParsedBackbone& backbone)
{
    // Each load has its own document and error capture, so it may run on another thread.
    WorkAhead<ParsedBackbone> parse(
        1,
        [&where = where_](std::size_t, std::stop_token) {
            ParsedBackbone parsed;
            parsed.parsed = parseBackboneFile(parsed.document, where.backbonePath, where);
            // A non-eCTD root skips leaf selection here; isEctdBackbone tests the root again on
            // the window's thread to log it.
            if (!parsed.parsed ||
                parsed.document.documentElement().nodeName() != QLatin1String("ectd:ectd"))
                return parsed;
            for (const XmlNode& leaf : parsed.document.selectNodes(QStringLiteral("//leaf")))
                if (ReadLeaf read = ReadLeaf::of(leaf); !read.isDelete)
                    parsed.verified.push_back(std::move(read));
            return parsed;
        },
        WorkAheadCore::Cost{}, WorkAheadLimits{.workers = 1});
    // One item on one worker: take(0) waits for the parse, pumping messages while it waits, and
    // its result is moved into the caller's backbone.
    backbone = std::move(*parse.take(0, [] { DoEvents(); }));
    const XmlDocument& document = backbone.document;
    if (!backbone.parsed) {
        logBackboneParseFailure(log_, document, where_.backbonePath, where_);
        // The parser's numeric error code follows the failure message on its own line.
        log_.error(QStringLiteral("        ") + QString::number(document.parseError().errorCode));
        return false;
    }
    log_.info(QStringLiteral("    Backbone is well-formed."));
    DoEvents();
    return true;
}

bool SequenceCheck::isEctdBackbone(const XmlDocument& document)
{
    if (document.documentElement().nodeName() == QLatin1String("ectd:ectd"))
        return true;
    log_.error(QStringLiteral("    This file is not an eCTD backbone."));
    return false;
}

bool SequenceCheck::checkModule1(const XmlDocument& document)
{
    // Shares this check's backbone list, so the regional backbone and its documents count as named
    // in the stray-file scan.
    return RegionalBackboneCheck(log_, rules_, where_, backbones_, hashWorkers_).check(document);
}

bool SequenceCheck::verifyLeaves(const ParsedBackbone& backbone)
{
    // Hashed ahead on the other cores; checked and logged here in backbone order.
    DocumentCheck documents(log_, where_, backbone.verified, where_.sequenceFolder, hashWorkers_);
    bool ok = true;
    // A look at the messages costs more than a leaf: by time, not by leaf.
    PumpClock pumps;
    // One FolderMemo is shared by the placement checks of every leaf.
    PlacementRules::FolderMemo folders;
    for (const ReadLeaf& leaf : backbone.verified) {
        // Each leaf is checked even after one fails, so every finding reaches the log.
        if (!verifyLeaf(documents, leaf, folders))
            ok = false;
        pumps.pumpIfDue();
    }
    return ok;
}

bool SequenceCheck::verifyLeaf(DocumentCheck& documents, const ReadLeaf& read,
                               PlacementRules::FolderMemo& folders)
{
    const XmlNode& leaf = read.leaf;
    const QString& href = read.href;
    log_.info([&] {
        return QStringLiteral("Verifying ") +
               q(where_.applicationName + u'/' + where_.sequenceNumber + u'/' + href) +
               QStringLiteral(" (Leaf ID = ") + q(leaf.attributeText(QStringLiteral("ID"))) +
               QStringLiteral(").");
    });
    const QString path = where_.sequenceFolder + u'/' + href;
    // A leaf with no href or an unsafe path stops here, before its checksum or placement is
    // checked, and is not added to the backbone list.
    if (!documents.hasHref(leaf, href) || !documents.isSafeDocument(leaf, path, href))
        return false;
    bool ok = documents.checkLeafChecksum(
        read.checksum, path, QStringLiteral("    MD5 checksum attribute does not exist."));
    // Placement is checked even when the checksum failed; ok keeps both results.
    if (!rules_.checkFile(path, leaf, where_, documents.lookedExists(path), folders))
        ok = false;
    // Added whatever the checks above found, with "\" turned to "/": href "m2\a.pdf" under
    // ".../0001" is listed as ".../0001/m2/a.pdf".
    backbones_.add(normalizePath(path));
    return ok;
}

void SequenceCheck::logBackboneList()
{
    // Returns before walking the list when TRACE lines are not written.
    if (!log_.writes(MessageHandler::SCORE_TRACE))
        return;
    log_.trace(QStringLiteral("Files in submission:"));
    for (const QString& entry : backbones_.entries())
        log_.trace(QStringLiteral("    ") + q(entry));
}

void SequenceCheck::startFolderRead()
{
    // The lambda captures a copy of the folder path, not this, and hands the stop token to the
    // reading, which ends early when a stop is asked for.
    folderRead_.emplace(
        1,
        [folder = where_.sequenceFolder](std::size_t, std::stop_token stop) {
            return SequenceFolderListing::read(folder, stop);
        },
        WorkAheadCore::Cost{}, WorkAheadLimits{.workers = 1});
}

bool SequenceCheck::checkStrayFiles()
{
    // Waits for the listing begun in startFolderRead, pumping messages meanwhile; that start must
    // have come first, or the optional is empty.
    std::optional<SequenceFolderListing> read = folderRead_->take(0, [] { DoEvents(); });
    // The WorkAhead is reset at once, so its worker is done with before the scan.
    folderRead_.reset();
    // A listing that no longer holds is not trusted as it stands: the scan reads again each folder
    // changed since its reading.
    const bool ok = StrayFileScan(log_, where_, backbones_).checkSequenceFolder(*read);
    // A large folder's listing takes a while to free.
    BackgroundDisposal::dispose(std::move(*read));
    return ok;
}

} // namespace rv
