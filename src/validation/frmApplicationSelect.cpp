#include "frmApplicationSelect.h"

#include "platform/ModalSeam.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rv {

namespace {

constexpr int kTagRole = Qt::UserRole;
// 100 twips at the usual 96 dots per inch.
constexpr int kColumnMargin = 100 * 96 / 1440;

} // namespace

frmApplicationSelect::frmApplicationSelect(QWidget* parent)
    : QDialog(parent), theList(new QTreeWidget(this)),
      cmOk(new QPushButton(QStringLiteral("&Select"), this)),
      cmCancel(new QPushButton(QStringLiteral("&Cancel"), this)), TimerEnable(new QTimer(this))
{
    setObjectName(QStringLiteral("frmApplicationSelect"));
    setWindowTitle(QStringLiteral("Browse for submission"));
    theList->setObjectName(QStringLiteral("theList"));
    theList->setColumnCount(1);
    theList->setHeaderLabels({QStringLiteral("Available submissions")});
    theList->setRootIsDecorated(false);
    theList->setSelectionMode(QAbstractItemView::SingleSelection);
    cmOk->setObjectName(QStringLiteral("cmOk"));
    cmCancel->setObjectName(QStringLiteral("cmCancel"));
    cmOk->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmOk);
    buttons->addWidget(cmCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theList);
    layout->addLayout(buttons);

    connect(cmOk, &QPushButton::clicked, this, &frmApplicationSelect::cmOk_Click);
    connect(cmCancel, &QPushButton::clicked, this, &frmApplicationSelect::cmCancel_Click);
    // A double click selects like the button, but only on a row.
    connect(theList, &QTreeWidget::itemDoubleClicked, this, [this] { cmOk_Click(); });
    connect(TimerEnable, &QTimer::timeout, this, &frmApplicationSelect::TimerEnable_Timer);
    TimerEnable->start(20);
    DoEvents();
}

void frmApplicationSelect::addEntry(const QString& text, const QString& tag)
{
    auto* item = new QTreeWidgetItem(theList, {text});
    item->setData(0, kTagRole, tag);
}

void frmApplicationSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    theList->setColumnWidth(0, std::max(0, theList->width() - kColumnMargin));
}

void frmApplicationSelect::TimerEnable_Timer()
{
    cmOk->setEnabled(!theList->selectedItems().isEmpty());
}

void frmApplicationSelect::cmOk_Click()
{
    const QList<QTreeWidgetItem*> selected = theList->selectedItems();
    if (selected.isEmpty() || StringReceiver.isNull())
        return;
    const QString tag = selected.first()->data(0, kTagRole).toString();
    QPointer<IStringReceiverDelegate> receiver = StringReceiver;
    StringReceiver.clear();
    receiver->ReceiveString(tag);
    accept();
}

void frmApplicationSelect::cmCancel_Click()
{
    reject();
}

void frmApplicationSelect::done(int result)
{
    StringReceiver.clear();
    QDialog::done(result);
}

} // namespace rv
