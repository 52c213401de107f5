#pragma once

#include <QObject>
#include <QPointer>

namespace rv {
class MirvBar;
}

namespace rv::app {

// Keeps the bar's minimum size at what its bands need to stay usable (MirvBar::usableSize),
// as that changes with the lists' status texts and the font.
class UsableBar : public QObject {
    Q_OBJECT
public:
    // Watches the bar's lists; goes with the bar.
    explicit UsableBar(MirvBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<MirvBar> bar_;
};

} // namespace rv::app
