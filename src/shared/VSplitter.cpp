/*
 * Implements a draggable bar that moves a floating line while the mouse is held and reports where
 * it is dropped, in twips. A press asks the host for margins through OnRequestClipRect, computes
 * the allowed pixel range in global coordinates and creates the line. Each move clamps the line
 * into that range. The release deletes the line and emits OnMoved with the line's position in
 * container coordinates. Style picks the pointer shape, Delta widens both margins, and only values
 * that differ from the defaults are saved.
 */
#include "VSplitter.h"
#include "platform/automation/HandlerBoundary.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <optional>

namespace rv {

namespace {

// The platform's thin window border, one pixel on each axis.
constexpr int kBorder = 1;
constexpr int kTwipsPerInch = 1440;
// Thickness in pixels of the floating line across the drag axis.
constexpr int kLineThickness = 2;

// The mouse pointer numbers a host uses, as Qt pointer shapes; 0 and unknown numbers give
// the default pointer.
std::optional<Qt::CursorShape> cursorForPointer(int pointer)
{
    switch (pointer) {
    case 1:
    case 4:
        return Qt::ArrowCursor;
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return std::nullopt;
    }
}

int twipsPerPixel(qreal dotsPerInch)
{
    // 96 dots per inch gives 1440/96 = 15 twips per pixel and 144 gives 10; without a screen the
    // answer is 15, and very high densities still answer at least 1, so dividing by it is valid.
    return dotsPerInch > 0 ? std::max(1, qRound(kTwipsPerInch / dotsPerInch)) : 15;
}

} // namespace

VSplitter::VSplitter(QWidget* parent) : QWidget(parent)
{
    applyStyle(kDefaultStyle);
}

VSplitter::~VSplitter()
{
    // The line is a top-level widget with no parent, so the bar deletes it itself; when none
    // exists this deletes null.
    delete line_.data();
}

void VSplitter::applyStyle(int style)
{
    style_ = style;
    // An unknown style number is still stored but shows the default pointer.
    if (const std::optional<Qt::CursorShape> shape = cursorForPointer(style))
        setCursor(*shape);
    else
        unsetCursor();
}

void VSplitter::setStyle(int New_Style)
{
    applyStyle(New_Style);
    emit propertyChanged(QStringLiteral("Style"));
}

void VSplitter::setDelta(int New_Delta)
{
    delta_ = New_Delta;
    emit propertyChanged(QStringLiteral("Delta"));
}

void VSplitter::ReadProperties(const QVariantMap& PropBag)
{
    // Loading is no change: the host's saved state stays clean.
    applyStyle(PropBag.value(QStringLiteral("Style"), kDefaultStyle).toInt());
    delta_ = PropBag.value(QStringLiteral("Delta"), kDefaultDelta).toInt();
}

QVariantMap VSplitter::WriteProperties() const
{
    QVariantMap bag;
    // Default values are left out, so reading the written bag back restores them.
    if (style_ != kDefaultStyle)
        bag.insert(QStringLiteral("Style"), style_);
    if (delta_ != kDefaultDelta)
        bag.insert(QStringLiteral("Delta"), delta_);
    return bag;
}

QSize VSplitter::sizeHint() const
{
    // A bar 4 pixels thick, oriented as isVertical says.
    return isVertical() ? QSize(4, 100) : QSize(100, 4);
}

QWidget* VSplitter::container() const
{
    // Without a parent the bar measures against itself.
    return parentWidget() ? parentWidget() : const_cast<VSplitter*>(this);
}

int VSplitter::twipsPerPixelX() const
{
    return twipsPerPixel(screen() ? screen()->logicalDotsPerInchX() : 0);
}

int VSplitter::twipsPerPixelY() const
{
    return twipsPerPixel(screen() ? screen()->logicalDotsPerInchY() : 0);
}

QRect VSplitter::allowedRange() const
{
    // Left and right (or top and bottom) as exclusive pixel edges, as the platform's
    // rectangles are.
    const QWidget* owner = container();
    // A window is measured by its frame, including border and title; a child widget from its
    // client origin.
    const QRect frame = owner->isWindow() ? owner->frameGeometry()
                                          : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QRect self(mapToGlobal(QPoint(0, 0)), size());
    if (isVertical()) {
        const int tpp = twipsPerPixelX();
        // At 15 twips per pixel, start margin 300 and delta 150, left is frame x + 30 + 1; the
        // division truncates.
        const int left = frame.x() + (startMargin_ + delta_) / tpp + kBorder;
        const int right = frame.x() + frame.width() - ((delta_ + finishMargin_) / tpp + kBorder);
        // right is an exclusive edge, so the last allowed column is right - 1.
        return QRect(QPoint(left, self.top()), QPoint(right - 1, self.bottom()));
    }
    const int tpp = twipsPerPixelY();
    const int caption =
        owner->isWindow() ? owner->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    const int top = frame.y() + (startMargin_ + delta_) / tpp + kBorder + caption;
    const int bottom = frame.y() + frame.height() - ((delta_ + finishMargin_) / tpp + kBorder);
    return QRect(QPoint(self.left(), top), QPoint(self.right(), bottom - 1));
}

void VSplitter::mousePressEvent(QMouseEvent* event)
{
    runHandler([&] {
        // A second press during a drag is ignored.
        if (dragging_)
            return;
        // The range is computed right after this signal, from the margins and delta at that
        // moment.
        emit OnRequestClipRect(startMargin_, finishMargin_);
        range_ = allowedRange();
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        // The band spans the bar's whole length at 2 pixels thick; moveStep sets its place along
        // the drag axis.
        band_ = isVertical() ? QRect(0, origin.y(), kLineThickness, height())
                             : QRect(origin.x(), 0, width(), kLineThickness);
        // The line floats above every window, like the inverted line drawn on the display.
        line_ = new QRubberBand(QRubberBand::Line);
        dragging_ = true;
        // The first step puts the line under the pointer at once, clamped like every later move.
        moveStep(event->globalPosition().toPoint());
    });
}

void VSplitter::mouseMoveEvent(QMouseEvent* event)
{
    runHandler([&] {
        if (dragging_)
            moveStep(event->globalPosition().toPoint());
    });
}

void VSplitter::moveStep(const QPoint& pointer)
{
    // Pointer confinement is not portable; the line stays inside the range instead.
    const QPoint p(std::clamp(pointer.x(), range_.left(), std::max(range_.left(), range_.right())),
                   std::clamp(pointer.y(), range_.top(), std::max(range_.top(), range_.bottom())));
    if (isVertical())
        band_.moveLeft(p.x());
    else
        band_.moveTop(p.y());
    if (line_) {
        line_->setGeometry(band_);
        line_->show();
    }
}

void VSplitter::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    runHandler([&] {
        // A release whose press happened elsewhere ends no drag.
        if (!dragging_)
            return;
        // The line is deleted before the signal, so it is gone while the host reacts.
        delete line_.data();
        // The band's top-left is converted to the container's coordinates and then to twips: 40
        // pixels at 15 twips per pixel reports 600.
        const QPoint client = container()->mapFromGlobal(band_.topLeft());
        // The container may delete the bar from its handler.
        const QPointer<VSplitter> alive(this);
        emit OnMoved(isVertical() ? client.x() * twipsPerPixelX() : client.y() * twipsPerPixelY());
        // If the handler deleted the bar, no member is touched; dragging_ is cleared only while
        // the bar survives.
        if (alive)
            dragging_ = false;
    });
}

} // namespace rv
