#pragma once

#include "platform/work/PumpClock.h"

#include <QString>

namespace rv {

class BackboneList;
class FolderEntry;
class ValidationLog;
struct ErrorInfo;
struct ListedFolder;
struct SequenceFolderListing;
struct SequenceLocation;

// The walk of a sequence folder for files that no backbone names. Every file found is either
// skipped (style sheets, DTDs, "util"), named in the backbone list, or a finding; so is every
// entry that is no file or folder. The folder is read beforehand (SequenceFolderListing);
// the comparison and its log lines are made here, on the window's thread.
class StrayFileScan {
public:
    StrayFileScan(ValidationLog& log, const SequenceLocation& where, const BackboneList& backbones);

    // True when every file of the sequence folder, as read, is listed or skipped.
    bool checkSequenceFolder(const SequenceFolderListing& read);

private:
    // The folder and, depth first, its subfolders: as read ahead while that reading holds,
    // else read now.
    bool FilesInSubmission(const FolderEntry& folder, const ListedFolder* ahead);
    bool isSkippedFile(const QString& path) const;
    void logUnreadableFolder(const QString& folder, const ErrorInfo& error);

    ValidationLog& log_;
    const SequenceLocation& where_;
    const BackboneList& backbones_;
    // A large folder's comparison must not keep the window from its messages.
    PumpClock pumps_;
};

} // namespace rv
