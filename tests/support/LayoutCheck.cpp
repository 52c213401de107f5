/*
 * Checks a window's widget tree for layout defects and saves a picture of the window. checkLayout
 * shows the window, lets posted events run so its layouts settle, and saves the picture. It then
 * reports, as text, a window larger than its screen, children smaller than their layout minimum,
 * children outside their parent, overlapping siblings, and tool bars that hide buttons. The walk
 * does not descend into Qt's composite controls. forEachLayoutFont runs a body under 9- and
 * 11-point application fonts and then restores the previous font.
 */
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

namespace rv::testing {
namespace {

// Controls drawn and arranged by Qt itself: their children are their own business.
bool isComposite(const QWidget& widget)
{
    return qobject_cast<const QAbstractScrollArea*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QToolBar*>(&widget) ||
           qobject_cast<const QTabBar*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QProgressBar*>(&widget);
}

// Tips float above the controls by design; where they may go is checked by their owners.
bool floatsAbove(const QWidget& widget)
{
    // inherits matches by meta-object class name, so the namespaced name "rv::WarningTip" must be
    // written in full.
    return widget.inherits("rv::WarningTip") || widget.inherits("QSizeGrip") ||
           widget.inherits("QRubberBand") || widget.inherits("QFocusFrame");
}

bool isRule(const QWidget& widget)
{
    const auto* frame = qobject_cast<const QFrame*>(&widget);
    // Line frames are exempt from the minimum-size check in checkChildren.
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

QString describe(const QWidget& widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        text = box->title();
    // The result is the class name, then the object name, then up to 40 characters of text in
    // quotes. It is prefixed by ancestors below the window, each given by object name or else
    // class: for example, buttons/QPushButton ok "OK".
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += u' ' + widget.objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text.left(40) + u'"';
    QStringList path;
    for (const QWidget* up = widget.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        path.prepend(up->objectName().isEmpty() ? QString::fromLatin1(up->metaObject()->className())
                                                : up->objectName());
    return path.isEmpty() ? name : path.join(u'/') + u'/' + name;
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The smallest size a layout would give the widget, the way Qt's layouts reckon it.
QSize smallestUsableSize(const QWidget& widget)
{
    const QSizePolicy policy = widget.sizePolicy();
    const QSize hint = widget.sizeHint();
    const QSize minimumHint = widget.minimumSizeHint();
    QSize smallest(0, 0);
    // An Ignored policy gives 0. A policy that can shrink uses the minimum hint; otherwise the
    // larger of the hint and the minimum hint is used. For example, with a hint of 80 and a
    // minimum hint of 30, Preferred gives 30 and Fixed gives 80.
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        smallest.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag
                              ? minimumHint.width()
                              : qMax(hint.width(), minimumHint.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        smallest.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag
                               ? minimumHint.height()
                               : qMax(hint.height(), minimumHint.height()));
    smallest = smallest.boundedTo(widget.maximumSize());
    // An explicit minimum width or height overrides the reckoning, even above the maximum.
    if (widget.minimumWidth() > 0)
        smallest.setWidth(widget.minimumWidth());
    if (widget.minimumHeight() > 0)
        smallest.setHeight(widget.minimumHeight());
    // Invalid hints of -1 are clamped to 0 here.
    return smallest.expandedTo(QSize(0, 0));
}

// The least height at the widget's present width, for text that wraps.
int smallestHeightAtWidth(const QWidget& widget)
{
    const QSize smallest = smallestUsableSize(widget);
    if (!widget.hasHeightForWidth() || widget.sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
        return smallest.height();
    // A wrapping label at its present width may need more height than its minimum hint.
    return qMax(smallest.height(), widget.heightForWidth(widget.width()));
}

void checkToolBar(const QToolBar& bar, QStringList& defects)
{
    // The extension button appears when some buttons no longer fit.
    for (const QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->inherits("QToolBarExtension") && child->isVisible())
            defects << describe(bar) + QStringLiteral(" hides buttons behind its extension");
    }
}

void checkChildren(const QWidget& parent, QStringList& defects)
{
    QList<const QWidget*> shown;
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Separate windows, such as tips and dialogs, and hidden children are skipped.
        if (child->isWindow() || !child->isVisible())
            continue;
        shown << child;
        const QRect geometry = child->geometry();
        if (!floatsAbove(*child) && !isRule(*child)) {
            // The width is checked against the smallest usable width, and the height against the
            // height needed at the child's present width.
            const QSize smallest(smallestUsableSize(*child).width(), smallestHeightAtWidth(*child));
            if (geometry.width() < smallest.width() || geometry.height() < smallest.height())
                defects << describe(*child) + QStringLiteral(" is ") + sizeText(geometry.size()) +
                               QStringLiteral(", smaller than its minimum ") + sizeText(smallest);
        }
        // An empty child is still size-checked and kept in the shown list, but an empty rectangle
        // intersects nothing, and the child is neither placed nor descended into.
        if (geometry.isEmpty())
            continue; // nothing of it shows
        // contains requires the whole child to lie within the parent; touching the edge is fine,
        // but going one pixel past it is not.
        if (!parent.rect().contains(geometry))
            defects << describe(*child) + QStringLiteral(" lies partly outside ") +
                           (parent.isWindow() ? QStringLiteral("its window")
                                              : QStringLiteral("its parent"));
        if (const auto* bar = qobject_cast<const QToolBar*>(child))
            checkToolBar(*bar, defects);
        if (!isComposite(*child))
            checkChildren(*child, defects);
    }
    // Each pair of shown siblings is compared once, because j starts after i. Floating tips are
    // left out of these comparisons on either side.
    for (int i = 0; i < shown.size(); ++i) {
        if (floatsAbove(*shown[i]))
            continue;
        for (int j = i + 1; j < shown.size(); ++j) {
            if (!floatsAbove(*shown[j]) && shown[i]->geometry().intersects(shown[j]->geometry()))
                defects << describe(*shown[i]) + QStringLiteral(" overlaps ") + describe(*shown[j]);
        }
    }
}

} // namespace

QStringList layoutDefects(const QWidget& window)
{
    QStringList defects;
    // A window with no screen skips the screen checks but still has its children checked.
    if (const QScreen* screen = window.screen()) {
        const QSize room = screen->availableGeometry().size();
        if (window.width() > room.width() || window.height() > room.height())
            defects << describe(window) + QStringLiteral(" is ") + sizeText(window.size()) +
                           QStringLiteral(", larger than its screen ") + sizeText(room);
        const QSize smallest = smallestUsableSize(window);
        if (smallest.width() > room.width() || smallest.height() > room.height())
            defects << describe(window) + QStringLiteral(" cannot get smaller than ") +
                           sizeText(smallest) + QStringLiteral(", more than its screen");
    }
    checkChildren(window, defects);
    return defects;
}

QString saveLayoutShot(QWidget& window, const QString& name)
{
    const QString folder = QStringLiteral(RV_LAYOUT_SHOTS_DIR);
    QDir().mkpath(folder);
    // Tips floating above the window are drawn where they float, so the picture shows what
    // the user sees.
    QPixmap picture = window.grab();
    // Tips are separate top-level windows with global positions, so the window's global origin is
    // subtracted to place them.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QRect canvas(QPoint(0, 0), window.size());
    QList<QWidget*> tips;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible() && child->windowType() == Qt::ToolTip) {
            tips << child;
            // The canvas grows to cover every tip, possibly to negative coordinates.
            canvas |= QRect(child->pos() - origin, child->size());
        }
    }
    if (!tips.isEmpty()) {
        // The size is scaled by the device pixel ratio so that high-DPI pictures stay sharp.
        QPixmap whole(canvas.size() * picture.devicePixelRatio());
        whole.setDevicePixelRatio(picture.devicePixelRatio());
        whole.fill(Qt::darkGray);
        QPainter painter(&whole);
        // Drawing at the negated top-left keeps the window in place when a tip extends the canvas
        // up or left: a tip at (-20,-10) puts the window at (20,10).
        painter.drawPixmap(-canvas.topLeft(), picture);
        for (QWidget* tip : tips)
            painter.drawPixmap(tip->pos() - origin - canvas.topLeft(), tip->grab());
        painter.end();
        picture = whole;
    }
    QString file =
        QStringLiteral("%1/%2-%3pt").arg(folder, name).arg(QApplication::font().pointSize());
    if (picture.devicePixelRatio() > 1.0)
        file += QStringLiteral("@%1x").arg(picture.devicePixelRatio());
    file += QStringLiteral(".png");
    picture.save(file);
    return file;
}

void settleLayouts()
{
    // Running several rounds lets events posted while one round is handled, such as relayouts, be
    // handled in the next.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

QStringList checkLayout(QWidget& window, const QString& name)
{
    window.show();
    settleLayouts();
    saveLayoutShot(window, name);
    return layoutDefects(window);
}

void forEachLayoutFont(const std::function<void(int points)>& body)
{
    const QFont before = QApplication::font();
    for (const int points : {9, 11}) {
        QFont font = before;
        font.setPointSize(points);
        QApplication::setFont(font);
        body(points);
    }
    // The original font comes back after both sizes have run.
    QApplication::setFont(before);
}

} // namespace rv::testing
