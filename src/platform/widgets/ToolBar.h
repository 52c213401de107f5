#pragma once

#include <QHash>
#include <QToolBar>

namespace rv {

class ImageList;

// A toolbar whose buttons and separators are found by key. A click on a button reports
// the button's key.
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    // A style sheet that frames the tool button holding the keyboard focus.
    static QString focusFrameStyle();

    // The icons of the buttons; not owned.
    void setImageList(const ImageList* images) { images_ = images; }

    // A key already used raises ErrKeyNotUnique; an image key the image list lacks raises
    // ErrElementNotFound; nothing is added then.
    void addButton(const QString& key, const QString& toolTip, const QString& imageKey = {});
    void addSeparator(const QString& key);

    bool hasButton(const QString& key) const { return byKey_.contains(key); }
    QStringList buttonKeys() const { return keys_; }

    // A missing key raises ErrElementNotFound.
    bool isButtonEnabled(const QString& key) const;
    void setButtonEnabled(const QString& key, bool enabled);
    // Whether the button is set to show (also while the toolbar itself is hidden).
    bool isButtonVisible(const QString& key) const;
    void setButtonVisible(const QString& key, bool visible);
    QString buttonToolTip(const QString& key) const;

    // Presses the button as the user would: a disabled or hidden button does nothing.
    void click(const QString& key);

signals:
    void buttonClick(const QString& key);

private:
    QAction* action(const QString& key) const;

    const ImageList* images_ = nullptr;
    QHash<QString, QAction*> byKey_;
    QStringList keys_;
};

} // namespace rv
