#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/files/FileSystemObject.h"
#include "platform/files/FolderStamp.h"

#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

namespace rv {

// A folder and, depth first, its subfolders as read from disk, with what each reading
// raised: read on a worker while the documents are checked, compared with the backbones on
// the window's thread afterwards. A folder changed since its reading is read again then.
struct ListedFolder {
    QString path;
    std::optional<FolderStamp> stamp; // taken before the reading; none: to be read again
    FolderListing listing;
    ErrorInfo unreadable; // the folder could not be read; its listing is what was read
    std::vector<ListedFolder> subFolders; // one for each of listing.folders, in its order

    // Whether the reading still holds for the folder.
    bool isCurrent() const { return stamp && stamp->isCurrent(path); }
    // The subfolder read with this path, if any; looked for from hint on, as subfolders
    // are asked for in their order.
    const ListedFolder* subFolder(const QString& subPath, std::size_t& hint) const;
    // The folder alone (no subfolders), read now.
    static ListedFolder readNow(const FolderEntry& folder);
};

struct SequenceFolderListing {
    ErrorInfo unreadable;             // the sequence folder could not be found
    std::optional<ListedFolder> root; // nothing when it could not

    // Reads the folder and everything below it. A stop asked for ends the reading early,
    // its result then being of no use. nowSeconds: see FolderStamp::settled.
    static SequenceFolderListing read(const QString& sequenceFolder, std::stop_token stop = {},
                                      std::optional<long long> nowSeconds = {});
};

} // namespace rv
