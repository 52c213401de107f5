/*
 * Keeps a list of tools, each a widget with an owner and a text. A tooltip is shown from an event
 * filter installed on each tool widget. Tools whose widget was destroyed are pruned before
 * counting or searching, which can shift the indices find answers. Delays default from the
 * double-click interval, but only the auto-pop delay is used when showing.
 */
#include "TooltipWindow.h"
#include "platform/automation/HandlerBoundary.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>

namespace rv {

namespace {

// Windows derives the defaults from the double-click time.
int defaultInitialDelay()
{
    return QApplication::doubleClickInterval();
}

} // namespace

// A 500 ms double-click interval gives 500 ms initial, 5000 ms auto-pop and 100 ms reshow.
TooltipWindow::TooltipWindow(QWidget* parent)
    : parent_(parent), initial_(defaultInitialDelay()), autoPop_(10 * initial_),
      reshow_(initial_ / 5)
{
    // Tips show also while the window is inactive.
    if (parent)
        parent->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TooltipWindow::prune() const
{
    // Drops entries whose widget was destroyed; the list is mutable so that const queries can do
    // this.
    tools_.removeIf([](const Tool& tool) { return tool.widget.isNull(); });
}

int TooltipWindow::toolCount() const
{
    prune();
    return int(tools_.size());
}

int TooltipWindow::find(const QWidget* tool) const
{
    prune();
    for (int i = 0; i < tools_.size(); ++i) {
        // Compares pointers; a null tool finds nothing, since every entry left after pruning has a
        // live widget.
        if (tools_[i].widget == tool)
            return i;
    }
    return -1;
}

void TooltipWindow::add(QWidget* tool, QWidget* owner, const QString& text)
{
    // There is no duplicate check: adding a widget twice leaves two entries, and find answers the
    // first.
    tools_.append(Tool{tool, owner, text});
    tool->installEventFilter(this);
}

void TooltipWindow::remove(int index)
{
    // The filter is removed only when the widget still exists; the entry goes either way.
    if (QWidget* widget = tools_[index].widget)
        widget->removeEventFilter(this);
    tools_.removeAt(index);
}

QString TooltipWindow::text(int index) const
{
    return tools_[index].text;
}

void TooltipWindow::setText(int index, const QString& text)
{
    tools_[index].text = text;
}

int TooltipWindow::delayTime(int which) const
{
    // Only the low two bits select, so 5 reads as Reshow and 7 as Initial; Automatic (0) answers
    // the initial delay.
    switch (which & 3) {
    case Reshow:
        return reshow_;
    case AutoPop:
        return autoPop_;
    default:
        return initial_;
    }
}

void TooltipWindow::setDelayTime(int which, int time)
{
    switch (which & 3) {
    case Automatic: {
        // Automatic derives all three from one time: 400 gives 4000 auto-pop and 80 reshow.
        const int initial = time < 0 ? defaultInitialDelay() : time;
        initial_ = initial;
        autoPop_ = 10 * initial;
        reshow_ = initial / 5;
        break;
    }
    case Reshow:
        // Each single selector changes only its own delay; a negative time restores just that
        // default.
        reshow_ = time < 0 ? defaultInitialDelay() / 5 : time;
        break;
    case AutoPop:
        autoPop_ = time < 0 ? 10 * defaultInitialDelay() : time;
        break;
    default:
        initial_ = time < 0 ? defaultInitialDelay() : time;
        break;
    }
}

QString TooltipWindow::wrappedText(const QString& text, const QFont& font) const
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A width below 1, including the default -1, skips wrapping; only CR LF pairs are turned into
    // line breaks first.
    if (maxTipWidth_ < 1)
        return normalized;
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        QString current;
        // Splitting on single blanks keeps runs of blanks as empty words, so the spacing inside a
        // line survives the rejoin.
        for (const QString& word : line.split(QLatin1Char(' '))) {
            const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            // A word wider than the tip stays whole on a line of its own.
            if (!current.isEmpty() && metrics.horizontalAdvance(joined) > maxTipWidth_) {
                lines << current;
                current = word;
            } else {
                current = joined;
            }
        }
        // The last piece of each source line is kept even when it is empty, so blank lines stay.
        lines << current;
    }
    return lines.join(QLatin1Char('\n'));
}

bool TooltipWindow::eventFilter(QObject* watched, QEvent* event)
{
    return runHandler(true, [&] {
        // Only tooltip requests are handled; every other event goes to the base filter.
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const int index = find(widget);
        // A widget that is no longer listed, because it was removed or pruned, falls through
        // unhandled.
        if (index < 0)
            return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        // Kept as plain lines: the text is never read as markup.
        const QString shown = QStringLiteral("<p style=\"white-space:pre\">") +
                              wrappedText(tools_[index].text, QToolTip::font()).toHtmlEscaped() +
                              QStringLiteral("</p>");
        // The auto-pop delay sets how long the tip stays; returning true keeps the widget's own
        // tooltip from showing.
        QToolTip::showText(help->globalPos(), shown, widget, QRect(), autoPop_);
        return true;
    });
}

} // namespace rv
