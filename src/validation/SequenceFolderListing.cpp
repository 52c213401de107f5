/*
 * Reads a sequence folder tree ahead of time, depth first, keeping for each folder a stamp, its
 * listing and any error raised. StrayFileScan later reuses the readings that are still current and
 * reads the rest again. Subfolders are matched back to their readings by path, searching from a
 * hint, since the scan asks for them in listing order.
 */
#include "SequenceFolderListing.h"

#include <algorithm>

namespace rv {

namespace {

ListedFolder readTree(const FolderEntry& folder, const std::stop_token& stop,
                      std::optional<long long> nowSeconds)
{
    // A stop returns an empty ListedFolder with no stamp, which isCurrent treats as stale, so an
    // interrupted tree is read again rather than trusted.
    if (stop.stop_requested())
        return {};
    ListedFolder listed;
    // The stamp is taken before listing, so a change made during the reading leaves the stamp
    // stale.
    listed.stamp = FolderStamp::settled(folder.Path(), nowSeconds);
    listed.path = folder.Path();
    listed.unreadable = resumeNext([&] { listed.listing = folder.List(); });
    listed.subFolders.reserve(listed.listing.folders.size());
    for (const FolderEntry& subFolder : listed.listing.folders)
        listed.subFolders.push_back(readTree(subFolder, stop, nowSeconds));
    return listed;
}

} // namespace

const ListedFolder* ListedFolder::subFolder(const QString& subPath, std::size_t& hint) const
{
    const auto matches = [&](const ListedFolder& sub) { return sub.path == subPath; };
    // Example: with subfolders a, b and c and hint 1, asking for b finds index 1 and sets hint 2;
    // asking then for a fails from 2 on and searches again from the front.
    auto found = std::find_if(subFolders.begin() + std::min(hint, subFolders.size()),
                              subFolders.end(), matches);
    if (found == subFolders.end())
        found = std::find_if(subFolders.begin(), subFolders.end(), matches);
    if (found == subFolders.end())
        return nullptr;
    hint = static_cast<std::size_t>(found - subFolders.begin()) + 1;
    return &*found;
}

ListedFolder ListedFolder::readNow(const FolderEntry& folder)
{
    ListedFolder listed;
    listed.path = folder.Path();
    listed.unreadable = resumeNext([&] { listed.listing = folder.List(); });
    return listed;
}

SequenceFolderListing SequenceFolderListing::read(const QString& sequenceFolder,
                                                  std::stop_token stop,
                                                  std::optional<long long> nowSeconds)
{
    SequenceFolderListing read;
    std::optional<FolderEntry> folder;
    read.unreadable = resumeNext([&] { folder = FileSystemObject().GetFolder(sequenceFolder); });
    if (!read.unreadable)
        read.root = readTree(*folder, stop, nowSeconds);
    return read;
}

} // namespace rv
