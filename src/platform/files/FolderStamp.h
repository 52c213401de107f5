#pragma once

#include <QString>
#include <optional>

namespace rv {

// What changes whenever a folder's entries do: which folder it is and when its status last
// changed. A listing read while the stamp stays the same is still the folder's listing.
class FolderStamp {
public:
    // Taken just before the folder is read; nothing when the folder cannot be examined, or
    // when its last change is so recent that a change after the reading could carry the same
    // time (timestamps are coarse, and some file systems keep seconds only).
    // nowSeconds: the time of the reading, for a clock of the test's own.
    static std::optional<FolderStamp> settled(const QString& folder,
                                              std::optional<long long> nowSeconds = {});
    // Whether the folder is still the one it was, unchanged since the stamp.
    bool isCurrent(const QString& folder) const;

    bool operator==(const FolderStamp&) const = default;

private:
    static std::optional<FolderStamp> of(const QString& folder);

    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    long long changedSeconds_ = 0;
    long long changedNanoseconds_ = 0;
};

} // namespace rv
