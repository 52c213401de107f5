#pragma once

#include "platform/work/WorkAhead.h"

#include <QString>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace rv {

// Tests the contents of a search's documents on worker threads, a bounded number ahead of
// the search loop, which takes the results one by one in its own order. Each test opens
// its own copy of its document, so nothing is shared between the threads but the results.
// A document counts against the limits' bytes by its size while it is read.
class ContentLookAhead {
public:
    // Run on the workers: whether the document href below root contains the phrase. Once
    // stop is requested the answer no longer matters, and the sooner it comes the better.
    using Test =
        std::function<bool(const QString& root, const QString& href, std::stop_token stop)>;
    // The bytes reading the document holds (see documentSize).
    using Size = std::function<qint64(const QString& root, const QString& href)>;

    // hrefs holds, for each position the loop visits, the document it will test there, or
    // nothing where it tests none. The limits' window counts documents.
    ContentLookAhead(std::vector<std::optional<QString>> hrefs, Test test,
                     WorkAheadLimits limits = {}, Size size = documentSize);
    // Drops the tests not begun, asks those under way to stop and waits for them: no worker
    // outlives it.
    ~ContentLookAhead();
    ContentLookAhead(const ContentLookAhead&) = delete;
    ContentLookAhead& operator=(const ContentLookAhead&) = delete;

    // The test of href at position, the loop's next one, for the documents below root. The
    // first call sets the root for the workers; a call with another root or document than
    // planned tests on the caller's thread. While it waits it runs whileWaiting at least
    // every 20 ms; what that or the test raises passes on.
    bool result(std::size_t position, const QString& root, const QString& href,
                const std::function<void()>& whileWaiting);

    // The workers' accounting, once the first result was asked for.
    const WorkAheadCore* work() const { return ahead_ ? &ahead_->core() : nullptr; }

    // The size of the regular file href names inside root; 0 for anything else.
    static qint64 documentSize(const QString& root, const QString& href);

private:
    static constexpr std::size_t kNoDocument = std::size_t(-1);

    const std::vector<std::optional<QString>> hrefs_;
    const Test test_;
    const Size size_;
    const WorkAheadLimits limits_;
    std::vector<std::size_t> positions_; // of each document, in order
    std::vector<std::size_t> documents_; // for each position, its document or kNoDocument
    std::optional<QString> root_;        // set by the first result()
    std::optional<WorkAhead<bool>> ahead_;
};

} // namespace rv
