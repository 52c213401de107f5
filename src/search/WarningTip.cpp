/*
 * Shows a warning for two seconds in a frameless tool-tip window with one bold label in the
 * palette's tool-tip colours. ShowWarning restarts the timer, sets the text and sizes the window
 * to the label. ShowWarningBeside then moves the window next to a field. Timer_Timer hides the tip
 * and stops the timer.
 */
#include "WarningTip.h"

#include "platform/automation/HandlerBoundary.h"
#include "shared/DebugTrace.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTimer>

namespace rv {
namespace {

constexpr int kShowMs = 2000;
// 120 and 40 twips around the label, at 15 twips a pixel.
constexpr int kExtraWidth = 8;
// 40 twips is 2.67 pixels, taken as 3.
constexpr int kExtraHeight = 3;
// Between the field and its tip.
constexpr int kGap = 4;

} // namespace

WarningTip::WarningTip(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WarningTip"));
    labWarning_ = new QLabel(QStringLiteral("Warning"), this);
    labWarning_->setObjectName(QStringLiteral("labWarning"));
    labWarning_->setTextFormat(Qt::PlainText);
    labWarning_->setAutoFillBackground(true);
    QPalette colours = labWarning_->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    labWarning_->setPalette(colours);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    labWarning_->setFont(font);
    labWarning_->adjustSize();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(kShowMs);
    connectHandler(timer_, &QTimer::timeout, this, &WarningTip::Timer_Timer);
    hide();
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

WarningTip::~WarningTip()
{
    timer_->stop();
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void WarningTip::ShowWarning(const QString& text)
{
    show();
    raise();
    // start() on a running timer restarts it, so a new warning gets its full two seconds.
    timer_->start();
    labWarning_->setText(text);
    labWarning_->adjustSize();
    resize(labWarning_->width() + kExtraWidth, labWarning_->height() + kExtraHeight);
}

void WarningTip::Timer_Timer()
{
    hide();
    timer_->stop();
}

void WarningTip::ShowWarningBeside(const QWidget& field, const QString& text)
{
    ShowWarning(text);
    // Right of the field, level with its top; below it where the screen ends first.
    const QRect at(field.mapToGlobal(QPoint(0, 0)), field.size());
    // QRect::right() is left + width - 1, hence the +1 to reach the first pixel past the field.
    QPoint place(at.right() + 1 + kGap, at.top());
    if (const QScreen* screen = field.screen()) {
        const QRect room = screen->availableGeometry();
        // Example: a field at x 100 and width 200 puts the tip at x 304; a 300-pixel tip on a
        // screen ending at 499 overflows, so it drops below the field at x max(0, min(100, 200)) =
        // 100.
        if (place.x() + width() > room.right() + 1)
            place = QPoint(std::max(room.left(), std::min(at.left(), room.right() + 1 - width())),
                           at.bottom() + 1 + kGap);
    }
    move(place);
}

QString searchImpossibleText(const QString& reason)
{
    return QStringLiteral("Search currently is impossible:\r\n") + reason;
}

} // namespace rv
