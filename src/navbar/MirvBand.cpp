/*
 * Builds one collapsible band of the bar: a coloured title bar with a caption, two arrow images
 * and two rules, over an optional selector and a list, all placed by hand in layoutChildren from
 * twips-based constants. Expand, ExpandFollowing and Collapse work with the owning MirvBar and the
 * neighbouring bands. Opening closes the owner's active band, and closing opens the next band,
 * skipping Life Cycle when nothing is selected here and a band follows it. The Life Cycle band
 * reloads its list on opening from the selection of the snapshot or revisions band. An event
 * filter on the title-bar children turns keys and clicks into arrow clicks, draws hover frames and
 * takes text drops.
 */
#include "MirvBand.h"

#include "MirvBar.h"
#include "SimpleSelector.h"
#include "doclist/MIRVVList.h"
#include "platform/automation/AutomationError.h"
#include "platform/xml/XPathLiteral.h"
#include "platform/xml/XmlDocument.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/PaintedIcon.h"
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

namespace rv {

namespace {

// Every design size below is in twips and is divided by this with integer division. So 375 gives
// 25 pixels, 60 gives 4, and 40 gives 2 (2.67 truncated).
constexpr int TwipsPerPixel = 15;
// The design's title bar (375 twips), kept as the least height at small fonts.
constexpr int DesignTitleHeight = 375 / TwipsPerPixel;
// Room above the caption and between the caption and the bottom rule (60 twips).
constexpr int TitleMargin = 60 / TwipsPerPixel;
// The gap between the selector and the list (40 twips).
constexpr int SelectorGap = 40 / TwipsPerPixel;
// Side in pixels of each arrow image; the arrow polygons are drawn inside this 16 by 16 box.
constexpr int ArrowSide = 16;
// Used both for the title bar's palette and for the band's own background fill in paintEvent.
const QColor BandColour(109, 93, 224);

// An arrow on the title bar: down for open, up for close.
QIcon arrow(bool down)
{
    return paintedIcon([down](QPainter& painter) {
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        // Down has its base at y 5 from x 3 to x 13 and its tip at (8, 11); up mirrors it, with
        // the base at y 11 and the tip at (8, 5).
        const QPolygonF shape = down ? QPolygonF({QPointF(3, 5), QPointF(13, 5), QPointF(8, 11)})
                                     : QPolygonF({QPointF(3, 11), QPointF(13, 11), QPointF(8, 5)});
        painter.drawPolygon(shape);
    });
}

QLabel* makeButton(QWidget* parent, bool down, const QString& tip)
{
    auto* image = new QLabel(parent);
    // The direction is kept as a property so that paintArrow can redraw the same arrow later at
    // another pixel ratio.
    image->setProperty("arrowDown", down);
    image->setFixedSize(ArrowSide, ArrowSide);
    image->setToolTip(tip);
    image->setAccessibleName(tip);
    // Mouse tracking delivers moves with no button pressed, which the event filter uses to draw
    // the hover frame.
    image->setMouseTracking(true);
    // Reachable from the keyboard, with a visible focus; Space or Enter clicks it.
    image->setFocusPolicy(Qt::TabFocus);
    image->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted white; }"));
    return image;
}

// The arrow drawn for the pixel ratio the image is shown at.
void paintArrow(QLabel* image)
{
    const QIcon icon = arrow(image->property("arrowDown").toBool());
    image->setPixmap(icon.pixmap(QSize(ArrowSide, ArrowSide), image->devicePixelRatioF()));
}

} // namespace

MirvBand::MirvBand(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Default size from the design, 3570 by 3600 twips, which is 238 by 240 pixels.
    resize(3570 / TwipsPerPixel, 3600 / TwipsPerPixel);

    // Only the title bar takes the band's colour; the list and the selector keep the
    // desktop's colours.
    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("TitleBar"));
    // The title bar fills its background so that the palette's Window colour is actually painted
    // behind the caption.
    titleBar_->setAutoFillBackground(true);
    QPalette colours = titleBar_->palette();
    colours.setColor(QPalette::Window, BandColour);
    colours.setColor(QPalette::WindowText, Qt::white);
    titleBar_->setPalette(colours);
    titleBar_->setMouseTracking(true);
    // Drops land on the title bar and are handled in the event filter, not by a dropEvent of the
    // band.
    titleBar_->setAcceptDrops(true);
    labCaption_ = new QLabel(QStringLiteral("Mirv Band"), titleBar_);
    labCaption_->setObjectName(QStringLiteral("labCaption"));
    labCaption_->setMouseTracking(true);
    imageOpen_ = makeButton(titleBar_, true, QStringLiteral("Click to open"));
    imageOpen_->setObjectName(QStringLiteral("ImageOpen"));
    imageClose_ = makeButton(titleBar_, false, QStringLiteral("Click to close"));
    imageClose_->setObjectName(QStringLiteral("ImageClose"));
    lineUp_ = new QFrame(titleBar_);
    lineUp_->setFrameShape(QFrame::HLine);
    lineBottom1_ = new QFrame(titleBar_);
    lineBottom1_->setFrameShape(QFrame::HLine);

    selector_ = new SimpleSelector(this);
    selector_->setObjectName(QStringLiteral("Selector"));
    selector_->setAutoFillBackground(true);
    // Both start hidden. Expanded reads the list's hidden state, so the band counts as closed
    // until open shows the list.
    selector_->hide();
    list_ = new MIRVVList(this);
    list_->setObjectName(QStringLiteral("MirvList"));
    list_->setAutoFillBackground(true);
    list_->hide();

    // These four objects share one filter. It turns key presses and left clicks on the arrows into
    // clicks, draws the hover frame, and routes drags and drops over the title bar and caption.
    for (QWidget* watched : {static_cast<QWidget*>(imageOpen_), static_cast<QWidget*>(imageClose_),
                             static_cast<QWidget*>(labCaption_), titleBar_})
        watched->installEventFilter(this);

    // The selector and the list keep each other in step; the selector's busy flag ends
    // the echo.
    connectHandler(list_, &MIRVVList::OnModuleSelected, this, [this](const QString& id) {
        // Only the owner's snapshot band passes list selections on to its selector; in any other
        // band, or without an owner, the selector is left alone.
        if (isOwnersSnapShot())
            selector_->SelectModule(id);
    });
    connectHandler(list_, &MIRVVList::OnDocumentSelected, this, [this](const QString& id) {
        if (isOwnersSnapShot())
            selector_->SelectDocument(id);
    });
    // Selector choices always reach the list, whatever band this is.
    connectHandler(selector_, &SimpleSelector::OnModuleSelected, list_, &MIRVVList::SelectModule);
    connectHandler(selector_, &SimpleSelector::OnDocumentSelected, list_,
                   &MIRVVList::SelectDocument);

    paintArrow(imageOpen_);
    paintArrow(imageClose_);
    // Starts closed, like a click on the close button without an owner.
    ImageClose_Click();
    // The first layout runs without an owner; later layouts follow resizes, font or style changes
    // and shows.
    layoutChildren();
}

MirvBand::~MirvBand()
{
    // Hands the list an empty value while the band's children still exist, before QObject deletes
    // them.
    resumeNext([&] { list_->Mirv(QVariant()); });
}

// For example, a caption 16 pixels high needs 16 + 3 * 4 = 28, which is more than the design's 25.
// A 10-pixel caption gives 22, so 25 is kept.
int MirvBand::titleHeight() const
{
    // Tall enough for the caption's descenders to clear the bottom rule at any font.
    return std::max(DesignTitleHeight, labCaption_->sizeHint().height() + 3 * TitleMargin);
}

QSize MirvBand::usableOpenSize() const
{
    // The caption's 8-pixel offset, plus its width, plus the 20 pixels kept at the right for the
    // arrow. For example, a caption 80 pixels wide needs 108.
    const int captionRoom =
        120 / TwipsPerPixel + labCaption_->sizeHint().width() + 300 / TwipsPerPixel;
    // The views' own minimum holds two or three rows; a few more make a list to work in.
    const QSize list = list_->minimumSizeHint() + QSize(0, 3 * list_->fontMetrics().lineSpacing());
    // The selector counts only when combos are on; the height then also adds its height plus the
    // 2-pixel gap.
    const QSize selector = combos_ ? selector_->minimumSizeHint() : QSize(0, 0);
    return {std::max({captionRoom, list.width(), selector.width()}),
            titleHeight() + (combos_ ? selector.height() + SelectorGap : 0) + list.height()};
}

QObject* MirvBand::ownerObject() const
{
    return owner_.data();
}

QObject* MirvBand::ctocObject() const
{
    return list_;
}

QObject* MirvBand::selectorObject() const
{
    return selector_;
}

QString MirvBand::caption() const
{
    return labCaption_->text();
}

void MirvBand::setCaption(const QString& caption)
{
    labCaption_->setText(caption);
    // Resizes the label to the new text at once; layoutChildren later cuts it to the room left of
    // the arrows.
    labCaption_->adjustSize();
}

bool MirvBand::Expanded() const
{
    // Uses isHidden rather than isVisible, so a band that is open inside a hidden window still
    // counts as expanded.
    return !list_->isHidden();
}

void MirvBand::setCombos(bool value)
{
    // Shown while the band is open; a closed band is only its title bar.
    selector_->setVisible(value && Expanded());
    combos_ = value;
    layoutChildren();
}

void MirvBand::EnableClick()
{
    // Shows only the arrow that fits the current state: open for a closed band, close for an open
    // one.
    const bool open = Expanded();
    imageOpen_->setVisible(!open);
    imageClose_->setVisible(open);
}

void MirvBand::DisableClick()
{
    imageOpen_->hide();
    imageClose_->hide();
}

void MirvBand::SetOwner(MirvBar* bar)
{
    owner_ = bar;
}

void MirvBand::ReleaseLinks()
{
    // After this, the band no longer reaches its owner or neighbours. Open skips the owner steps,
    // and Collapse opens no next band.
    previous_ = nullptr;
    next_ = nullptr;
    owner_ = nullptr;
}

void MirvBand::fitOpenState(bool open)
{
    // A closed band is its title bar. The open band takes whatever the bar's layout gives
    // it (the bar less the other title bars) and fixes no minimum of its own beyond the
    // title bar, so the page can always get shorter.
    if (open) {
        // The minimum is the title bar, so the layout may shrink the band to just that. The
        // maximum is lifted because a closed band's setFixedHeight fixed both limits.
        setMinimumHeight(titleHeight());
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(titleHeight());
    }
    if (auto* stack =
            qobject_cast<QBoxLayout*>(parentWidget() ? parentWidget()->layout() : nullptr)) {
        // Stretch 1 gives the open band all the spare height of the stack, while closed bands at 0
        // keep their fixed title height. activate applies this at once.
        stack->setStretchFactor(this, open ? 1 : 0);
        stack->activate();
    }
}

void MirvBand::FitToBar()
{
    // Without an owner the band's height limits are left as they are.
    resumeNext([&] {
        if (owner_)
            fitOpenState(Expanded());
    });
}

void MirvBand::DefinePreviousElement(ILinkedListItem* element)
{
    // dynamic_cast gives null for an element that is not a MirvBand, which ends the chain of bands
    // at that point.
    previous_ = dynamic_cast<MirvBand*>(element);
}

void MirvBand::DefineNextElement(ILinkedListItem* element)
{
    next_ = dynamic_cast<MirvBand*>(element);
}

qint32 MirvBand::hwnd()
{
    // effectiveWinId gives the native window of this widget or, if it has none, of its nearest
    // native ancestor.
    return static_cast<qint32>(effectiveWinId());
}

bool MirvBand::isOwnersSnapShot() const
{
    // False without an owner, so a released band never mirrors its list into the selector.
    if (!owner_)
        return false;
    bool answer = false;
    resumeNext([&] { answer = owner_->SnapShot() == this; });
    return answer;
}

void MirvBand::RememberPreviousBand()
{
    // Records the owner's active band before this band opens or closes; Expand later takes it as
    // the band whose selection Life Cycle follows.
    if (owner_)
        owner_->setPreviousBand(owner_->ActiveBand());
}

void MirvBand::ClearHighlight()
{
    // NoFrame is the unhighlighted state, which highlighted reads back.
    imageOpen_->setFrameShape(QFrame::NoFrame);
    imageClose_->setFrameShape(QFrame::NoFrame);
}

bool MirvBand::highlighted(const QLabel* image)
{
    return image->frameShape() != QFrame::NoFrame;
}

void MirvBand::ImageOpen_Click()
{
    RememberPreviousBand();
    Expand(false);
}

void MirvBand::ImageClose_Click()
{
    RememberPreviousBand();
    Collapse(false);
}

void MirvBand::reloadLifeCycle(MirvBand* source)
{
    // The list is always emptied first, so every early return below leaves it empty.
    list_->ClearAll();
    QString path;
    // Reached only from open with an owner. Only the snapshot or revisions band can supply a
    // selection to follow; any other source, or none, leaves the path empty.
    if (source) {
        if (source == owner_->SnapShot())
            path = owner_->SnapShot()->Ctoc()->XPathOfSelectedItem();
        else if (source == owner_->revisions())
            path = owner_->revisions()->Ctoc()->XPathOfSelectedItem();
    }
    if (path.isEmpty())
        return;
    // A selected path without "leaf" is handed to the list as it is, with the first-node flag set.
    if (!path.contains(QStringLiteral("leaf"))) {
        list_->setFirstNodeFlag(true);
        list_->Append(path);
        return;
    }
    const XmlNode model = list_->DomNode();
    // A document missing from the lifecycle leaves the list empty.
    const XmlNode selected = model.selectSingleNode(path);
    if (selected.isNull())
        return;
    // The selected leaf's id picks that document's leaf in the lifecycle part. For example, id x1
    // selects the lifecycle leaf whose id attribute equals x1, with the id passed through
    // xpathLiteral.
    const QString id = selected.attributeText(QStringLiteral("id"));
    const XmlNode version = model.selectSingleNode(QStringLiteral("/mirv/lifecycle//leaf[@id = ") +
                                                   xpathLiteral(id) + u']');
    if (version.isNull())
        return;
    list_->setFirstNodeFlag(true);
    // Without a thread the document is its own only version.
    if (!version.attribute(QStringLiteral("thread"))) {
        list_->Append(QVariant::fromValue(version));
        return;
    }
    // Every lifecycle leaf sharing the thread value is appended as one node list, in the order
    // selectNodes returns them.
    const QString thread = version.attributeText(QStringLiteral("thread"));
    list_->Append(QVariant::fromValue(model.selectNodes(
        QStringLiteral("/mirv/lifecycle//leaf[@thread = ") + xpathLiteral(thread) + u']')));
}

// The owner's previous band is the source Life Cycle follows; without an owner there is none.
void MirvBand::Expand(bool fromSibling)
{
    open(fromSibling, owner_ ? owner_->PreviousBand() : nullptr);
}

// Opens with an explicit source, and with fromSibling false, so the owner's active band is closed.
void MirvBand::ExpandFollowing(MirvBand* source)
{
    open(false, source);
}

void MirvBand::open(bool fromSibling, MirvBand* lifeCycleSource)
{
    // An open band does nothing, so a repeated click neither reloads the list nor closes another
    // band.
    if (Expanded())
        return;
    imageClose_->show();
    imageOpen_->hide();
    // Only the owner's Life Cycle band reloads its list, from the source band's selection.
    if (owner_ && owner_->LifeCycle() == this) {
        reloadLifeCycle(lifeCycleSource);
        // Emptying the list counted no items; the versions just listed are counted now.
        resumeNext([&] { list_->CalculateStatusString(); });
    }
    if (owner_) {
        fitOpenState(true);
        // fromSibling is true when a closing band opens this one; that band is already closing.
        // Collapse(true) keeps the active band from opening its own next band in turn.
        if (MirvBand* active = owner_->ActiveBand(); active && !fromSibling)
            active->Collapse(true);
        // The owner is told only after the previous band has closed.
        owner_->OnBandActivated(this);
    }
    list_->show();
    // The selector follows the combos setting only while the band is open.
    selector_->setVisible(combos_);
    layoutChildren();
    ClearHighlight();
    list_->EnsureFocused();
}

void MirvBand::Collapse(bool fromSibling)
{
    imageClose_->hide();
    imageOpen_->show();
    list_->hide();
    selector_->hide();
    // The band shrinks to its title bar and gives up its stretch.
    fitOpenState(false);
    // With fromSibling true, another band's opening closed this one, so no next band is opened
    // here, which keeps the two calls from chaining.
    if (next_ && !fromSibling) {
        // Life Cycle is skipped when there is nothing selected here to follow.
        const bool skip = owner_ && next_ == owner_->LifeCycle() &&
                          list_->XPathOfSelectedItem().isEmpty() && next_->NextBand();
        // For example, with bands A, Life Cycle and C, closing A with nothing selected opens C,
        // while a selection opens Life Cycle. If Life Cycle is the last band, it opens even with
        // nothing selected.
        MirvBand* target = skip ? next_->NextBand() : next_.data();
        // Expand(true) keeps the target from closing the active band, which is this one and is
        // already closed.
        target->Expand(true);
    }
    ClearHighlight();
}

// 1 means a copy drop is accepted and 0 that it is refused; the event filter reads this for
// DragEnter and DragMove.
int MirvBand::TitleBar_OLEDragOver() const
{
    return allowDrop_ ? 1 : 0;
}

void MirvBand::TitleBar_OLEDragDrop(const QMimeData& data)
{
    if (!allowDrop_ || !data.hasText())
        return;
    // The dropped text is appended, then the list's RemoveEmptyFolders and EndTrans run in that
    // order.
    list_->Append(data.text());
    list_->RemoveEmptyFolders();
    list_->EndTrans();
}

// Returns true only for an arrow, so keys and clicks on the caption and title bar go on as usual.
bool MirvBand::clickArrow(const QObject* watched)
{
    if (watched == imageOpen_)
        ImageOpen_Click();
    else if (watched == imageClose_)
        ImageClose_Click();
    else
        return false;
    return true;
}

bool MirvBand::eventFilter(QObject* watched, QEvent* event)
{
    return runHandler(true, [&] {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Space, Return and keypad Enter on a focused arrow click it and consume the event.
            if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
                clickArrow(watched))
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
            // Only the left button clicks an arrow.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && clickArrow(watched))
                return true;
            break;
        case QEvent::MouseMove:
            if (watched == imageOpen_ || watched == imageClose_) {
                // The box frame is the hover highlight.
                static_cast<QLabel*>(watched)->setFrameShape(QFrame::Box);
                return true; // not on to the title bar, which would clear the frame
            }
            // Moving over the caption or title bar clears both frames, so leaving an arrow that
            // way removes its highlight.
            ClearHighlight();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Only the title bar and caption take drags; drag events on the arrows go on as usual.
            if (watched != titleBar_ && watched != labCaption_)
                break;
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (TitleBar_OLEDragOver() == 1) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true even when the drag is refused stops the event going any further.
            return true;
        }
        case QEvent::Drop: {
            if (watched != titleBar_ && watched != labCaption_)
                break;
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop is accepted as a copy either way; TitleBar_OLEDragDrop itself ignores it
            // when drops are off or it carries no text.
            TitleBar_OLEDragDrop(*drop->mimeData());
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    });
}

// Movement over the band's own area, outside the filtered children, also clears the arrow frames.
void MirvBand::mouseMoveEvent(QMouseEvent* event)
{
    runHandler([&] {
        ClearHighlight();
        QWidget::mouseMoveEvent(event);
    });
}

void MirvBand::resizeEvent(QResizeEvent* event)
{
    runHandler([&] {
        QWidget::resizeEvent(event);
        resumeNext([&] { layoutChildren(); });
    });
}

void MirvBand::layoutChildren()
{
    const int w = width();
    const int t = titleHeight();
    titleBar_->setGeometry(0, 0, w, t);
    // The bottom rule sits one margin above the title's bottom. With t at 25 it is at y 21, and
    // the caption and arrows are centred in the 21 pixels above it.
    const int rule = t - TitleMargin;
    const QSize caption = labCaption_->sizeHint();
    // The caption starts 8 pixels in and is cut to the width left of the 20-pixel arrow area,
    // never below 0. With w at 238 it may be up to 210 wide.
    labCaption_->setGeometry(
        120 / TwipsPerPixel, (rule - caption.height()) / 2,
        std::max(0, std::min(caption.width(), w - 300 / TwipsPerPixel - 120 / TwipsPerPixel)),
        caption.height());
    for (QLabel* image : {imageOpen_, imageClose_})
        image->move(w - 300 / TwipsPerPixel, (rule - ArrowSide) / 2);
    lineUp_->setGeometry(0, 0, w, 1);
    lineBottom1_->setGeometry(0, rule, w, 1);
    const int selectorHeight = selector_->sizeHint().height();
    // The selector is placed even while hidden, so showing it needs no new layout.
    selector_->setGeometry(0, t, w, selectorHeight);
    const int above = combos_ ? selectorHeight + SelectorGap : 0;
    // The list fills what is left below the title and, with combos on, below the selector and the
    // gap. A closed band at title height gives it 0.
    list_->setGeometry(0, t + above, w, std::max(0, height() - t - above));
}

void MirvBand::paintEvent(QPaintEvent* event)
{
    runHandler([&] {
        QPainter painter(this);
        // The whole band is filled with the band colour before its children paint; the list and
        // selector fill their own backgrounds.
        painter.fillRect(rect(), BandColour);
        QWidget::paintEvent(event);
    });
}

void MirvBand::changeEvent(QEvent* event)
{
    runHandler([&] {
        QWidget::changeEvent(event);
        // A new font or style changes titleHeight, so the height limits and the layout are both
        // redone.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            resumeNext([&] { fitOpenState(Expanded()); });
            resumeNext([&] { layoutChildren(); });
        }
    });
}

void MirvBand::showEvent(QShowEvent* event)
{
    runHandler([&] {
        QWidget::showEvent(event);
        // The screen's pixel ratio is known once shown.
        paintArrow(imageOpen_);
        paintArrow(imageClose_);
        // Once shown, the layout is redone as well as the arrows.
        resumeNext([&] { layoutChildren(); });
    });
}

} // namespace rv
