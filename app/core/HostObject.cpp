/*
 * Gives the bar's scripts the application folder and two callbacks, one to show a document in the
 * pane and one to open a new window.
 */
#include "HostObject.h"

namespace rv::app {

HostObject::HostObject(QString applicationFolder, ShowDocument showDocument, ShowWindow showWindow,
                       QObject* parent)
    : QObject(parent), applicationFolder_(std::move(applicationFolder)),
      showDocument_(std::move(showDocument)), showWindow_(std::move(showWindow))
{
    setObjectName(QStringLiteral("HostObject"));
}

QString HostObject::prePath(int which) const
{
    // Only 1 yields the folder; any other number yields empty text.
    return which == 1 ? applicationFolder_ : QString();
}

void HostObject::showDoc(const QString& path, const QString& title, const QString& id)
{
    // Recorded even when no callback is set, so shownId holds the last request.
    shownId_ = id;
    if (showDocument_)
        showDocument_(path, title, id);
}

void HostObject::showNewWindow(const QString& path)
{
    if (showWindow_)
        showWindow_(path);
}

} // namespace rv::app
