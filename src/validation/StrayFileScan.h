#pragma once

#include <QString>

namespace rv {

class BackboneList;
class FolderEntry;
class ValidationLog;
struct ErrorInfo;
struct SequenceLocation;

// The walk of a sequence folder for files that no backbone names. Every file found is either
// skipped (style sheets, DTDs, "util"), named in the backbone list, or a finding; so is every
// entry that is no file or folder.
class StrayFileScan {
public:
    StrayFileScan(ValidationLog& log, const SequenceLocation& where, const BackboneList& backbones);

    // True when every file of the sequence folder is listed or skipped.
    bool checkSequenceFolder();

private:
    // The folder and, depth first, its subfolders.
    bool FilesInSubmission(const FolderEntry& folder);
    bool isSkippedFile(const QString& path) const;
    void logUnreadableFolder(const QString& folder, const ErrorInfo& error);

    ValidationLog& log_;
    const SequenceLocation& where_;
    const BackboneList& backbones_;
};

} // namespace rv
