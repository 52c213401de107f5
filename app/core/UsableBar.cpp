#include "UsableBar.h"

#include "doclist/MIRVVList.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"

#include <QEvent>

namespace rv::app {

UsableBar::UsableBar(MirvBar& bar) : QObject(&bar), bar_(&bar)
{
    bar.installEventFilter(this);
    for (MirvBand* band : bar.findChildren<MirvBand*>())
        band->Ctoc()->installEventFilter(this);
    update();
}

bool UsableBar::eventFilter(QObject* watched, QEvent* event)
{
    // A list asks for a new layout when a hint changed (a status text that wraps to one
    // more line, say); the bar is told of a new font or style.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void UsableBar::update()
{
    if (!bar_)
        return;
    const QSize usable = bar_->usableSize();
    if (bar_->minimumSize() != usable)
        bar_->setMinimumSize(usable);
}

} // namespace rv::app
