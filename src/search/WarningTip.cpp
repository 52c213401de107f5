#include "WarningTip.h"

#include "shared/DebugTrace.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace rv {
namespace {

constexpr int kShowMs = 2000;
// 120 and 40 twips around the label, at 15 twips a pixel.
constexpr int kExtraWidth = 8;
constexpr int kExtraHeight = 3;

} // namespace

WarningTip::WarningTip(QWidget* parent) : QWidget(parent)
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
    connect(timer_, &QTimer::timeout, this, &WarningTip::Timer_Timer);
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

QString searchImpossibleText(const QString& reason)
{
    return QStringLiteral("Search currently is impossible:\r\n") + reason;
}

} // namespace rv
