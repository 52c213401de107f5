#include "FitToContent.h"

#include <QAbstractScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

namespace rv {

void growToContent(QWidget& window, const QSize& lacking)
{
    QSize wanted = window.size() + lacking.expandedTo(QSize(0, 0));
    if (const QScreen* screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        const QSize frame = window.frameGeometry().size() - window.size();
        const QSize most = room.size() * ContentScreenPercent / 100 - frame;
        wanted = wanted.boundedTo(most).expandedTo(window.size().boundedTo(most));
        window.resize(wanted);
        // Kept on the screen when it grew past its edge.
        QPoint at = window.pos();
        at.setX(qBound(room.left(), at.x(), room.right() - window.frameGeometry().width()));
        at.setY(qBound(room.top(), at.y(), room.bottom() - window.frameGeometry().height()));
        window.move(at);
        return;
    }
    window.resize(wanted);
}

QSize lackingRoom(const QAbstractScrollArea& area, const QSize& content)
{
    const QSize shown = area.viewport()->size();
    QSize lacking = content - shown;
    // A scroll bar that has to stay for the other direction takes its own room.
    if (lacking.height() > 0)
        lacking.rwidth() += area.verticalScrollBar()->sizeHint().width();
    return lacking;
}

} // namespace rv
