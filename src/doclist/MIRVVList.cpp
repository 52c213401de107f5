/*
 * Document-list control: a toolbar on top, a status line at the bottom, and a list view and a tree
 * view sharing the space between them. listView_ chooses which of the two views is shown. The
 * constructor builds and wires every part and starts a 20 ms selection poll timer. The host sets
 * the model through InitState or Mirv. While the views are being filled, the host brackets the
 * work with BeginTrans, which hides both views, and EndTrans, which recalculates the status, shows
 * the current view again and scrolls its selection into sight. Most steps run inside resumeNext,
 * so one failing step does not stop the ones after it.
 */
#include "doclist/MIRVVList.h"

#include "listitems/ListElement.h"
#include "listitems/ListImages.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"
#include "shared/DebugTrace.h"

#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {

// The selection timer ticks at this interval for as long as the control lives.
constexpr int kSelectionPollMs = 20;
// This is the interval of the drag timer, which the constructor creates but does not start.
constexpr int kDragHoldMs = 200;
// The gap the Title column leaves beside the Size column (300 twips).
constexpr int kTitleColumnGap = 20;

} // namespace

MIRVVList::MIRVVList(QWidget* parent) : QWidget(parent)
{
    // imageList3_ is shared by the toolbar, the list and the tree.
    imageList3_ = new ImageList(this);
    fillImageList3(*imageList3_);
    imageList1_ = new ImageList(this);
    fillImageList1(*imageList1_);

    tool_ = new ToolBar(this);
    tool_->setImageList(imageList3_);
    tool_->addButton(QStringLiteral("SwitchToListView"), QStringLiteral("Switch to list view"),
                     QStringLiteral("list"));
    tool_->addButton(QStringLiteral("SwitchToTreeView"), QStringLiteral("Switch to tree view"),
                     QStringLiteral("tree"));
    tool_->addSeparator(QStringLiteral("Separator01"));
    tool_->addButton(QStringLiteral("RemoveSelectedItem"), QStringLiteral("Remove item"),
                     QStringLiteral("di"));
    tool_->addButton(QStringLiteral("RemoveAllItems"), QStringLiteral("Remove all items"),
                     QStringLiteral("da"));
    tool_->addSeparator(QStringLiteral("Separator02"));
    tool_->addButton(QStringLiteral("DownloadItems"), QStringLiteral("Download item(s)"),
                     QStringLiteral("save"));
    tool_->addButton(QStringLiteral("PrintItems"), QStringLiteral("Print item(s)"),
                     QStringLiteral("print"));
    tool_->addButton(QStringLiteral("OpenDocument"), QStringLiteral("Open document"),
                     QStringLiteral("view"));
    tool_->addButton(QStringLiteral("SubmitToAgency"), QStringLiteral("Submit to Agency"),
                     QStringLiteral("rv"));
    // The list is the shown view at first, so only the way to the tree is offered.
    tool_->setButtonVisible(QStringLiteral("SwitchToListView"), false);
    connectHandler(tool_, &ToolBar::buttonClick, this, &MIRVVList::Tool_ButtonClick);

    theList_ = new KeyedListView(this);
    theList_->setImageList(imageList3_);
    theList_->addColumn(QStringLiteral("Title"), 200);
    // Wide enough for sizes up to hundreds of gigabytes at the list's font.
    theList_->addColumn(
        QStringLiteral("Size"),
        std::max(90, theList_->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000,000")) +
                         kTitleColumnGap),
        Qt::AlignRight);
    theList_->setTabKeyCaptured(true);
    // A document row's tooltip is made from its record when shown.
    theList_->setToolTipSource([](const KeyedListItem& row) {
        // Rows without a tag, or whose tag is not an IListElement, get no tooltip. For the rest,
        // each "|" becomes ", ", so "a|b" reads "a, b".
        const auto* record = dynamic_cast<const IListElement*>(row.tag().get());
        return record ? record->GetToolTip().replace(u'|', QLatin1String(", ")) : QString();
    });

    theTree_ = new KeyedTreeView(this);
    theTree_->setImageList(imageList3_);
    theTree_->setFont(QFont(QStringLiteral("Arial")));
    // The tooltip follows the pointer also while no button is held.
    theTree_->setMouseTracking(true);
    theTree_->viewport()->setMouseTracking(true);
    // The tree starts hidden because the list is the view shown first.
    theTree_->hide();

    status_ = new StatusLine(this);

    mnuTree_ = new PopupMenu(QStringLiteral("&Tree"), this);
    connectHandler(
        mnuTree_->addItem(QStringLiteral("mnuTreeExpandAll"), QStringLiteral("&Expand All")),
        &QAction::triggered, this, &MIRVVList::mnuTreeExpandAll_Click);
    connectHandler(
        mnuTree_->addItem(QStringLiteral("mnuTreeCollapseAll"), QStringLiteral("&Collapse All")),
        &QAction::triggered, this, &MIRVVList::mnuTreeCollapseAll_Click);
    mnuTree_->addSeparatorItem(QStringLiteral("mnuNull0"));
    connectHandler(mnuTree_->addItem(QStringLiteral("mnuTreeDisplayFullPath"),
                                     QStringLiteral("&Display full path ...")),
                   &QAction::triggered, this, &MIRVVList::mnuTreeDisplayFullPath_Click);

    timerSelection_ = new QTimer(this);
    timerSelection_->setInterval(kSelectionPollMs);
    connectHandler(timerSelection_, &QTimer::timeout, this, &MIRVVList::TimerSelection_Timer);
    // The timer keeps running until the destructor stops it.
    timerSelection_->start();
    timerDragDrop_ = new QTimer(this);
    timerDragDrop_->setInterval(kDragHoldMs);
    connectHandler(timerDragDrop_, &QTimer::timeout, this, &MIRVVList::TimerDragDrop_Timer);

    // Toolbar above, status line below, the shown view between them taking the rest; the
    // status line wraps onto a second line where the band is too narrow for it.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(tool_);
    stack->addWidget(theList_, 1);
    stack->addWidget(theTree_, 1);
    stack->addWidget(status_);

    // The views are connected only after every widget above exists. listView_ is then set to match
    // the list being the shown view.
    connectViews();
    listView_ = true;
    DebugTrace(QStringLiteral("MIRVVList was initialized"));
}

MIRVVList::~MIRVVList()
{
    // Both timers are stopped before the stored pointers are dropped and the views are cleared.
    resumeNext([&] { timerSelection_->stop(); });
    resumeNext([&] { timerDragDrop_->stop(); });
    hoveredNode_ = nullptr;
    lastListItem_ = nullptr;
    lastTreeNode_ = nullptr;
    sourceObj_ = nullptr;
    previousItem_ = nullptr;
    nextItem_ = nullptr;
    documentFrame_ = nullptr;
    resumeNext([&] { theTree_->clearNodes(); });
    resumeNext([&] { theList_->clearItems(); });
    domNode_ = XmlNode();
    DebugTrace(QStringLiteral("MIRVVList was unloaded"));
}

QObject* MIRVVList::Word()
{
    // "ActiveX component can't create object": there is no word processor to automate.
    raiseError(429);
}

// Setting a frame also shows the Open button. Only OpenButton with a zero value hides it again.
void MIRVVList::DocumentFrame(QObject* frame)
{
    documentFrame_ = frame;
    tool_->setButtonVisible(QStringLiteral("OpenDocument"), true);
}

void MIRVVList::SourceObj(QObject* host)
{
    sourceObj_ = host;
}

bool MIRVVList::EnsureFocused()
{
    // The result is the negation of what resumeNext returns. The shown view takes focus, and its
    // selection, if there is one, is scrolled into view.
    return !resumeNext([&] {
        if (listView_) {
            theList_->setFocus();
            if (KeyedListItem* item = theList_->selectedItem())
                theList_->ensureVisible(item);
        } else {
            theTree_->setFocus();
            if (KeyedTreeNode* node = theTree_->selectedNode())
                theTree_->ensureVisible(node);
        }
    });
}

void MIRVVList::InitState(const QVariant& Mirv, const QString& bone, const QString& who,
                          QObject* previousItem, QObject* nextItem)
{
    // A value that is neither an XmlNode nor an XmlDocument leaves domNode_ as it was. Mirv clears
    // it in that case instead.
    resumeNext([&] {
        if (Mirv.metaType() == QMetaType::fromType<XmlNode>())
            domNode_ = Mirv.value<XmlNode>();
        else if (Mirv.metaType() == QMetaType::fromType<XmlDocument>())
            domNode_ = Mirv.value<XmlDocument>().asNode();
    });
    bonePath_ = bone;
    user_ = who;
    previousItem_ = previousItem;
    nextItem_ = nextItem;
}

void MIRVVList::Mirv(const QVariant& node)
{
    std::optional<XmlDocument> document;
    // A null XmlNode, or a value of any other type, ends with domNode_ cleared and nothing else
    // done.
    if (node.metaType() == QMetaType::fromType<XmlNode>() && !node.value<XmlNode>().isNull())
        document = node.value<XmlNode>().ownerDocument();
    else if (node.metaType() == QMetaType::fromType<XmlDocument>())
        document = node.value<XmlDocument>();
    if (!document) {
        domNode_ = XmlNode();
        return;
    }
    // domNode_ becomes the document's root element, not the node that was passed in.
    resumeNext([&] { domNode_ = document->documentElement(); });
    resumeNext([&] {
        QObject* owner = objectFromVariant(getByName(container(), QStringLiteral("owner")));
        QObject* snapShot = objectFromVariant(getByName(owner, QStringLiteral("SnapShot")));
        // The selector's combos are initialized only when this control is the Ctoc of the owner's
        // SnapShot. Any other instance stops here.
        if (!snapShot || objectFromVariant(getByName(snapShot, QStringLiteral("Ctoc"))) != this)
            return;
        QObject* selector =
            objectFromVariant(getByName(container(), QStringLiteral("SelectorControl")));
        callByName(selector, QStringLiteral("InitCombos"), {QVariant::fromValue(domNode_)});
    });
}

void MIRVVList::setButtonsVisible(std::initializer_list<const char*> keys, int value)
{
    // Any nonzero value shows the buttons. Each key gets its own resumeNext, so a key that fails
    // does not stop the others.
    for (const char* key : keys)
        resumeNext([&] { tool_->setButtonVisible(QString::fromLatin1(key), value != 0); });
}

void MIRVVList::DownloadButton(int value)
{
    setButtonsVisible({"DownloadItems"}, value);
}

void MIRVVList::RemoveButtons(int value)
{
    // Separator01 is toggled together with the two remove buttons.
    setButtonsVisible({"RemoveSelectedItem", "RemoveAllItems", "Separator01"}, value);
}

void MIRVVList::PrintButton(int value)
{
    setButtonsVisible({"PrintItems"}, value);
}

void MIRVVList::SubmitButton(int value)
{
    setButtonsVisible({"SubmitToAgency"}, value);
}

void MIRVVList::OpenButton(int value)
{
    setButtonsVisible({"OpenDocument"}, value);
}

void MIRVVList::BeginTrans()
{
    resumeNext([&] { theList_->hide(); });
    resumeNext([&] { theTree_->hide(); });
}

void MIRVVList::EndTrans()
{
    // The status is recalculated first, before either view is shown again.
    resumeNext([&] { ToolbarHandler().CalculateStatusString(); });
    if (listView_) {
        resumeNext([&] { theList_->show(); });
        resumeNext([&] { theList_->viewport()->update(); });
        resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theList_->selectedItem()); });
        resumeNext([&] {
            if (KeyedListItem* item = theList_->selectedItem()) {
                theList_->ensureVisible(item);
                // The selected item is set again after being scrolled into view.
                theList_->setSelectedItem(item);
            }
        });
    } else {
        resumeNext([&] { theTree_->show(); });
        resumeNext([&] { theTree_->viewport()->update(); });
        resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theTree_->selectedNode()); });
        resumeNext([&] {
            if (KeyedTreeNode* node = theTree_->selectedNode()) {
                theTree_->ensureVisible(node);
                theTree_->setSelectedNode(node);
            }
        });
    }
}

void MIRVVList::Reset()
{
    resumeNext([&] { theList_->clearItems(); });
    resumeNext([&] { theTree_->clearNodes(); });
    resumeNext([&] { ToolbarHandler().CalculateStatusString(); });
}

// Unhiding shows only the current view and leaves the other one hidden.
void MIRVVList::HideViews(bool hide)
{
    if (hide) {
        theList_->hide();
        theTree_->hide();
    } else if (listView_) {
        theList_->show();
    } else {
        theTree_->show();
    }
}

KeyedCollection MIRVVList::ListKeys() const
{
    // Keys are compared case-sensitively, and each key is stored both as the item and as its key.
    KeyedCollection keys(Qt::CaseSensitive);
    for (int i = 0; i < theList_->itemCount(); ++i) {
        const QString key = theList_->itemByIndex(i)->key();
        keys.Add(key, key);
    }
    return keys;
}

// The list and tree selections both convert to QTreeWidgetItem. The result is null when the shown
// view has nothing selected.
QTreeWidgetItem* MIRVVList::shownSelection() const
{
    if (listView_)
        return theList_->selectedItem();
    return theTree_->selectedNode();
}

void MIRVVList::resizeEvent(QResizeEvent* event)
{
    runHandler([&] {
        QWidget::resizeEvent(event);
        // The views share one place between the toolbar and the status line (the layout).
        resumeNext([&] {
            // The Title column takes what remains of the control's width. For example, a width of
            // 500 and a Size column of 130 leave 500−130−20 = 350.
            theList_->setColumnWidth(0, width() - theList_->columnWidth(1) - kTitleColumnGap);
        });
    });
}

void MIRVVList::mousePressEvent(QMouseEvent* event)
{
    runHandler([&] {
        // modifier_ is true when Shift, Ctrl or Alt is held at the press. Other modifiers are
        // ignored.
        modifier_ = (event->modifiers() &
                     (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier;
        QWidget::mousePressEvent(event);
    });
}

} // namespace rv
