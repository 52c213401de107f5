#pragma once

#include "platform/automation/ObjectSafety.h"

#include <QWidget>

class QAction;
class QToolBar;

namespace rv {

// The And/Or toggle between two criterion rows: two check buttons of which at most one is
// pressed, so it holds none, "and" or "or".
class ToggleAndOr : public QWidget, public ObjectSafety {
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value)
    Q_PROPERTY(bool Enabled READ isToggleEnabled WRITE setToggleEnabled)
public:
    explicit ToggleAndOr(QWidget* parent = nullptr);
    ~ToggleAndOr() override;

    // "and", "or" or the empty text.
    QString Value() const;
    bool isToggleEnabled() const;
    // Shows the buttons; True also releases both, without events. False hides them as
    // they are.
    void setToggleEnabled(bool value);
    // Releases both buttons, without events.
    Q_INVOKABLE void Reset();

    QToolBar* T() const { return T_; }
    // The button at position 1 ("and") or 2 ("or").
    QAction* button(int position) const;

signals:
    void OnUncheck();
    void OnCheck();

private:
    void T_ButtonClick(int position);
    void releaseBoth();

    QToolBar* T_ = nullptr;
    QAction* and_ = nullptr;
    QAction* or_ = nullptr;
};

} // namespace rv
