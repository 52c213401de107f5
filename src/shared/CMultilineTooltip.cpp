/*
 * Keeps one TooltipWindow, created by TieWith, and forwards each member to it. A control is a tool
 * when its widget is registered in that window, and the window gives the control's index in its
 * list of tools. Members that take a control first turn it into its widget, raising an error for
 * null or non-widget input.
 */
#include "CMultilineTooltip.h"

#include "TooltipWindow.h"
#include "platform/automation/AutomationError.h"

#include <QWidget>

namespace rv {

namespace {

// Pixel width at which tips wrap, applied once when the window is created.
constexpr int kWrapWidth = 400;

// The control's widget: what the platform knows as its window.
QWidget* toolWidget(QObject* control)
{
    if (!control)
        raiseError(ErrObjectNotSet);
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        raiseError(ErrMemberNotFound);
    return widget;
}

} // namespace

CMultilineTooltip::CMultilineTooltip(QObject* parent) : QObject(parent) {}

CMultilineTooltip::~CMultilineTooltip() = default;

void CMultilineTooltip::TieWith(QWidget* hWndParent)
{
    // Later calls are ignored even when they pass another parent.
    if (window_)
        return;
    window_ = std::make_unique<TooltipWindow>(hWndParent);
    setMaxTipWidth(kWrapWidth);
}

int CMultilineTooltip::FindTool(QObject* Control) const
{
    return window_->find(toolWidget(Control));
}

bool CMultilineTooltip::AddTool(QObject* Control, QWidget* hWndOwner)
{
    // FindTool raises for a null or non-widget control, so such input raises an error here rather
    // than returning False.
    if (!window_ || FindTool(Control) >= 0)
        return false;
    window_->add(toolWidget(Control), hWndOwner,
                 QStringLiteral("Tool #") + QString::number(window_->toolCount() + 1));
    return true;
}

bool CMultilineTooltip::RemoveTool(QObject* Control)
{
    if (!window_)
        return false;
    const int index = FindTool(Control);
    if (index < 0)
        return false;
    window_->remove(index);
    return true;
}

int CMultilineTooltip::DelayTime(int Which) const
{
    return window_ ? window_->delayTime(Which) : 0;
}

void CMultilineTooltip::setDelayTime(int Which, int time)
{
    if (window_)
        window_->setDelayTime(Which, time);
}

QObject* CMultilineTooltip::hwnd() const
{
    return window_.get();
}

short CMultilineTooltip::MaxTipWidth() const
{
    // The window's width is narrowed to short for the property.
    return window_ ? static_cast<short>(window_->maxTipWidth()) : 0;
}

void CMultilineTooltip::setMaxTipWidth(short width)
{
    // Widths of zero or below are stored as -1.
    if (window_)
        window_->setMaxTipWidth(width < 1 ? -1 : width);
}

short CMultilineTooltip::ToolCount() const
{
    return window_ ? static_cast<short>(window_->toolCount()) : 0;
}

QString CMultilineTooltip::ToolText(QObject* Control) const
{
    if (!window_)
        return {};
    const int index = FindTool(Control);
    return index < 0 ? QString() : window_->text(index);
}

void CMultilineTooltip::setToolText(QObject* Control, const QString& text)
{
    if (!window_)
        return;
    const int index = FindTool(Control);
    if (index >= 0)
        window_->setText(index, text);
}

} // namespace rv
