#include "MirvBand.h"

#include "MirvBar.h"
#include "SimpleSelector.h"
#include "doclist/MIRVVList.h"
#include "platform/AutomationError.h"
#include "platform/XPathLiteral.h"
#include "platform/XmlDocument.h"

#include <QDragMoveEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace rv {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int TitleHeight = 375;
constexpr int SelectorHeight = 960;
const QColor BandColour(109, 93, 224);

// A 16 by 16 arrow: down for open, up for close.
QPixmap arrow(bool down)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    const QPolygon shape = down ? QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 11)})
                                : QPolygon({QPoint(3, 11), QPoint(13, 11), QPoint(8, 5)});
    painter.drawPolygon(shape);
    return pixmap;
}

QLabel* makeButton(QWidget* parent, bool down, const QString& tip)
{
    auto* image = new QLabel(parent);
    image->setPixmap(arrow(down));
    image->setFixedSize(240 / TwipsPerPixel, 240 / TwipsPerPixel);
    image->setToolTip(tip);
    image->setMouseTracking(true);
    return image;
}

} // namespace

MirvBand::MirvBand(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BandColour);
    setPalette(colours);
    resize(3570 / TwipsPerPixel, 3600 / TwipsPerPixel);

    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("TitleBar"));
    titleBar_->setAutoFillBackground(true);
    titleBar_->setPalette(colours);
    titleBar_->setMouseTracking(true);
    titleBar_->setAcceptDrops(true);
    titleBar_->setGeometry(0, 0, width(), TitleHeight / TwipsPerPixel);
    labCaption_ = new QLabel(QStringLiteral("Mirv Band"), titleBar_);
    labCaption_->setObjectName(QStringLiteral("labCaption"));
    labCaption_->move(120 / TwipsPerPixel, 60 / TwipsPerPixel);
    labCaption_->setMouseTracking(true);
    QPalette captionColours = labCaption_->palette();
    captionColours.setColor(QPalette::WindowText, Qt::white);
    labCaption_->setPalette(captionColours);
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
    selector_->setGeometry(0, TitleHeight / TwipsPerPixel, width(), SelectorHeight / TwipsPerPixel);
    selector_->hide();
    list_ = new MIRVVList(this);
    list_->setObjectName(QStringLiteral("MirvList"));
    list_->setGeometry(0, 1425 / TwipsPerPixel, width(), 2175 / TwipsPerPixel);
    list_->hide();

    for (QWidget* watched : {static_cast<QWidget*>(imageOpen_), static_cast<QWidget*>(imageClose_),
                             static_cast<QWidget*>(labCaption_), titleBar_})
        watched->installEventFilter(this);

    // The selector and the list keep each other in step; the selector's busy flag ends
    // the echo.
    connect(list_, &MIRVVList::OnModuleSelected, this, [this](const QString& id) {
        if (isOwnersSnapShot())
            selector_->SelectModule(id);
    });
    connect(list_, &MIRVVList::OnDocumentSelected, this, [this](const QString& id) {
        if (isOwnersSnapShot())
            selector_->SelectDocument(id);
    });
    connect(selector_, &SimpleSelector::OnModuleSelected, list_, &MIRVVList::SelectModule);
    connect(selector_, &SimpleSelector::OnDocumentSelected, list_, &MIRVVList::SelectDocument);

    // Starts closed, like a click on the close button without an owner.
    ImageClose_Click();
    layoutChildren();
}

MirvBand::~MirvBand()
{
    resumeNext([&] { list_->Mirv(QVariant()); });
}

int MirvBand::titleHeightTwips()
{
    return TitleHeight;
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
    labCaption_->adjustSize();
}

bool MirvBand::Expanded() const
{
    return !list_->isHidden();
}

void MirvBand::setCombos(bool value)
{
    selector_->setVisible(value);
    combos_ = value;
    layoutChildren();
}

void MirvBand::EnableClick()
{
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
    previous_ = nullptr;
    next_ = nullptr;
    owner_ = nullptr;
}

void MirvBand::setHeightTwips(int twips)
{
    setFixedHeight(std::max(0, twips / TwipsPerPixel));
}

void MirvBand::FitToBar()
{
    resumeNext([&] {
        if (owner_)
            setHeightTwips(owner_->BarHeight() - (owner_->BandsCount() - 1) * TitleHeight);
    });
}

void MirvBand::DefinePreviousElement(ILinkedListItem* element)
{
    previous_ = dynamic_cast<MirvBand*>(element);
}

void MirvBand::DefineNextElement(ILinkedListItem* element)
{
    next_ = dynamic_cast<MirvBand*>(element);
}

qint32 MirvBand::hwnd()
{
    return static_cast<qint32>(effectiveWinId());
}

bool MirvBand::isOwnersSnapShot() const
{
    if (!owner_)
        return false;
    bool answer = false;
    resumeNext([&] { answer = owner_->SnapShot() == this; });
    return answer;
}

void MirvBand::RememberPreviousBand()
{
    if (owner_)
        owner_->setPreviousBand(owner_->ActiveBand());
}

void MirvBand::ClearHighlight()
{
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

void MirvBand::reloadLifeCycle()
{
    list_->ClearAll();
    QString path;
    if (MirvBand* previous = owner_->PreviousBand()) {
        if (previous == owner_->SnapShot())
            path = owner_->SnapShot()->Ctoc()->XPathOfSelectedItem();
        else if (previous == owner_->revisions())
            path = owner_->revisions()->Ctoc()->XPathOfSelectedItem();
    }
    if (path.isEmpty())
        return;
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
    const QString thread = version.attributeText(QStringLiteral("thread"));
    list_->Append(QVariant::fromValue(model.selectNodes(
        QStringLiteral("/mirv/lifecycle//leaf[@thread = ") + xpathLiteral(thread) + u']')));
}

void MirvBand::Expand(bool fromSibling)
{
    if (Expanded())
        return;
    imageClose_->show();
    imageOpen_->hide();
    if (owner_ && owner_->LifeCycle() == this)
        reloadLifeCycle();
    if (owner_) {
        setHeightTwips(owner_->BarHeight() - (owner_->BandsCount() - 1) * TitleHeight);
        if (MirvBand* active = owner_->ActiveBand(); active && !fromSibling)
            active->Collapse(true);
        owner_->OnBandActivated(this);
    }
    list_->show();
    layoutChildren();
    ClearHighlight();
    list_->EnsureFocused();
}

void MirvBand::Collapse(bool fromSibling)
{
    imageClose_->hide();
    imageOpen_->show();
    list_->hide();
    setHeightTwips(TitleHeight);
    if (next_ && !fromSibling) {
        // Life Cycle is skipped when there is nothing selected here to follow.
        const bool skip = owner_ && next_ == owner_->LifeCycle() &&
                          list_->XPathOfSelectedItem().isEmpty() && next_->NextBand();
        MirvBand* target = skip ? next_->NextBand() : next_.data();
        target->Expand(true);
    }
    ClearHighlight();
}

int MirvBand::TitleBar_OLEDragOver() const
{
    return allowDrop_ ? 1 : 0;
}

void MirvBand::TitleBar_OLEDragDrop(const QMimeData& data)
{
    if (!allowDrop_ || !data.hasText())
        return;
    list_->Append(data.text());
    list_->RemoveEmptyFolders();
    list_->EndTrans();
}

bool MirvBand::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (watched == imageOpen_) {
            ImageOpen_Click();
            return true;
        }
        if (watched == imageClose_) {
            ImageClose_Click();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == imageOpen_ || watched == imageClose_) {
            static_cast<QLabel*>(watched)->setFrameShape(QFrame::Box);
            return true; // not on to the title bar, which would clear the frame
        }
        ClearHighlight();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (watched != titleBar_ && watched != labCaption_)
            break;
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (TitleBar_OLEDragOver() == 1) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        if (watched != titleBar_ && watched != labCaption_)
            break;
        auto* drop = static_cast<QDropEvent*>(event);
        TitleBar_OLEDragDrop(*drop->mimeData());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MirvBand::mouseMoveEvent(QMouseEvent* event)
{
    ClearHighlight();
    QWidget::mouseMoveEvent(event);
}

void MirvBand::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resumeNext([&] { layoutChildren(); });
}

void MirvBand::layoutChildren()
{
    const int w = width();
    const int t = TitleHeight / TwipsPerPixel;
    titleBar_->setGeometry(0, 0, w, t);
    imageOpen_->move(w - 300 / TwipsPerPixel, 60 / TwipsPerPixel);
    imageClose_->move(w - 300 / TwipsPerPixel, 60 / TwipsPerPixel);
    lineUp_->setGeometry(0, 0, w, 1);
    lineBottom1_->setGeometry(0, t - 60 / TwipsPerPixel, w, 1);
    selector_->setGeometry(0, t, w, SelectorHeight / TwipsPerPixel);
    const int above = combos_ ? (SelectorHeight + 40) / TwipsPerPixel : 0;
    list_->setGeometry(0, t + above, w, std::max(0, height() - t - above));
}

} // namespace rv
