/*
 * A tree-widget base that reports keys, mouse and focus as signals, running each event override
 * through runHandler. It holds a borrowed ImageList for icons and a depth counter for nested batch
 * updates. The dragged_ flag links startTextDrag to mouseMoveEvent: the move handler clears it,
 * emits mouseMove, and skips the tree's own move handling when a handler started a drag during
 * that emit.
 */
#include "KeyedItemView.h"

#include "DragDriver.h"
#include "ImageList.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace rv {

KeyedItemView::KeyedItemView(QWidget* parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    viewport()->setMouseTracking(true);
}

Qt::DropAction KeyedItemView::startTextDrag(const QString& text, QWidget* source)
{
    dragged_ = true;
    return rv::startTextDrag(source ? source : this, text);
}

QIcon KeyedItemView::iconForKey(const QString& key) const
{
    if (key.isEmpty())
        return {};
    if (!images_)
        raiseError(ErrElementNotFound, QStringLiteral("ImageList"));
    return images_->icon(key);
}

void KeyedItemView::beginUpdate()
{
    // Only the outermost begin turns painting off: two begins and one end leave depth 1 and
    // painting still off.
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void KeyedItemView::endUpdate()
{
    // An unmatched endUpdate at depth 0 is ignored; updateEnded runs before painting returns, so
    // its deferred work is drawn once.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    updateEnded();
    setUpdatesEnabled(true);
}

QTreeWidgetItem* KeyedItemView::selectedEntry() const
{
    // Prefers the current item when selected, else the first selected item, else null.
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void KeyedItemView::selectEntry(QTreeWidgetItem* entry)
{
    if (!entry) {
        clearSelection();
        return;
    }
    setCurrentItem(entry);
    entry->setSelected(true);
}

bool KeyedItemView::event(QEvent* event)
{
    return runHandler(true, [&] {
        // Tab and Shift+Tab never reach keyPressEvent: the widget uses them to move the focus
        // first, so a captured Tab is reported here instead.
        if (tabCaptured_ && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                Qt::KeyboardModifiers modifiers = key->modifiers();
                // Shift+Tab arrives as Backtab; adding Shift makes both keys report as Tab, told
                // apart only by the modifier.
                if (key->key() == Qt::Key_Backtab)
                    modifiers |= Qt::ShiftModifier;
                key->accept();
                emit keyDown(Qt::Key_Tab, modifiers);
                return true;
            }
        }
        return QTreeWidget::event(event);
    });
}

void KeyedItemView::keyPressEvent(QKeyEvent* event)
{
    runHandler([&] {
        emit keyDown(event->key(), event->modifiers());
        QTreeWidget::keyPressEvent(event);
    });
}

void KeyedItemView::keyReleaseEvent(QKeyEvent* event)
{
    runHandler([&] {
        emit keyUp(event->key(), event->modifiers());
        QTreeWidget::keyReleaseEvent(event);
    });
}

void KeyedItemView::mousePressEvent(QMouseEvent* event)
{
    runHandler([&] {
        emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
        // When a subclass returns false, the press is accepted without reaching the tree, so
        // selection and current item stay unchanged.
        if (event->button() == Qt::RightButton && !rightPressSelects()) {
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
    });
}

void KeyedItemView::mouseMoveEvent(QMouseEvent* event)
{
    runHandler([&] {
        dragged_ = false;
        emit mouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
        // After a drop the move is stale: it must not select by dragging over rows.
        if (dragged_) {
            dragged_ = false;
            event->accept();
            return;
        }
        QTreeWidget::mouseMoveEvent(event);
    });
}

void KeyedItemView::mouseReleaseEvent(QMouseEvent* event)
{
    runHandler([&] {
        emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
        QTreeWidget::mouseReleaseEvent(event);
        // Emitted after the tree has handled the release, so click handlers see the updated
        // selection.
        if (event->button() == Qt::LeftButton)
            emit click();
    });
}

void KeyedItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    runHandler([&] {
        QTreeWidget::mouseDoubleClickEvent(event);
        // Emitted after the tree's own double-click handling, so handlers see its result.
        emit dblClick();
    });
}

void KeyedItemView::focusInEvent(QFocusEvent* event)
{
    runHandler([&] {
        QTreeWidget::focusInEvent(event);
        emit gotFocus();
    });
}

void KeyedItemView::focusOutEvent(QFocusEvent* event)
{
    runHandler([&] {
        QTreeWidget::focusOutEvent(event);
        emit lostFocus();
    });
}

} // namespace rv
