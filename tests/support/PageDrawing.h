#pragma once

// Pages of a PDF view are drawn on another thread: tests paint, let the drawings arrive,
// and paint again until the view wants nothing more.
#include "platform/widgets/PdfPageArea.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <functional>

namespace rv::testing {

// Pumps the window's messages until done() or a minute has passed.
inline bool pumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return done();
}

// Paints the window and waits until the area's pages in view are drawn and the phrase, if
// any, looked for on them.
inline bool drawPages(QWidget& window, const PdfPageArea& area)
{
    for (int round = 0; round < 20; ++round) {
        window.grab();
        if (!area.isBusy())
            return true;
        if (!pumpUntil([&] { return !area.isBusy(); }))
            return false;
    }
    return false;
}

} // namespace rv::testing
