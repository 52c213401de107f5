#pragma once

#include <QPoint>
#include <QTreeWidget>

namespace rv {

class ImageList;

// What the keyed list and the keyed tree share: icons from an image list, the user's
// keys and mouse buttons as signals, and a batch mode that keeps the view from laying out
// and painting while it is filled. Positions are in viewport coordinates, as hitTest takes
// them.
class KeyedItemView : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedItemView(QWidget* parent = nullptr);

    // The icons of the entries; not owned. Entries name their icons by key.
    void setImageList(const ImageList* images) { images_ = images; }
    const ImageList* imageList() const { return images_; }
    // The icon for a key; an empty key gives no icon; a key the image list lacks (or no
    // image list) raises ErrElementNotFound.
    QIcon iconForKey(const QString& key) const;

    // Batch mode, nestable: no painting until the outermost endUpdate.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return updateDepth_ > 0; }

    // When captured, Tab and Shift+Tab reach keyDown (as Qt::Key_Tab with the Shift
    // modifier for both) and do not move the focus inside the window.
    void setTabKeyCaptured(bool captured) { tabCaptured_ = captured; }
    bool isTabKeyCaptured() const { return tabCaptured_; }

    // Drags one plain-text item that the target may only copy (through the drag driver in
    // force), from source (this view when null); returns when the drop is over. Started
    // from a mouseMove handler, it ends that press: the move does nothing else in the view.
    Qt::DropAction startTextDrag(const QString& text, QWidget* source = nullptr);

signals:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Also while no button is held (the pointer is tracked over the view).
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // A left click released over the view, anywhere.
    void click();
    void dblClick();
    void gotFocus();
    void lostFocus();

protected:
    // The batch ended: re-sort or lay out what was deferred.
    virtual void updateEnded() {}
    // A right press only reports; it leaves the selection as it is.
    virtual bool rightPressSelects() const { return true; }

    // The one selected entry (single selection), or null; selecting null clears it.
    QTreeWidgetItem* selectedEntry() const;
    void selectEntry(QTreeWidgetItem* entry);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const ImageList* images_ = nullptr;
    int updateDepth_ = 0;
    bool tabCaptured_ = false;
    bool dragged_ = false;
};

} // namespace rv
