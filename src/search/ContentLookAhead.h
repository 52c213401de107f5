#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace rv {

// Tests the contents of a search's documents on worker threads, a bounded number ahead of
// the search loop, which takes the results one by one in its own order. Each test opens
// its own copy of its document, so nothing is shared between the threads but the results.
class ContentLookAhead {
public:
    // Run on the workers: whether the document href below root contains the phrase. Once
    // stop is requested the answer no longer matters, and the sooner it comes the better.
    using Test =
        std::function<bool(const QString& root, const QString& href, std::stop_token stop)>;

    // hrefs holds, for each position the loop visits, the document it will test there, or
    // nothing where it tests none. window: how many positions the workers may run ahead of
    // the loop (0: a few per worker).
    ContentLookAhead(std::vector<std::optional<QString>> hrefs, Test test,
                     int workers = defaultWorkers(), int window = 0);
    // Drops the tests not begun, asks those under way to stop and waits for them: no worker
    // outlives it.
    ~ContentLookAhead();
    ContentLookAhead(const ContentLookAhead&) = delete;
    ContentLookAhead& operator=(const ContentLookAhead&) = delete;

    // The test of href at position, the loop's next one, for the documents below root. The
    // first call sets the root for the workers; a call with another root or document than
    // planned tests on the caller's thread. While it waits it runs whileWaiting at least
    // every 20 ms; what that raises passes on.
    bool result(std::size_t position, const QString& root, const QString& href,
                const std::function<void()>& whileWaiting);

    // The cores, at least one.
    static int defaultWorkers();

private:
    void work(std::stop_token stop);

    const std::vector<std::optional<QString>> hrefs_;
    const Test test_;
    const int workerCount_;
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable workAllowed_; // a new position may be claimed, or stopping
    std::condition_variable resultReady_;
    std::optional<QString> root_; // set by the first result()
    std::size_t nextToClaim_ = 0;
    std::size_t loopPosition_ = 0;     // the workers stay below this plus window_
    std::vector<signed char> results_; // -1 while not known
    bool stopping_ = false;

    std::vector<std::jthread> workers_; // last: joined before the state above goes
};

} // namespace rv
