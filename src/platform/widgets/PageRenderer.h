#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rv {

// Draws the pages of one PDF file, and looks for a phrase on them, on a thread of the
// application's pool, so that a page that takes long (a picture of a billion pixels) never
// holds the window. The thread reads a copy of the file of its own. Destroying the renderer
// waits for nothing: the page under way is asked to stop, and what it gives is dropped.
class PageRenderer : public QObject {
    Q_OBJECT
public:
    struct Request {
        int page = 0;
        double dotsPerInch = 0;
        QRect region; // pixels of the whole page at that resolution; empty: all of it
        bool operator==(const Request&) const = default;
    };
    struct Drawing {
        Request request;
        QImage image; // null when the page cannot be drawn
    };

    explicit PageRenderer(const QString& path, QObject* parent = nullptr);
    ~PageRenderer() override;

    // The drawings wanted now, the most wanted first. Those asked for before and not begun
    // are dropped unless asked for again; the one under way stops unless it is among them.
    void request(std::vector<Request> requests);
    // Looks for the phrase (letter case ignored): on each page drawn from now on, and, in
    // between, page after page from the first until one holds it. Empty: looks for nothing.
    void findPhrase(const QString& phrase);

    // What was drawn and found since the last call: the places on each page looked at (an
    // empty list where the phrase is not).
    std::vector<Drawing> takeDrawings();
    std::map<int, QList<QRectF>> takePlaces();
    // The first page that holds the phrase, -1 when none does; nothing while looking.
    std::optional<int> firstPlace() const;
    // Whether anything is wanted or under way.
    bool busy() const;

signals:
    // There is something to take; sent once until it is taken.
    void ready();

private:
    struct Shared;
    class Task;
    static void work(const std::shared_ptr<Shared>& shared);
    // With the shared lock held.
    static void startLocked(const std::shared_ptr<Shared>& shared);
    Q_INVOKABLE void deliver();

    std::shared_ptr<Shared> shared_;
};

} // namespace rv
