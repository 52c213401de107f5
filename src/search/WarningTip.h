#pragma once

#include "platform/automation/ObjectSafety.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace rv {

// A small tip over a search dialog telling why a search cannot start; it hides itself
// after two seconds. A second warning within that time replaces the text.
class WarningTip : public QWidget, public ObjectSafety {
    Q_OBJECT
public:
    explicit WarningTip(QWidget* parent = nullptr);
    ~WarningTip() override;

    Q_INVOKABLE void ShowWarning(const QString& text);
    // Shows the tip beside the field it warns about, clear of it: to its right, or below
    // it where the screen has no room on the right.
    void ShowWarningBeside(const QWidget& field, const QString& text);
    // The timer's tick.
    void Timer_Timer();

    QLabel* labWarning() const { return labWarning_; }
    QTimer* timer() const { return timer_; }

private:
    QLabel* labWarning_ = nullptr;
    QTimer* timer_ = nullptr;
};

// "Search currently is impossible:", a line break and the reason, as the tip shows it.
QString searchImpossibleText(const QString& reason);

} // namespace rv
