#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace rv {

class TooltipWindow;

// Gives the widgets of a form tooltips that wrap onto several lines. TieWith makes the
// tooltip window once; controls are registered as tools and keep their texts there. Every
// member but TieWith and hwnd does nothing (0, False, empty) before TieWith. A control that
// is not a widget raises 438, a missing one 91.
class CMultilineTooltip : public QObject {
    Q_OBJECT
    // The meta-object needs the classes the invokable members take or give whole.
    Q_MOC_INCLUDE(<QWidget>)
    Q_PROPERTY(QObject* hwnd READ hwnd)
    Q_PROPERTY(short MaxTipWidth READ MaxTipWidth WRITE setMaxTipWidth)
    Q_PROPERTY(short ToolCount READ ToolCount)
public:
    explicit CMultilineTooltip(QObject* parent = nullptr);
    ~CMultilineTooltip() override;

    // Creates the tooltip window for the parent, once; later calls change nothing.
    Q_INVOKABLE void TieWith(QWidget* hWndParent);
    // Registers the control with the text "Tool #" and its number; False when it already
    // is a tool.
    Q_INVOKABLE bool AddTool(QObject* Control, QWidget* hWndOwner);
    Q_INVOKABLE bool RemoveTool(QObject* Control);
    // Milliseconds of the delay Which And 3 selects: 0 automatic, 1 re-show, 2 auto-pop,
    // 3 initial.
    Q_INVOKABLE int DelayTime(int Which) const;
    Q_INVOKABLE void setDelayTime(int Which, int time);
    // The tooltip window, null before TieWith.
    QObject* hwnd() const;
    // Pixels; a value below 1 means no limit and reads back as -1.
    short MaxTipWidth() const;
    void setMaxTipWidth(short width);
    short ToolCount() const;
    // The control's tip text; empty when it is not a tool.
    Q_INVOKABLE QString ToolText(QObject* Control) const;
    // Replaces the control's tip text; a control that is not a tool is ignored.
    Q_INVOKABLE void setToolText(QObject* Control, const QString& text);

private:
    int FindTool(QObject* Control) const;

    std::unique_ptr<TooltipWindow> window_;
};

} // namespace rv
