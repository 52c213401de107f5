#include "StatusLine.h"

#include <QLabel>

namespace rv {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this))
{
    setSizeGripEnabled(false);
    addWidget(label_, 1);
}

QString StatusLine::text() const
{
    return label_->text();
}

void StatusLine::setText(const QString& text)
{
    label_->setText(text);
}

} // namespace rv
