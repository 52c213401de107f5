#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace rv::app {

// A page element as a list hands the focus on to it: "focus" called by name.
class FocusTarget : public QObject {
    Q_OBJECT
public:
    explicit FocusTarget(QWidget* target, QObject* parent = nullptr)
        : QObject(parent), target_(target)
    {
    }
    Q_INVOKABLE void focus()
    {
        if (target_)
            target_->setFocus(Qt::TabFocusReason);
    }

private:
    QPointer<QWidget> target_;
};

} // namespace rv::app
