#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace rv {

// The tooltip "window" behind the multi-line tooltip wrapper: the only store of tools and
// their texts. It watches each tool widget and shows the tool's text, wrapped to the
// maximum width, when the pointer rests on it. Tools whose widget is gone are forgotten.
class TooltipWindow : public QObject {
    Q_OBJECT
public:
    // Windows' delay selectors.
    enum Delay { Automatic = 0, Reshow = 1, AutoPop = 2, Initial = 3 };

    explicit TooltipWindow(QWidget* parent);

    int toolCount() const;
    // The index of the tool for a widget, or -1.
    int find(const QWidget* tool) const;
    void add(QWidget* tool, QWidget* owner, const QString& text);
    void remove(int index);
    QString text(int index) const;
    void setText(int index, const QString& text);

    // Milliseconds; Automatic answers the initial delay and sets all three from it, a
    // negative time restores the defaults.
    int delayTime(int which) const;
    void setDelayTime(int which, int time);

    // Pixels; -1 for no limit.
    int maxTipWidth() const { return maxTipWidth_; }
    void setMaxTipWidth(int width) { maxTipWidth_ = width; }

    // The text as shown: each line broken at blanks so that it fits the maximum width.
    QString wrappedText(const QString& text, const QFont& font) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> widget;
        QPointer<QWidget> owner;
        QString text;
    };

    void prune() const;

    QPointer<QWidget> parent_;
    mutable QList<Tool> tools_;
    int initial_;
    int autoPop_;
    int reshow_;
    int maxTipWidth_ = -1;
};

} // namespace rv
