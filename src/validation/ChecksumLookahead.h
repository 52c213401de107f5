#pragma once

#include "DocumentHash.h"
#include "platform/work/WorkAhead.h"
#include "submission/SequenceLocation.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace rv {

// One document the validation will hash, in the order it will ask for it.
struct LookaheadDocument {
    QString path;     // as the backbone names it: its folder, "/" and the href
    QString href;     // for the same refusal the validation applies
    QString hashPath; // the path the validation hashes
};

// Looks at and hashes the documents of a backbone on worker threads ahead of the
// validation, which takes each result at its turn and logs it there. A document the
// validation would refuse is never read here. Destroying it drops the work under way and
// waits for it.
class ChecksumLookahead {
public:
    ChecksumLookahead(std::vector<LookaheadDocument> documents, SequenceLocation where,
                      int workers = defaultWorkers(), WorkAheadLimits limits = {});
    ChecksumLookahead(const ChecksumLookahead&) = delete;
    ChecksumLookahead& operator=(const ChecksumLookahead&) = delete;

    // What the look at the document in this position found, waiting for it with the window's
    // messages pumped; nothing when it was taken or passed over already, or the look failed
    // (the caller looks itself then). Positions before it are dropped.
    std::optional<DocumentLook> takeLook(std::size_t position);

    // The hash of the next document with this path, as takeLook() gives it; nothing when it
    // was not hashed ahead (the caller hashes it then).
    std::optional<DocumentHash> take(const QString& hashPath);

    int workers() const { return ahead_ ? ahead_->core().workers() : 0; }
    const WorkAheadCore* work() const { return ahead_ ? &ahead_->core() : nullptr; }
    // The cores, at most eight.
    static int defaultWorkers();

private:
    // A position's look, from its cost being asked until it is hashed.
    std::optional<DocumentLooker>& looker(std::size_t position);

    const std::vector<LookaheadDocument> documents_;
    const SequenceLocation where_;
    std::vector<std::optional<DocumentLooker>> lookers_;
    std::size_t turn_ = 0; // the first document not yet taken
    std::size_t searched_; // how far take() searches for a path
    std::optional<WorkAhead<std::optional<DocumentLook>>> ahead_; // last: its workers end first
};

} // namespace rv
