#include "SimpleSelector.h"

#include "CDocument.h"
#include "CModule.h"
#include "DocumentsCollection.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/xml/XPathLiteral.h"
#include "platform/xml/XmlDocument.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace rv {

namespace {

constexpr int TwipsPerPixel = 15;
// The design's margins: 120 twips left and above, 140 twips right of the lists.
constexpr int LeftMargin = 120 / TwipsPerPixel;
constexpr int RightMargin = 140 / TwipsPerPixel;
// Characters a list shows at least, however narrow the band.
constexpr int LeastCharacters = 10;

// A drop-down whose list stays within the selector, over the band and not over the page
// beside it; entries too long for it show their whole text as a tip.
class SelectorComboBox : public QComboBox {
public:
    explicit SelectorComboBox(QWidget* parent) : QComboBox(parent)
    {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(LeastCharacters);
        view()->setTextElideMode(Qt::ElideRight);
    }

    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        const QWidget* selector = parentWidget();
        const int right = selector->mapToGlobal(QPoint(selector->width(), 0)).x();
        if (popup->geometry().right() >= right)
            popup->resize(std::max(width(), right - popup->x()), popup->height());
    }
};

XmlNode modelNode(const QVariant& d)
{
    if (d.metaType() == QMetaType::fromType<XmlDocument>())
        return d.value<XmlDocument>().asNode();
    if (d.metaType() == QMetaType::fromType<XmlNode>() && !d.value<XmlNode>().isNull())
        return d.value<XmlNode>();
    raiseError(91);
}

// Sets the flag for as long as it lives, then puts back what it was, so a selection made
// from inside an event does not end the event's own busy time.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = before_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
    bool before_;
};

} // namespace

SimpleSelector::SimpleSelector(QWidget* parent) : QWidget(parent)
{
    resize(3660 / TwipsPerPixel, 915 / TwipsPerPixel);
    labCaption_ = new QLabel(QStringLiteral("Module: "), this);
    comboModule_ = new SelectorComboBox(this);
    comboModule_->setObjectName(QStringLiteral("comboModule"));
    labCaption_->setBuddy(comboModule_);
    label1_ = new QLabel(QStringLiteral("Document: "), this);
    comboDocument_ = new SelectorComboBox(this);
    comboDocument_->setObjectName(QStringLiteral("comboDocument"));
    label1_->setBuddy(comboDocument_);
    // Captions in one column as wide as the wider of them, the lists beside them taking
    // the rest of the band.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(LeftMargin, LeftMargin, RightMargin, LeftMargin / 2);
    grid->addWidget(labCaption_, 0, 0);
    grid->addWidget(comboModule_, 0, 1);
    grid->addWidget(label1_, 1, 0);
    grid->addWidget(comboDocument_, 1, 1);
    grid->setColumnStretch(1, 1);
    timerEnabled_ = new QTimer(this);
    timerEnabled_->setInterval(20);
    connectHandler(timerEnabled_, &QTimer::timeout, this, &SimpleSelector::TimerEnabled_Timer);
    timerEnabled_->start();
    // activated is raised for the user's choices only, never for selections made here.
    connectHandler(comboModule_, &QComboBox::activated, this, [this] { comboModule_Click(); });
    connectHandler(comboDocument_, &QComboBox::activated, this, [this] { comboDocument_Click(); });
}

SimpleSelector::~SimpleSelector() = default;

QString SimpleSelector::documentEntry(const QString& title, const QString& id)
{
    return title + QString(120, u' ') + QStringLiteral("~~") + id;
}

void SimpleSelector::InitCombos(const QVariant& d)
{
    const XmlNode model = modelNode(d);
    // Filling selects nothing: the combo box would pick its first entry by itself.
    const int shown = comboModule_->currentIndex();
    struct KeepSelection {
        QComboBox* combo;
        int index;
        ~KeepSelection() { combo->setCurrentIndex(index); }
    } keep{comboModule_, shown};
    for (const XmlNode& element : model.selectNodes(QStringLiteral("/mirv/snapshot/node"))) {
        auto* module = new CModule(this);
        module->setId(element.attributeText(QStringLiteral("id")));
        module->setTitle(element.attributeText(QStringLiteral("title")));
        try {
            modules_.Add(QVariant::fromValue<QObject*>(module), module->title());
        } catch (...) {
            delete module;
            throw;
        }
        comboModule_->addItem(module->title());
        const QString leaves = QStringLiteral("/mirv/snapshot/node[@id = ") +
                               xpathLiteral(module->id()) + QStringLiteral("]//leaf");
        std::vector<std::optional<QString>> texts;
        for (const XmlNode& leaf : model.selectNodes(leaves)) {
            // Title and id read in one pass over the leaf's attributes.
            leaf.readAttributes({"title", "id"}, texts);
            module->Documents()->Add(texts[0].value_or(QString()), texts[1].value_or(QString()));
        }
    }
}

CModule* SimpleSelector::moduleAt(int position) const
{
    return qobject_cast<CModule*>(objectFromVariant(modules_.Item(position)));
}

CModule* SimpleSelector::moduleTitled(const QString& title) const
{
    if (!modules_.Exists(title))
        return nullptr;
    return qobject_cast<CModule*>(objectFromVariant(modules_.Item(title)));
}

void SimpleSelector::fillDocuments(CModule& module)
{
    comboDocument_->clear();
    // The entry shows its title; the entry text, which the matching reads, and the id go
    // with it.
    for (const CDocument* document : module.Documents()->documents()) {
        comboDocument_->addItem(document->title(), document->id());
        const int added = comboDocument_->count() - 1;
        comboDocument_->setItemData(added, documentEntry(document->title(), document->id()),
                                    EntryRole);
        comboDocument_->setItemData(added, document->title(), Qt::ToolTipRole);
    }
    comboDocument_->setCurrentIndex(-1);
}

QString SimpleSelector::documentEntryAt(int position) const
{
    return comboDocument_->itemData(position, EntryRole).toString();
}

void SimpleSelector::comboModule_Click()
{
    if (busy_)
        return;
    CModule* module = moduleTitled(comboModule_->currentText());
    if (!module)
        return;
    fillDocuments(*module);
    const QString id = module->id();
    BusyScope busy(busy_);
    emit OnModuleSelected(id);
}

void SimpleSelector::comboDocument_Click()
{
    if (busy_ || documentEntryAt(comboDocument_->currentIndex()).isEmpty())
        return;
    CModule* module = moduleTitled(comboModule_->currentText());
    if (!module)
        return;
    // The id is kept with the entry, so a title holding "~~" cannot mislead it.
    const QString id = comboDocument_->currentData().toString();
    DocumentsCollection* documents = module->Documents();
    if (resumeNext([&] { documents->Item(id); }))
        return;
    BusyScope busy(busy_);
    emit OnDocumentSelected(id);
}

void SimpleSelector::SelectModule(const QString& ID)
{
    if (modules_.Count() == 0)
        return;
    CModule* module = nullptr;
    for (int i = 1; i <= modules_.Count() && !module; ++i)
        if (moduleAt(i)->id() == ID)
            module = moduleAt(i);
    if (!module)
        module = moduleAt(1);
    for (int i = 0; i < comboModule_->count(); ++i) {
        if (comboModule_->itemText(i) != module->title())
            continue;
        BusyScope busy(busy_);
        comboModule_->setCurrentIndex(i);
        fillDocuments(*module);
    }
}

void SimpleSelector::SelectDocument(const QString& ID)
{
    BusyScope busy(busy_);
    const QString tail = QStringLiteral("~~") + ID;
    for (int i = 0; i < comboDocument_->count(); ++i) {
        if (documentEntryAt(i).endsWith(tail)) {
            comboDocument_->setCurrentIndex(i);
            return;
        }
    }
}

void SimpleSelector::TimerEnabled_Timer()
{
    comboDocument_->setEnabled(comboDocument_->count() > 0);
}

} // namespace rv
