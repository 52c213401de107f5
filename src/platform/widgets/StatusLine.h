#pragma once

#include <QStatusBar>

class QLabel;

namespace rv {

// A status bar with one line of text that stays until it is replaced (tips and temporary
// messages do not wipe it).
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    QLabel* label_;
};

} // namespace rv
