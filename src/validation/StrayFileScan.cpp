/*
 * Compares the files found under a sequence folder with the backbone list. It logs an ERROR line
 * for each file no backbone names and for each special entry, and an INFO line for each skipped
 * file. It prefers the listing read ahead on a worker, but reads again, alone, any folder whose
 * reading no longer holds; subfolders of a re-read folder are still matched against the ahead tree
 * by path. The walk is recursive, goes on after findings and pumps messages by time between files.
 */
#include "StrayFileScan.h"

#include "BackboneList.h"
#include "SequenceFolderListing.h"
#include "ValidationLog.h"
#include "platform/automation/AutomationError.h"
#include "platform/files/FileSystemObject.h"
#include "submission/SequenceLocation.h"
#include "submission/SubmissionLayout.h"

#include <algorithm>
#include <optional>

namespace rv {

namespace {

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

QString specialEntryText(SpecialEntry::Kind kind)
{
    switch (kind) {
    case SpecialEntry::Kind::UndecodableName:
        return QStringLiteral("its name is not valid UTF-8");
    case SpecialEntry::Kind::FolderLink:
        return QStringLiteral("a symbolic link to a folder, not followed");
    case SpecialEntry::Kind::DanglingLink:
        return QStringLiteral("a symbolic link that leads nowhere");
    case SpecialEntry::Kind::OtherLink:
        return QStringLiteral("a symbolic link to something that is not a file");
    case SpecialEntry::Kind::Pipe:
        return QStringLiteral("a named pipe");
    case SpecialEntry::Kind::Socket:
        return QStringLiteral("a socket");
    case SpecialEntry::Kind::Device:
        return QStringLiteral("a device");
    case SpecialEntry::Kind::Other:
        break;
    }
    return QStringLiteral("not a regular file");
}

} // namespace

StrayFileScan::StrayFileScan(ValidationLog& log, const SequenceLocation& where,
                             const BackboneList& backbones)
    : log_(log), where_(where), backbones_(backbones)
{
}

bool StrayFileScan::checkSequenceFolder(const SequenceFolderListing& read)
{
    // A current root is walked through a FolderEntry built from its path; otherwise the sequence
    // folder is looked up again, and an unreadable one ends the scan as a single finding.
    if (read.root && read.root->isCurrent())
        return FilesInSubmission(FolderEntry(read.root->path), &*read.root);
    std::optional<FolderEntry> folder;
    const ErrorInfo unreadable =
        resumeNext([&] { folder = FileSystemObject().GetFolder(where_.sequenceFolder); });
    if (unreadable) {
        logUnreadableFolder(where_.sequenceFolder, unreadable);
        return false;
    }
    // A stale root is still passed, so that the readings of its subfolders can be used where they
    // are current.
    return FilesInSubmission(*folder, read.root ? &*read.root : nullptr);
}

bool StrayFileScan::FilesInSubmission(const FolderEntry& entry, const ListedFolder* ahead)
{
    log_.trace(QStringLiteral("ENTRY: Validator.FilesInSubmission(...)"));
    bool ok = true;
    // The reading ahead is used only when it is for this very folder and still current; else the
    // folder is read now, without subfolders, which are then handled one by one.
    const bool current = ahead && ahead->path == entry.Path() && ahead->isCurrent();
    // readNow stays an empty ListedFolder when the reading ahead is used, so nothing is read
    // twice.
    const ListedFolder readNow = current ? ListedFolder{} : ListedFolder::readNow(entry);
    const ListedFolder& folder = current ? *ahead : readNow;
    const FolderListing& listing = folder.listing;
    // An unreadable folder is a finding of its own; the other folders are still scanned.
    if (folder.unreadable) {
        logUnreadableFolder(folder.path, folder.unreadable);
        ok = false;
    }
    for (const FileEntry& file : listing.files) {
        pumps_.pumpIfDue();
        // Quoted, so that no name reads as another line or moves the log's depth.
        log_.trace([&] { return q(file.Name); });
        // Order matters: a skipped file is logged as skipped even when the backbone names it.
        if (isSkippedFile(file.Path)) {
            log_.info(QStringLiteral("File skipped: ") + where_.relative(file.Path));
        } else if (backbones_.contains(file.Path)) {
            log_.trace(QStringLiteral("    File found in backbone"));
        } else {
            log_.error(QStringLiteral("File in submission folder is not in backbone: ") +
                       q(where_.relative(file.Path)));
            ok = false;
        }
    }
    // No backbone can name these, and none is followed or read.
    for (const SpecialEntry& entry : listing.others) {
        log_.error(QStringLiteral("Entry in submission folder is not in backbone: ") +
                   q(where_.relative(entry.Path)) + QStringLiteral(" (") +
                   specialEntryText(entry.kind) + QStringLiteral(")."));
        ok = false;
    }
    std::size_t hint = 0;
    for (const FolderEntry& subFolder : listing.folders) {
        // The hint carries across subfolders, so a listing in the same order as the reading finds
        // each one at the first place looked.
        const ListedFolder* subAhead = ahead ? ahead->subFolder(subFolder.Path(), hint) : nullptr;
        const bool listed = FilesInSubmission(subFolder, subAhead);
        // listed is computed before the &&, so every subfolder is scanned even after a failure.
        ok = ok && listed;
    }
    log_.trace(QStringLiteral("EXIT: Validator.FilesInSubmission = ") +
               ValidationLog::boolText(ok));
    return ok;
}

bool StrayFileScan::isSkippedFile(const QString& path) const
{
    // Endings are compared case-sensitively, so "STYLE.XSL" is not skipped.
    if (path.endsWith(QLatin1String(".xsl")) || path.endsWith(QLatin1String(".css")) ||
        path.endsWith(QLatin1String(".dtd")))
        return true;
    static const QString utilFolder = u'/' + layout::kUtilFolder + u'/';
    // Only the part after the sequence folder is searched. Example: with sequence folder
    // ".../0001", a file under ".../0001/" plus the util folder is skipped, but a util folder
    // higher up the path is not matched.
    return QStringView(path)
        .sliced(std::min(where_.sequenceFolder.size(), path.size()))
        .contains(utilFolder);
}

void StrayFileScan::logUnreadableFolder(const QString& folder, const ErrorInfo& error)
{
    // The error number is turned into its standard description for the log.
    log_.error(QStringLiteral("Unable to read folder ") + q(where_.relative(folder)) +
               QStringLiteral(": ") + standardErrorDescription(error.number) + u'.');
}

} // namespace rv
