#include "ChecksumLookahead.h"

#include "ISponsorObject.h"
#include "platform/modal/ModalSeam.h"

#include <algorithm>
#include <utility>

namespace rv {

namespace {

// Documents ahead per worker: many, as a small one costs less than waking a thread; the
// bytes bound what a run of large ones holds.
constexpr std::size_t kTurnsPerWorker = 32;
constexpr qint64 kBytesAhead = qint64(64) << 20;

// Asks the work's stop token whether to stop hashing.
class StopSponsor : public ISponsorObject {
public:
    explicit StopSponsor(std::stop_token stop) : stop_(std::move(stop)) {}
    bool IsCanceled() override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

} // namespace

ChecksumLookahead::ChecksumLookahead(std::vector<LookaheadDocument> documents,
                                     SequenceLocation where, int workers, WorkAheadLimits limits)
    : documents_(std::move(documents)), where_(std::move(where)), lookers_(documents_.size())
{
    if (workers <= 0 || documents_.empty()) {
        searched_ = 0;
        return;
    }
    limits.workers = workers;
    if (limits.window == 0)
        limits.window = kTurnsPerWorker * std::size_t(workers);
    if (limits.bytes == 0)
        limits.bytes = kBytesAhead;
    searched_ = limits.window;
    // The look opens the document, which gives its size: the bytes it will hold in flight.
    ahead_.emplace(
        documents_.size(),
        [this](std::size_t position, std::stop_token stop) -> std::optional<DocumentLook> {
            try {
                std::optional<DocumentLooker>& look = looker(position);
                StopSponsor sponsor(std::move(stop));
                DocumentLook found = look->hash(&sponsor);
                look.reset();
                return found;
            } catch (...) {
                // Out of memory, say: the document is looked at at its turn, where that is a
                // finding.
                return std::nullopt;
            }
        },
        [this](std::size_t position) -> qint64 {
            try {
                return looker(position)->size();
            } catch (...) {
                return 0;
            }
        },
        limits);
}

int ChecksumLookahead::defaultWorkers()
{
    return WorkAheadCore::defaultWorkers();
}

std::optional<DocumentLooker>& ChecksumLookahead::looker(std::size_t position)
{
    // Asked first by the cost and then by the run, perhaps on another worker but never at
    // the same time: the work's lock orders the two.
    std::optional<DocumentLooker>& look = lookers_[position];
    if (!look) {
        const LookaheadDocument& document = documents_[position];
        look.emplace(document.path, document.href, where_);
    }
    return look;
}

std::optional<DocumentLook> ChecksumLookahead::takeLook(std::size_t position)
{
    if (!ahead_ || position < turn_ || position >= documents_.size())
        return std::nullopt;
    turn_ = position + 1;
    std::optional<std::optional<DocumentLook>> look = ahead_->take(position, [] { DoEvents(); });
    if (!look)
        return std::nullopt;
    return std::move(*look);
}

std::optional<DocumentHash> ChecksumLookahead::take(const QString& hashPath)
{
    // Only so far: a path that was never predicted costs no long search.
    const std::size_t end = std::min(documents_.size(), turn_ + searched_);
    std::size_t index = turn_;
    while (index < end && documents_[index].hashPath != hashPath)
        ++index;
    if (index == end)
        return std::nullopt;
    std::optional<DocumentLook> look = takeLook(index);
    if (!look || look->refusal != DocumentRefusal::None)
        return std::nullopt;
    return std::move(look->hash);
}

} // namespace rv
