/*
 * Builds the navigation bar's bands on first access from a fixed table, links each new band into a
 * ring with the first and last existing bands, and stacks them top-down above a layout stretch.
 * InitProperties must run first: it creates the band collection that CreateBand and SourceObject
 * need, creates the bands, starts the 200 ms timer and opens Snap Shot. MirvNode then hands the
 * model to every list, and SourceObject hands them the host. While the bar runs, the timer keeps
 * the Life Cycle band's click in step with the active band and its selection, and Ctrl+digit keys
 * open bands. Dispose stops the timer, breaks every band's links and forgets all bands.
 */
#include "MirvBar.h"

#include "doclist/MIRVVList.h"
#include "frmFavorites.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/xml/XmlDocument.h"
#include "shared/MessageHandler.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

namespace {

// Used by BarHeight to turn pixels into twips; for example, 400 pixels give 6000 twips.
constexpr int TwipsPerPixel = 15;

// Takes a document's root node or the node itself; any other type, an empty variant included,
// yields a null node, which callers pass on without checking.
XmlNode modelNode(const QVariant& node)
{
    if (node.metaType() == QMetaType::fromType<XmlDocument>())
        return node.value<XmlDocument>().asNode();
    if (node.metaType() == QMetaType::fromType<XmlNode>())
        return node.value<XmlNode>();
    return {};
}

// One row of the band table.
struct BandRow {
    const char* key;
    const char* caption;
    bool allowDrop;
    bool combos;
    bool treeView;
    // Values handed as they stand to the list's PrintButton, DownloadButton, RemoveButtons,
    // OpenButton and SubmitButton.
    int print, download, remove, open, submit;
    const char* traced; // the getter's name in the trace lines, or null
};

// Indexes BandTable directly, so the order of these names must match the order of the table's
// rows.
enum BandIndex {
    SnapShotRow,
    LifeCycleRow,
    RevisionsRow,
    DownloadListRow,
    PrintListRow,
    SelectedListRow,
    SearchListRow
};

// The bands in creation order: key, caption, drop permission, selector shown, tree view at
// start, then the list's print, download, remove, open and submit buttons.
constexpr BandRow BandTable[] = {
    {"SnapShot", "Snap Shot", false, true, true, 0, 0, 0, 1, 0, nullptr},
    {"LifeCycle", "Life Cycle", false, false, true, 0, 0, 0, 1, 0, nullptr},
    {"Revisions", "Revisions", false, false, true, 0, 0, 0, 1, 0, "revisions"},
    {"DownloadList", "Download List", true, false, false, 0, 1, 1, 1, 0, "DownloadList"},
    {"PrintList", "Printing List", true, false, false, 1, 0, 1, 1, 0, "PrintList"},
    {"SelectedList", "Subset to Submit", true, false, false, 0, 0, 1, 1, 1, "SelectedList"},
    {"SearchList", "Search Results", false, false, false, 1, 1, 0, 1, 0, "SearchList"},
};

} // namespace

MirvBar::MirvBar(QWidget* parent) : QWidget(parent)
{
    // Keys pressed in the bands reach the bar on their way up; the bar itself is no tab
    // stop, as it has nothing to show a focus on.
    setFocusPolicy(Qt::NoFocus);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch stays the last layout item; CreateBand inserts each band at count() - 1, just
    // before it.
    layout_->addStretch();
    // Created here but not started; InitProperties starts it once the bands exist.
    timerEnabled_ = new QTimer(this);
    timerEnabled_->setInterval(200);
    connectHandler(timerEnabled_, &QTimer::timeout, this, &MirvBar::TimerEnabled_Timer);
}

MirvBar::~MirvBar()
{
    timerEnabled_->stop();
}

void MirvBar::trace(const QString& message)
{
    // A log that cannot be written does not stop the bar.
    resumeNext([&] { getLogger()->Log(message, MessageHandler::SCORE_TRACE); });
}

void MirvBar::setLogger(MessageHandler* myLogger)
{
    logger_ = myLogger;
}

// Creates a handler owned by the bar when none was set; logger_ is a QPointer, so if a set logger
// is deleted, a new one is made at the next call.
MessageHandler* MirvBar::getLogger()
{
    if (!logger_)
        logger_ = new MessageHandler(this);
    return logger_;
}

QVariant MirvBar::SelectedLeafXML() const
{
    if (!activeBand_)
        return {};
    const XmlNode node = activeBand_->Ctoc()->SelectedLeafXmlNode();
    return node.isNull() ? QVariant() : QVariant::fromValue(node);
}

QString MirvBar::ShowFavoritesWindow(const QVariant& activeDocURL, const QString& userName,
                                     const QString& hash)
{
    trace(QStringLiteral("ENTRY: MirvBar.ShowFavoritesWindow"));
    DoEvents();
    KeyedCollection result;
    {
        frmFavorites form(this);
        QString user = userName; // the page's own variable stays as it was
        form.setUserName(user);
        form.setHash(hash);
        form.setActiveDoc(modelNode(activeDocURL));
        form.setResult(&result);
        // favoritesIndex_ starts at 0, so an index is passed on unless the page has set -1.
        if (favoritesIndex_ != -1)
            form.setActiveIndex(favoritesIndex_);
        ShowModal(form, this);
    }
    QString text;
    // Href "a" and Application "b" give "a<*>b"; only a result of exactly three items adds "<*>"
    // and External.
    if (result.Count() > 0) {
        text = result.Item(QStringLiteral("Href")).toString() + QStringLiteral("<*>") +
               result.Item(QStringLiteral("Application")).toString();
        if (result.Count() == 3)
            text += QStringLiteral("<*>") + result.Item(QStringLiteral("External")).toString();
    }
    trace(QStringLiteral("EXIT: MirvBar.ShowFavoritesWindow"));
    return text;
}

void MirvBar::DataObject(const QVariant& value)
{
    // The value is ignored; the call only triggers InitProperties, which does its work once.
    Q_UNUSED(value);
    InitProperties();
}

MirvBand* MirvBar::band(QPointer<MirvBand>& reference, int index)
{
    const BandRow& row = BandTable[index];
    const QString traced = row.traced ? QString::fromLatin1(row.traced) : QString();
    if (!traced.isEmpty())
        trace(QStringLiteral("ENTRY: MirvBar.") + traced);
    // Configuration happens only when the band is created; later calls return the existing band
    // unchanged. Before InitProperties, CreateBand raises, so every getter fails.
    if (!reference) {
        reference = CreateBand(QString::fromLatin1(row.key), QString::fromLatin1(row.caption));
        reference->setAllowDrop(row.allowDrop);
        if (row.combos)
            reference->setCombos(true);
        MIRVVList* list = reference->Ctoc();
        if (row.treeView)
            list->SwitchToTreeView();
        list->PrintButton(row.print);
        list->DownloadButton(row.download);
        list->RemoveButtons(row.remove);
        list->OpenButton(row.open);
        list->SubmitButton(row.submit);
    }
    if (!traced.isEmpty())
        trace(QStringLiteral("EXIT: MirvBar.") + traced);
    return reference;
}

MirvBand* MirvBar::SnapShot()
{
    return band(snapShot_, SnapShotRow);
}

MirvBand* MirvBar::LifeCycle()
{
    return band(lifeCycle_, LifeCycleRow);
}

MirvBand* MirvBar::revisions()
{
    return band(revisions_, RevisionsRow);
}

MirvBand* MirvBar::DownloadList()
{
    return band(downloadList_, DownloadListRow);
}

MirvBand* MirvBar::PrintList()
{
    return band(printList_, PrintListRow);
}

MirvBand* MirvBar::SelectedList()
{
    return band(selectedList_, SelectedListRow);
}

MirvBand* MirvBar::SearchList()
{
    return band(searchList_, SearchListRow);
}

MirvBand* MirvBar::CreateBand(const QString& key, const QString& caption)
{
    trace(QStringLiteral("ENTRY: MirvBar.CreateBand"));
    // Without a band collection nothing is created (no control left behind).
    if (!bands_)
        raiseError(ErrObjectNotSet);
    auto* created = new MirvBand(this);
    created->setObjectName(key + QStringLiteral("Band"));
    try {
        // If adding fails, the widget is deleted so no control is left behind, and the error
        // propagates.
        bands_->Add(variantFromObject(created), key);
    } catch (...) {
        delete created;
        throw;
    }
    const int count = bands_->Count();
    // With existing bands A and B, a new band C gives count 3: A's previous becomes C, C's
    // previous becomes B, C's next becomes A and B's next becomes C, closing the ring A→B→C→A. The
    // collection is 1-based; a lone first band gets no links.
    if (count > 1) {
        auto* first = qobject_cast<MirvBand*>(objectFromVariant(bands_->Item(1)));
        auto* last = qobject_cast<MirvBand*>(objectFromVariant(bands_->Item(count - 1)));
        AsLinkedListItem(first)->DefinePreviousElement(created);
        AsLinkedListItem(created)->DefinePreviousElement(last);
        AsLinkedListItem(created)->DefineNextElement(first);
        AsLinkedListItem(last)->DefineNextElement(created);
    }
    created->setCaption(caption);
    // Top-aligned: the bands stack in creation order above the stretch.
    layout_->insertWidget(layout_->count() - 1, created);
    created->setVisible(true);
    trace(QStringLiteral("EXIT: MirvBar.CreateBand"));
    return created;
}

void MirvBar::InitProperties()
{
    trace(QStringLiteral("ENTRY: MirvBar.InitProperties"));
    if (!initialized_) {
        bands_.emplace();
        // currentUser_ must be set through CurrentUser before this runs; other users get no Subset
        // to Submit band, so the bar holds six bands, not seven.
        const bool sponsor = currentUser_ == QStringLiteral("Sponsor1-3") ||
                             currentUser_ == QStringLiteral("Sponsor2-3");
        // The order of these calls fixes the creation order, which sets both the ring order and
        // the top-down stacking.
        SnapShot()->SetOwner(this);
        LifeCycle()->SetOwner(this);
        revisions()->SetOwner(this);
        DownloadList()->SetOwner(this);
        PrintList()->SetOwner(this);
        if (sponsor)
            SelectedList()->SetOwner(this);
        SearchList()->SetOwner(this);
        timerEnabled_->start();
        SnapShot()->Expand(false);
        initialized_ = true;
    }
    trace(QStringLiteral("EXIT: MirvBar.InitProperties"));
}

int MirvBar::BandsCount() const
{
    return bands_ ? bands_->Count() : 0;
}

// Only one band is open at a time, so the heights of all title bars are summed but only the
// largest open part is added. For example, titles of 20 each and open heights of 200, 150 and 120
// give 60 + 180 = 240, plus the margins.
QSize MirvBar::usableSize() const
{
    int width = 0;
    int titles = 0;
    int openPart = 0;
    if (bands_) {
        for (const auto& entry : bands_->entries()) {
            const auto* band = qobject_cast<MirvBand*>(objectFromVariant(entry.value));
            if (!band)
                continue;
            const QSize open = band->usableOpenSize();
            width = std::max(width, open.width());
            titles += band->titleHeight();
            openPart = std::max(openPart, open.height() - band->titleHeight());
        }
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(),
            titles + openPart + margins.top() + margins.bottom()};
}

int MirvBar::BarHeight() const
{
    return contentsRect().height() * TwipsPerPixel;
}

void MirvBar::MirvNode(const QVariant& node)
{
    trace(QStringLiteral("ENTRY: MirvBar.MirvNode:Set"));
    // Initialisation failures are swallowed, so a bar without bands_ still reaches the trace
    // below.
    if (!initialized_)
        resumeNext([&] { InitProperties(); });
    if (bands_) {
        for (const auto& entry : bands_->entries()) {
            auto* each = qobject_cast<MirvBand*>(objectFromVariant(entry.value));
            // Each list receives the whole model; a failing list does not stop the others.
            resumeNext([&] { each->Ctoc()->Mirv(node); });
        }
    }
    const XmlNode model = modelNode(node);
    // Only Snap Shot and Revisions also append their subtree, taking the first node that matches,
    // and then drop their empty folders. A getter that raises leaves list null, and that band is
    // skipped.
    for (auto [getter, subtree] : {std::pair{&MirvBar::SnapShot, "//snapshot"},
                                   std::pair{&MirvBar::revisions, "//revisions"}}) {
        MIRVVList* list = nullptr;
        resumeNext([&] { list = (this->*getter)()->Ctoc(); });
        if (!list)
            continue;
        resumeNext([&] {
            list->Append(QVariant::fromValue(model.selectSingleNode(QString::fromLatin1(subtree))));
        });
        resumeNext([&] { list->RemoveEmptyFolders(); });
    }
    trace(QStringLiteral("EXIT: MirvBar.MirvNode:Set"));
}

void MirvBar::SourceObject(QObject* host)
{
    if (!bands_)
        raiseError(ErrObjectNotSet);
    // Every list gets the host and then ends its transaction, in that order.
    for (const auto& entry : bands_->entries()) {
        MIRVVList* list = qobject_cast<MirvBand*>(objectFromVariant(entry.value))->Ctoc();
        list->SourceObj(host);
        list->EndTrans();
    }
}

void MirvBar::Dispose()
{
    timerEnabled_->stop();
    if (bands_) {
        for (const auto& entry : bands_->entries())
            if (auto* each = qobject_cast<MirvBand*>(objectFromVariant(entry.value)))
                each->ReleaseLinks();
    }
    // The links are broken before the collection is dropped. The band widgets stay children of the
    // bar, and initialized_ stays true, so InitProperties does not rebuild them.
    bands_.reset();
    activeBand_ = nullptr;
    for (QPointer<MirvBand>* reference : {&snapShot_, &lifeCycle_, &revisions_, &downloadList_,
                                          &printList_, &selectedList_, &searchList_})
        *reference = nullptr;
    listener_ = nullptr;
}

void MirvBar::setPreviousBandObject(QObject* band)
{
    previousBand_ = qobject_cast<MirvBand*>(band);
}

// Records the band first, so the active band is updated even when there is no listener or the
// listener's call fails.
void MirvBar::OnBandActivated(MirvBand* band)
{
    activeBand_ = band;
    if (!listener_)
        return;
    resumeNext([&] {
        callByName(listener_, QStringLiteral("onBandActivated"), {variantFromObject(band)});
    });
}

QString MirvBar::selectedPath(MirvBand* band) const
{
    return band ? band->Ctoc()->XPathOfSelectedItem() : QString();
}

void MirvBar::TimerEnabled_Timer()
{
    resumeNext([&] {
        MirvBand* lifeCycle = lifeCycle_;
        if (!lifeCycle)
            return;
        bool usable = false;
        // Life Cycle is clickable when the active band is Snap Shot or Revisions and has a
        // selected item, or when Life Cycle itself is active. No active band, or any list band
        // such as Download List, disables it.
        if (!activeBand_)
            usable = false;
        else if (activeBand_ == snapShot_ || activeBand_ == revisions_)
            usable = !selectedPath(activeBand_).isEmpty();
        else if (activeBand_ == lifeCycle_)
            usable = true;
        if (usable)
            lifeCycle->EnableClick();
        else
            lifeCycle->DisableClick();
    });
}

void MirvBar::UserControl_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    trace(QStringLiteral("ENTRY: MirvBar.UserControl_KeyDown"));
    resumeNext([&] {
        // Only Ctrl alone counts; for example, Ctrl+Shift+1 is ignored.
        if (shift != Qt::ControlModifier)
            return;
        MirvBand* chosen = nullptr;
        bool followSnapShot = false;
        switch (keyCode) {
        case Qt::Key_1:
            chosen = snapShot_;
            break;
        case Qt::Key_2:
            // Ctrl+2 acts only while Snap Shot is active and has a selection; otherwise chosen
            // stays null. No key opens Subset to Submit.
            if (activeBand_ && activeBand_ == snapShot_ && !selectedPath(snapShot_).isEmpty()) {
                chosen = lifeCycle_;
                followSnapShot = true;
            }
            break;
        case Qt::Key_3:
            chosen = revisions_;
            break;
        case Qt::Key_4:
            chosen = downloadList_;
            break;
        case Qt::Key_5:
            chosen = printList_;
            break;
        case Qt::Key_6:
            chosen = searchList_;
            break;
        default:
            break;
        }
        // A band that has not been created yet leaves chosen null, so the key does nothing.
        if (!chosen)
            return;
        // Ctrl+2 shows the lifecycle of what Snap Shot has selected, whichever band was
        // clicked last; the remembered previous band stays as the page set it.
        if (followSnapShot)
            chosen->ExpandFollowing(snapShot_);
        else
            callByName(chosen, QStringLiteral("Expand"), {false});
        // Expand and EnsureFocused are called by name; a failure here is swallowed together with
        // the whole handler.
        callByName(objectFromVariant(getByName(chosen, QStringLiteral("Ctoc"))),
                   QStringLiteral("EnsureFocused"));
    });
    trace(QStringLiteral("EXIT: MirvBar.UserControl_KeyDown"));
}

void MirvBar::keyPressEvent(QKeyEvent* event)
{
    runHandler([&] {
        // The keypad's digits carry the keypad modifier, so only the main keyboard's count.
        UserControl_KeyDown(event->key(), event->modifiers());
        // The event always goes on to the base class, whether or not a band was opened.
        QWidget::keyPressEvent(event);
    });
}

void MirvBar::resizeEvent(QResizeEvent* event)
{
    runHandler([&] {
        QWidget::resizeEvent(event);
        // The active band is fitted only after the base class has taken the new size, and a
        // failure to fit is swallowed.
        if (activeBand_)
            resumeNext([&] { activeBand_->FitToBar(); });
    });
}

} // namespace rv
