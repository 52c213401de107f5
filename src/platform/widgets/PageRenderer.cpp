/*
 * Draws pages and searches for a phrase in one file on the global thread pool, through one Shared
 * block used by the renderer object and by at most one pool task at a time. The public calls lock
 * the mutex, change the wanted list or the phrase, and start a task if none is running. The task
 * loops: it takes the front request, or else the next page of the scan, drops the lock for the
 * slow document work, then stores the results and posts one queued deliver(). Results wait in
 * Shared until takeDrawings and takePlaces move them out.
 */
#include "PageRenderer.h"

#include "platform/content/PdfDocument.h"

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <set>
#include <stop_token>

namespace rv {

struct PageRenderer::Shared {
    const QString path;

    std::mutex mutex;
    QObject* receiver = nullptr; // cleared when the renderer goes
    bool running = false;        // a task of the pool works for it
    bool notified = false;       // ready() is on its way
    std::vector<Request> wanted;
    std::optional<Request> current;
    std::stop_source currentStop;

    QString phrase;
    int phraseRound = 0;    // counts the phrases asked for
    std::set<int> searched; // pages looked at for the phrase
    std::set<int> holding;  // those of them that hold it
    // scanNext is the next page the scan needs; firstPlace stays empty while scanning and is -1
    // when no page holds the phrase or no phrase is set.
    bool scanning = false;
    int scanNext = 0;
    std::optional<int> firstPlace;

    std::vector<Drawing> drawings;
    std::map<int, QList<QRectF>> places;

    // Only the task that works for it uses these, one task at a time.
    std::unique_ptr<PdfDocument> document;
    int pageCount = 0;

    explicit Shared(QString file) : path(std::move(file)) {}
};

namespace {

// One static mutex for every task; it only guards handing the shared pointer to the pool thread.
std::mutex& handOverLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// The pool hands a task to one of its threads in a way the thread checker cannot see: what
// the task carries passes from the one who starts it to the thread through a lock of ours.
class PageRenderer::Task : public QRunnable {
public:
    explicit Task(std::shared_ptr<Shared> shared)
    {
        const std::lock_guard lock(handOverLock());
        shared_ = std::move(shared);
    }
    void run() override
    {
        std::shared_ptr<Shared> shared;
        {
            const std::lock_guard lock(handOverLock());
            shared = std::move(shared_);
        }
        work(shared);
    }

private:
    std::shared_ptr<Shared> shared_;
};

PageRenderer::PageRenderer(const QString& path, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>(path))
{
    shared_->receiver = this;
}

// Waits for nothing: a running task ends at its next loop because receiver is null, its drawing is
// asked to stop, and its own shared_ptr keeps Shared alive until it returns.
PageRenderer::~PageRenderer()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->wanted.clear();
    shared_->scanning = false;
    shared_->currentStop.request_stop();
}

void PageRenderer::request(std::vector<Request> requests)
{
    const std::lock_guard lock(shared_->mutex);
    // Example: page 3 is being drawn. Requests {3,4} leave wanted {4} and page 3 goes on; requests
    // {5} stop page 3 and leave wanted {5}.
    if (shared_->current &&
        std::find(requests.begin(), requests.end(), *shared_->current) == requests.end())
        shared_->currentStop.request_stop();
    else if (shared_->current)
        std::erase(requests, *shared_->current);
    shared_->wanted = std::move(requests);
    // An empty list starts nothing, but a scan that is already running keeps going.
    if (!shared_->wanted.empty())
        startLocked(shared_);
}

void PageRenderer::findPhrase(const QString& phrase)
{
    const std::lock_guard lock(shared_->mutex);
    shared_->phrase = phrase;
    // The task compares this round with the one it read, so a search for an older phrase that
    // finishes late is dropped.
    ++shared_->phraseRound;
    shared_->searched.clear();
    shared_->holding.clear();
    shared_->places.clear();
    shared_->scanning = !phrase.isEmpty();
    shared_->scanNext = 0;
    // An empty phrase sets firstPlace to -1 at once, so callers see no result instead of waiting.
    shared_->firstPlace = phrase.isEmpty() ? std::optional<int>(-1) : std::nullopt;
    if (shared_->scanning)
        startLocked(shared_);
}

std::vector<PageRenderer::Drawing> PageRenderer::takeDrawings()
{
    const std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->drawings, {});
}

std::map<int, QList<QRectF>> PageRenderer::takePlaces()
{
    const std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->places, {});
}

std::optional<int> PageRenderer::firstPlace() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->firstPlace;
}

bool PageRenderer::busy() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->running || shared_->notified;
}

void PageRenderer::deliver()
{
    {
        const std::lock_guard lock(shared_->mutex);
        // Cleared before the signal, so a task that finishes while the slots run posts a fresh
        // deliver.
        shared_->notified = false;
    }
    emit ready();
}

void PageRenderer::startLocked(const std::shared_ptr<Shared>& shared)
{
    // At most one task per Shared; the running task reads wanted again under the lock, so it picks
    // up new work.
    if (shared->running)
        return;
    shared->running = true;
    QThreadPool::globalInstance()->start(new Task(shared));
}

void PageRenderer::work(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (!shared->receiver || (shared->wanted.empty() && !shared->scanning)) {
            // Cleared under the same lock that startLocked checks, so work added later always
            // starts a new task.
            shared->running = false;
            return;
        }
        std::optional<Request> drawing;
        int page = 0;
        if (!shared->wanted.empty()) {
            drawing = shared->wanted.front();
            shared->wanted.erase(shared->wanted.begin());
            shared->current = drawing;
            // A fresh stop source for each drawing, so an earlier stop does not cancel this one.
            shared->currentStop = std::stop_source();
            page = drawing->page;
        } else {
            page = shared->scanNext;
        }
        const QString phrase = shared->phrase;
        const int round = shared->phraseRound;
        // A page that is being drawn is also searched when the phrase has not been looked for
        // there yet.
        const bool look = !phrase.isEmpty() && !shared->searched.count(page);
        const std::stop_token stop = shared->currentStop.get_token();
        // Phrase, round and stop token are copied first because the slow work below runs unlocked.
        lock.unlock();

        // Opened lazily and kept; the running flag lets only one task touch it at a time.
        if (!shared->document) {
            shared->document = std::make_unique<PdfDocument>();
            shared->document->load(shared->path);
            shared->pageCount = shared->document->pageCount();
        }
        QImage image;
        if (drawing)
            image = shared->document->renderPage(page, drawing->dotsPerInch, drawing->region, stop);
        QList<QRectF> found;
        if (look)
            found = shared->document->findText(page, phrase);

        lock.lock();
        shared->current.reset();
        // A drawing that was asked to stop is dropped.
        if (drawing && !stop.stop_requested())
            shared->drawings.push_back({*drawing, std::move(image)});
        if (look && round == shared->phraseRound) {
            shared->searched.insert(page);
            if (!found.isEmpty())
                shared->holding.insert(page);
            shared->places[page] = std::move(found);
        }
        // The scan moves on past every page looked at, whoever looked.
        while (shared->scanning && shared->searched.count(shared->scanNext)) {
            if (shared->holding.count(shared->scanNext)) {
                shared->scanning = false;
                shared->firstPlace = shared->scanNext;
            } else {
                ++shared->scanNext;
            }
        }
        // Past the last page with no hit, the result is -1.
        if (shared->scanning && shared->scanNext >= shared->pageCount) {
            shared->scanning = false;
            shared->firstPlace = -1;
        }
        // The notified flag posts one queued deliver per batch; it runs on the receiver's thread
        // and finds deliver by name, which is Q_INVOKABLE.
        if (shared->receiver && !shared->notified) {
            shared->notified = true;
            QMetaObject::invokeMethod(shared->receiver, "deliver", Qt::QueuedConnection);
        }
    }
}

} // namespace rv
