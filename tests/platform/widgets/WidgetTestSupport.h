#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

namespace rv::widget_test {

// Mouse and key events as the user's hand makes them, sent straight to the view.
inline void sendMouse(QAbstractItemView& view, QEvent::Type type, const QPoint& pos,
                      Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, held, modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

inline void sendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = {},
                    QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(&target, &event);
}

} // namespace rv::widget_test
