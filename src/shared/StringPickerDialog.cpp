/*
 * Builds a one-column list dialog whose Select button hands the chosen row's tag to the receiver.
 * Each row keeps its tag in a data role beside the shown text. A 20 ms timer keeps Select's
 * enabled state in step with the selection, and showEvent sizes the dialog to its entries before
 * it appears. Select clears the receiver before calling it, and done clears it on every close, so
 * a receiver is called at most once.
 */
#include "StringPickerDialog.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/FitToContent.h"

#include <QHeaderView>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

namespace {

// The tag lives under this role, so the text a row shows can differ from the string handed back.
constexpr int kTagRole = Qt::UserRole;
// 100 twips at the usual 96 dots per inch.
constexpr int kColumnMargin = 100 * 96 / 1440;

} // namespace

StringPickerDialog::StringPickerDialog(const QString& objectName, const QString& caption,
                                       const QString& columnHeader, QWidget* parent)
    : QDialog(parent), theList(new QTreeWidget(this)),
      cmOk(new QPushButton(QStringLiteral("&Select"), this)),
      cmCancel(new QPushButton(QStringLiteral("&Cancel"), this)), enableTimer_(new QTimer(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setColumnCount(1);
    theList->setHeaderLabels({columnHeader});
    theList->setRootIsDecorated(false);
    theList->setSelectionMode(QAbstractItemView::SingleSelection);
    cmOk->setObjectName(QStringLiteral("cmOk"));
    cmCancel->setObjectName(QStringLiteral("cmCancel"));
    // Starts disabled because no row is selected yet; the poll enables it.
    cmOk->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmOk);
    buttons->addWidget(cmCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theList);
    layout->addLayout(buttons);

    connectHandler(cmOk, &QPushButton::clicked, this, &StringPickerDialog::cmOk_Click);
    connectHandler(cmCancel, &QPushButton::clicked, this, &StringPickerDialog::cmCancel_Click);
    connectHandler(enableTimer_, &QTimer::timeout, this, &StringPickerDialog::updateSelectEnabled);
    // The poll starts at construction and runs for the dialog's whole life, whether it is shown or
    // not.
    enableTimer_->start(20);
}

void StringPickerDialog::addEntry(const QString& text, const QString& tag)
{
    auto* item = new QTreeWidgetItem(theList, {text});
    item->setData(0, kTagRole, tag);
}

void StringPickerDialog::showEvent(QShowEvent* event)
{
    runHandler([&] {
        // Opens large enough for its longest entry, and for all of them when they are few.
        layout()->activate();
        const QFontMetrics metrics = theList->fontMetrics();
        // The width starts from the header text, so a short list still fits its header; each row's
        // text can only widen it.
        int widest = metrics.horizontalAdvance(theList->headerItem()->text(0));
        for (int i = 0; i < theList->topLevelItemCount(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(theList->topLevelItem(i)->text(0)));
        constexpr int shownRows = 12;
        // At most 12 rows count toward the height: 30 entries size for 12 and scroll, while 3
        // entries size for 3.
        const int rows = std::min(theList->topLevelItemCount(), shownRows);
        // Each row takes the taller of the font height and the list's own row hint, plus 2 pixels.
        const int rowHeight = std::max(metrics.height(), theList->sizeHintForRow(0)) + 2;
        const QSize content(widest + kColumnMargin + 2 * metrics.averageCharWidth(),
                            rows * rowHeight + theList->header()->sizeHint().height());
        growToContent(*this, lackingRoom(*theList, content));
        QDialog::showEvent(event);
        // The column is sized after the base show, once the list has its laid-out width, leaving
        // the margin free; it is clamped at 0 for a very narrow list.
        theList->setColumnWidth(0, std::max(0, theList->width() - kColumnMargin));
    });
}

void StringPickerDialog::updateSelectEnabled()
{
    cmOk->setEnabled(!theList->selectedItems().isEmpty());
}

void StringPickerDialog::cmOk_Click()
{
    // Select may still look enabled for one poll after the selection went.
    const QList<QTreeWidgetItem*> selected = theList->selectedItems();
    // Without a selection, or once the receiver is cleared or destroyed, the click does nothing
    // and the dialog stays open.
    if (selected.isEmpty() || StringReceiver.isNull())
        return;
    const QString tag = selected.first()->data(0, kTagRole).toString();
    QPointer<IStringReceiverDelegate> receiver = StringReceiver;
    // Cleared before the call, so a second click or a close during ReceiveString cannot deliver
    // the tag twice.
    StringReceiver.clear();
    receiver->ReceiveString(tag);
    // accept ends in done, which clears the receiver again.
    accept();
}

void StringPickerDialog::cmCancel_Click()
{
    reject();
}

void StringPickerDialog::done(int result)
{
    // Every close path (Select, Cancel, Escape or the frame) drops the receiver, so a reused
    // dialog needs a new one set.
    StringReceiver.clear();
    QDialog::done(result);
}

} // namespace rv
