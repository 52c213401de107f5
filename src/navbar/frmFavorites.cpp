/*
 * A dialog listing one user's favorite documents, read from and written to the current user's
 * registry under "Favorites\<user>", one subkey per favorite holding its Title, Href and
 * Application values. The bar first calls setUserName, which loads the list, then setHash,
 * setActiveDoc, setResult and setActiveIndex. Each list item keeps its href, application and full
 * registry key in item data roles, so Remove, Display and the detail boxes work from the item
 * alone. A 10 ms timer keeps the buttons' enabled state in step with the current document and
 * selection. Display and double-click write the choice into the caller's result collection and
 * accept the dialog.
 */
#include "frmFavorites.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/settings/RegistryStore.h"
#include "platform/widgets/FitToContent.h"
#include "shared/RegistrySettings.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rv {

namespace {

constexpr int TwipsPerPixel = 15;
// The item data roles are a per-item record: HrefRole and ApplicationRole fill the detail boxes
// and the result, and KeyRole names the registry subkey Remove deletes.
constexpr int HrefRole = Qt::UserRole;
constexpr int ApplicationRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;

// The key name of a favorite added now: the short date followed by the seconds since
// midnight, as a single-precision number.
QString stampOfNow()
{
    const QTime now = QTime::currentTime();
    // The time of day in seconds with its millisecond part, such as 45296.5 for 12:34:56.500.
    const float seconds = static_cast<float>(now.msecsSinceStartOfDay()) / 1000.0f;
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) +
           QString::number(static_cast<double>(seconds), 'g', 7);
}

} // namespace

frmFavorites::frmFavorites(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(QStringLiteral("Favorites"));

    txtDocument_ = new QLineEdit(this);
    txtDocument_->setReadOnly(true);
    cmAdd_ = new QPushButton(QStringLiteral("&Add"), this);
    theList_ = new QTreeWidget(this);
    theList_->setHeaderHidden(true);
    theList_->setRootIsDecorated(false);
    theList_->setColumnCount(1);
    submissionText_ = new QLineEdit(this);
    submissionText_->setReadOnly(true);
    pathText_ = new QLineEdit(this);
    pathText_->setReadOnly(true);
    cmDisplay_ = new QPushButton(QStringLiteral("&Display"), this);
    cmRemove_ = new QPushButton(QStringLiteral("&Remove"), this);
    cmClose_ = new QPushButton(QStringLiteral("&Close"), this);
    // No button becomes the default, so Enter in the dialog does not press one of them.
    for (QPushButton* button : {cmAdd_, cmDisplay_, cmRemove_, cmClose_})
        button->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Current Document:"), this));
    auto* current = new QHBoxLayout;
    current->addWidget(txtDocument_);
    current->addWidget(cmAdd_);
    layout->addLayout(current);
    layout->addWidget(new QLabel(QStringLiteral("Documents:"), this));
    layout->addWidget(theList_);
    auto* details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("Submission:"), this), 0, 0);
    details->addWidget(submissionText_, 0, 1);
    details->addWidget(new QLabel(QStringLiteral("Path to the document:"), this), 1, 0);
    details->addWidget(pathText_, 1, 1);
    layout->addLayout(details);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmDisplay_);
    buttons->addWidget(cmRemove_);
    buttons->addStretch();
    buttons->addWidget(cmClose_);
    layout->addLayout(buttons);

    connectHandler(cmAdd_, &QPushButton::clicked, this, &frmFavorites::cmAdd_Click);
    connectHandler(cmRemove_, &QPushButton::clicked, this, &frmFavorites::cmRemove_Click);
    connectHandler(cmDisplay_, &QPushButton::clicked, this, &frmFavorites::cmDisplay_Click);
    connectHandler(cmClose_, &QPushButton::clicked, this, &frmFavorites::cmClose_Click);
    connectHandler(theList_, &QTreeWidget::itemDoubleClicked, this,
                   &frmFavorites::theList_DblClick);
    connectHandler(theList_, &QTreeWidget::itemSelectionChanged, this,
                   &frmFavorites::ShowSelectedEntry);
    // The list filters its focus events and its viewport filters its mouse presses; both land in
    // eventFilter.
    theList_->installEventFilter(this);
    theList_->viewport()->installEventFilter(this);

    timerEnabled_ = new QTimer(this);
    timerEnabled_->setInterval(10);
    connectHandler(timerEnabled_, &QTimer::timeout, this, &frmFavorites::TimerEnabled_Timer);
    timerEnabled_->start();
    // Run once now so the buttons start in the right state before the first tick.
    TimerEnabled_Timer();
}

frmFavorites::~frmFavorites() = default;

QString frmFavorites::userKey(const QString& user)
{
    return QStringLiteral("Favorites\\") + user;
}

void frmFavorites::setUserName(QString& name)
{
    // The caller's variable is changed too, since the name is taken by reference.
    if (name.isEmpty())
        name = QStringLiteral("(local)");
    userName_ = name;
    loadList();
}

void frmFavorites::loadList()
{
    // Each favorite is stored under its own subkey of this key, such as
    // "Favorites\(local)\<stamp>".
    const QString key = userKey(userName_);
    // Read for its side effect: the user's key is created when missing.
    GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("->>Entries"), QStringLiteral("0"));
    // All favorites in one read: a read per value would read the whole store each time.
    const std::optional<RegistryKey> favorites = GetRegKey(HKEY_CURRENT_USER, key);
    if (!favorites)
        return;
    // Entries are appended in the order the store returns the subkeys; a favorite missing its
    // Title shows the word "Title", and a missing Href or Application is left empty.
    for (const RegistryKey& favorite : favorites->subkeys) {
        const auto value = [&](const QString& name, const QString& missing) {
            const QString* found = favorite.findValue(name);
            return found ? *found : missing;
        };
        AddEntry(value(QStringLiteral("Title"), QStringLiteral("Title")),
                 value(QStringLiteral("Href"), {}), value(QStringLiteral("Application"), {}),
                 key + u'\\' + favorite.name);
    }
}

void frmFavorites::AddEntry(const QString& title, const QString& href, const QString& application,
                            const QString& key)
{
    auto* item = new QTreeWidgetItem(theList_, QStringList{title});
    item->setData(0, HrefRole, href);
    item->setData(0, ApplicationRole, application);
    item->setData(0, KeyRole, key);
}

QString frmFavorites::activeDocAttribute(const QString& name) const
{
    return activeDoc_.attributeText(name);
}

void frmFavorites::setActiveDoc(const XmlNode& doc)
{
    activeDoc_ = doc;
    // Computed against the list as it stands, which is why the user name, and with it the list, is
    // set first.
    listed_ = IsActiveDocListed();
    if (!activeDoc_.isNull())
        txtDocument_->setText(activeDocAttribute(QStringLiteral("title")));
}

bool frmFavorites::IsActiveDocListed() const
{
    if (activeDoc_.isNull())
        return false;
    const QString title = activeDocAttribute(QStringLiteral("title"));
    const QString href = activeDocAttribute(QStringLiteral("href"));
    for (int i = 0; i < theList_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = theList_->topLevelItem(i);
        // A favorite counts as the current document only when both its title and its href match.
        if (item->text(0) == title && item->data(0, HrefRole).toString() == href)
            return true;
    }
    return false;
}

void frmFavorites::setActiveIndex(short index)
{
    // Signals are blocked, so the detail boxes are not filled here; they are filled when the list
    // gets focus or the selection next changes.
    const QSignalBlocker quiet(theList_);
    theList_->clearSelection();
    // A 1-based position: index 1 selects the first item, while 0, a negative index, or one past
    // the end gives no item and leaves nothing selected.
    QTreeWidgetItem* item = index >= 1 ? theList_->topLevelItem(index - 1) : nullptr;
    if (item) {
        theList_->setCurrentItem(item);
        item->setSelected(true);
    }
}

QTreeWidgetItem* frmFavorites::selectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = theList_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmFavorites::cmAdd_Click()
{
    if (activeDoc_.isNull())
        return;
    // A new subkey named by the current date and time, so favorites added at different moments get
    // different keys.
    const QString key = userKey(userName_) + u'\\' + stampOfNow();
    const QString title = activeDocAttribute(QStringLiteral("title"));
    const QString href = activeDocAttribute(QStringLiteral("href"));
    SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Title"), title);
    SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Href"), href);
    SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Application"), hash_);
    // The item gets the same key, so Remove can later delete exactly this subkey; listed_ then
    // turns Add off at the next tick.
    AddEntry(title, href, hash_, key);
    listed_ = true;
}

void frmFavorites::cmRemove_Click()
{
    QTreeWidgetItem* item = selectedEntry();
    if (!item)
        return;
    if (MsgBox(QStringLiteral("Selected document will be removed from favorites list.\r\n"
                              "Please confirm."),
               vbYesNo | vbQuestion, QStringLiteral("Confirmation"), this) == vbNo)
        return;
    // The registry subkey goes first, then the item; deleting an item takes it out of its tree.
    DeleteRegKey(HKEY_CURRENT_USER, item->data(0, KeyRole).toString());
    delete item;
    // Recomputed, so removing the current document's entry enables Add again.
    listed_ = IsActiveDocListed();
    submissionText_->clear();
    pathText_->clear();
}

void frmFavorites::cmDisplay_Click()
{
    QTreeWidgetItem* item = selectedEntry();
    if (!item)
        return;
    if (result_) {
        // Href goes in before Application, each under its own key; without a result collection the
        // dialog still closes with accept.
        result_->Add(item->data(0, HrefRole), QStringLiteral("Href"));
        result_->Add(item->data(0, ApplicationRole), QStringLiteral("Application"));
    }
    accept();
}

void frmFavorites::cmClose_Click()
{
    reject();
}

void frmFavorites::theList_DblClick()
{
    QTreeWidgetItem* item = selectedEntry();
    if (!item)
        return;
    // Shift is taken from the last mouse press in the list's viewport, not from the double-click
    // itself; with Shift held, the item's 1-based position goes in under "External" ahead of Href
    // and Application.
    if ((lastShift_ & Qt::ShiftModifier) && result_)
        result_->Add(theList_->indexOfTopLevelItem(item) + 1, QStringLiteral("External"));
    cmDisplay_Click();
}

void frmFavorites::ShowSelectedEntry()
{
    const QTreeWidgetItem* item = selectedEntry();
    if (!item)
        return;
    // Submission shows the entry's application value and Path its href; with nothing selected the
    // boxes keep what they last showed.
    submissionText_->setText(item->data(0, ApplicationRole).toString());
    pathText_->setText(item->data(0, HrefRole).toString());
}

void frmFavorites::TimerEnabled_Timer()
{
    const bool haveDoc = !activeDoc_.isNull();
    // Add is enabled only while there is a current document that is not in the list yet.
    cmAdd_->setEnabled(haveDoc && !listed_);
    const bool selected = selectedEntry() != nullptr;
    cmDisplay_->setEnabled(selected);
    cmRemove_->setEnabled(selected);
    txtDocument_->setEnabled(haveDoc);
}

bool frmFavorites::eventFilter(QObject* watched, QEvent* event)
{
    return runHandler(true, [&] {
        // Records the modifiers at each press so theList_DblClick can tell whether Shift was held.
        if (watched == theList_->viewport() && event->type() == QEvent::MouseButtonPress)
            lastShift_ = static_cast<QMouseEvent*>(event)->modifiers();
        if (watched == theList_ && event->type() == QEvent::FocusIn)
            ShowSelectedEntry();
        // The event is still passed on, so the list handles it as usual.
        return QDialog::eventFilter(watched, event);
    });
}

void frmFavorites::showEvent(QShowEvent* event)
{
    runHandler([&] {
        // Opens wide enough for the longest title, path and submission it holds.
        layout()->activate();
        int title = 0;
        int detail = 0;
        const QFontMetrics listFont = theList_->fontMetrics();
        const QFontMetrics boxFont = pathText_->fontMetrics();
        for (int i = 0; i < theList_->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = theList_->topLevelItem(i);
            title = std::max(title, listFont.horizontalAdvance(item->text(0)));
            // The detail width is the widest href or application of all entries, measured in the
            // text box's font.
            for (const int role : {HrefRole, ApplicationRole})
                detail =
                    std::max(detail, boxFont.horizontalAdvance(item->data(0, role).toString()));
        }
        detail = std::max(detail, boxFont.horizontalAdvance(txtDocument_->text()));
        // Room for the item's margins, the column's gap and the text box's frame.
        const int slack = 3 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                          100 / TwipsPerPixel + 2 * boxFont.averageCharWidth();
        // The larger shortfall of the two: the list viewport against the longest title, or the
        // path box against the longest detail; either can be negative.
        const int lacking = std::max(title + slack - theList_->viewport()->width(),
                                     detail + slack - pathText_->width());
        growToContent(
            *this, lackingRoom(*theList_, QSize(title + slack, 0)).expandedTo(QSize(lacking, 0)));
        QDialog::showEvent(event);
    });
}

void frmFavorites::resizeEvent(QResizeEvent* event)
{
    runHandler([&] {
        QDialog::resizeEvent(event);
        // The single column fills the list less 6 pixels and never becomes negative.
        theList_->setColumnWidth(0, std::max(0, theList_->width() - 100 / TwipsPerPixel));
    });
}

void frmFavorites::done(int result)
{
    // Unloading lets go of what the bar handed in.
    timerEnabled_->stop();
    // Dropping the document and the result pointer means nothing handed in by the bar is used once
    // the dialog has closed.
    activeDoc_ = XmlNode();
    result_ = nullptr;
    QDialog::done(result);
}

} // namespace rv
