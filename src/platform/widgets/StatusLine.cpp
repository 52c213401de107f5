#include "StatusLine.h"

#include <QLabel>

namespace rv {

namespace {

// Characters a line of the status text keeps at least before it wraps.
constexpr int LeastCharacters = 24;

// The status text, wrapping where the line is too narrow; at its narrowest it is as tall as
// the text needs at the least width, not at no width at all.
class StatusText : public QLabel {
public:
    explicit StatusText(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

    QSize minimumSizeHint() const override
    {
        const int width = fontMetrics().averageCharWidth() * LeastCharacters;
        return {width, heightForWidth(width)};
    }
};

} // namespace

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), label_(new StatusText(this))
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
