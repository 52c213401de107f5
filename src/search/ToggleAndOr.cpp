#include "ToggleAndOr.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/ToolBar.h"
#include "shared/DebugTrace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace rv {

ToggleAndOr::ToggleAndOr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToggleAndOr"));
    T_ = new QToolBar(this);
    T_->setObjectName(QStringLiteral("T"));
    T_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    and_ = T_->addAction(QStringLiteral("And"));
    and_->setObjectName(QStringLiteral("and"));
    and_->setCheckable(true);
    or_ = T_->addAction(QStringLiteral("Or"));
    or_->setObjectName(QStringLiteral("or"));
    or_->setCheckable(true);
    T_->setStyleSheet(ToolBar::focusFrameStyle());
    // Both reachable with Tab (Space presses the one that has the focus), and drawn as
    // buttons, not as plain words, so they read as something to press.
    for (QAction* button : {and_, or_}) {
        auto* shown = qobject_cast<QToolButton*>(T_->widgetForAction(button));
        shown->setFocusPolicy(Qt::TabFocus);
        shown->setAutoRaise(false);
    }
    connectHandler(and_, &QAction::triggered, this, [this] { T_ButtonClick(1); });
    connectHandler(or_, &QAction::triggered, this, [this] { T_ButtonClick(2); });

    // The control takes the toolbar's size.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(T_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

ToggleAndOr::~ToggleAndOr()
{
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

QAction* ToggleAndOr::button(int position) const
{
    return position == 1 ? and_ : position == 2 ? or_ : nullptr;
}

void ToggleAndOr::T_ButtonClick(int position)
{
    QAction* clicked = button(position);
    if (!clicked->isChecked()) {
        emit OnUncheck();
        return;
    }
    QAction* other = button(3 - position);
    if (other->isChecked()) {
        // A switch between "and" and "or" changes nothing for the rows.
        other->setChecked(false);
        return;
    }
    emit OnCheck();
}

QString ToggleAndOr::Value() const
{
    QString value;
    if (and_->isChecked())
        value = QStringLiteral("and");
    if (or_->isChecked())
        value = QStringLiteral("or");
    return value;
}

bool ToggleAndOr::isToggleEnabled() const
{
    return !T_->isHidden();
}

void ToggleAndOr::setToggleEnabled(bool value)
{
    T_->setVisible(value);
    if (value)
        releaseBoth();
}

void ToggleAndOr::Reset()
{
    releaseBoth();
}

void ToggleAndOr::releaseBoth()
{
    // setChecked does not trigger the actions, so no event is raised.
    and_->setChecked(false);
    or_->setChecked(false);
}

} // namespace rv
