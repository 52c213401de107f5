#pragma once

#include <QPointer>
#include <QRect>
#include <QVariantMap>
#include <QWidget>

class QRubberBand;

namespace rv {

// A bar between two panes. The user presses on it, drags and releases; while dragging a
// line follows the pointer inside the allowed range of the container, and on release the
// container learns the new position (OnMoved) and moves its panes itself. Style 9 makes a
// vertical bar dragged sideways, any other Style a horizontal bar dragged up and down.
// Style and Delta are the only properties a host saves with the control.
class VSplitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(int Delta READ Delta WRITE setDelta)
    Q_CLASSINFO("Style:Description", "Returns/sets the style of Splitter.")
    Q_CLASSINFO("Style:Category", "Behavior")
    Q_CLASSINFO("Delta:Description",
                "Returns/sets distance between form borders and enabled range of splitting.")
    Q_CLASSINFO("Delta:Category", "Position")
public:
    static constexpr int kDefaultStyle = 9; // the west-east sizing pointer
    static constexpr int kDefaultDelta = 1000;

    explicit VSplitter(QWidget* parent = nullptr);
    ~VSplitter() override;

    // The pointer shape over the bar, and the drag direction.
    int Style() const { return style_; }
    void setStyle(int New_Style);
    // Twips kept free between the container's borders and the range of the drag.
    int Delta() const { return delta_; }
    void setDelta(int New_Delta);

    // The saved state: a missing value takes its default. Marks nothing as changed.
    void ReadProperties(const QVariantMap& PropBag);
    // Only the values that differ from their defaults.
    QVariantMap WriteProperties() const;

    bool isDragging() const { return dragging_; }
    QSize sizeHint() const override;

signals:
    // At the start of every drag: the margins in twips at the start and finish ends of the
    // range, which a directly connected container may replace; they are kept for later drags.
    void OnRequestClipRect(int& nStart, int& nFinish);
    // At the end of every drag: the bar's position in twips from the container's left (or
    // top) client edge. isDragging() is still true inside the handlers.
    void OnMoved(int nDelta);
    // A saved property changed, by its saved name.
    void propertyChanged(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isVertical() const { return style_ == kDefaultStyle; }
    // Stores the style and shows it as the pointer.
    void applyStyle(int style);
    QWidget* container() const;
    int twipsPerPixelX() const;
    int twipsPerPixelY() const;
    QRect allowedRange() const;
    void moveStep(const QPoint& pointer);

    int style_ = kDefaultStyle;
    int delta_ = kDefaultDelta;
    int startMargin_ = 0;
    int finishMargin_ = 0;
    bool dragging_ = false;
    QRect range_; // screen pixels, right and bottom inclusive
    QRect band_;  // the line as last placed, screen pixels
    QPointer<QRubberBand> line_;
};

} // namespace rv
