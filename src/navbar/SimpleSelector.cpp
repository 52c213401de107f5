#include "SimpleSelector.h"

#include "CDocument.h"
#include "CModule.h"
#include "DocumentsCollection.h"
#include "platform/AutomationError.h"
#include "platform/Dispatch.h"
#include "platform/XPathLiteral.h"
#include "platform/XmlDocument.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace rv {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int ComboLeft = 960 / TwipsPerPixel;
constexpr int ComboMargin = 140 / TwipsPerPixel;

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
    labCaption_->move(120 / TwipsPerPixel, 172 / TwipsPerPixel);
    comboModule_ = new QComboBox(this);
    comboModule_->setObjectName(QStringLiteral("comboModule"));
    comboModule_->setGeometry(ComboLeft, 120 / TwipsPerPixel, 2535 / TwipsPerPixel,
                              comboModule_->sizeHint().height());
    label1_ = new QLabel(QStringLiteral("Document: "), this);
    label1_->move(120 / TwipsPerPixel, 532 / TwipsPerPixel);
    comboDocument_ = new QComboBox(this);
    comboDocument_->setObjectName(QStringLiteral("comboDocument"));
    comboDocument_->setGeometry(ComboLeft, 480 / TwipsPerPixel, 2535 / TwipsPerPixel,
                                comboDocument_->sizeHint().height());
    timerEnabled_ = new QTimer(this);
    timerEnabled_->setInterval(20);
    connect(timerEnabled_, &QTimer::timeout, this, &SimpleSelector::TimerEnabled_Timer);
    timerEnabled_->start();
    // activated is raised for the user's choices only, never for selections made here.
    connect(comboModule_, &QComboBox::activated, this, [this] { comboModule_Click(); });
    connect(comboDocument_, &QComboBox::activated, this, [this] { comboDocument_Click(); });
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
        for (const XmlNode& leaf : model.selectNodes(leaves))
            module->Documents()->Add(leaf.attributeText(QStringLiteral("title")),
                                     leaf.attributeText(QStringLiteral("id")));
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
    for (const CDocument* document : module.Documents()->documents())
        comboDocument_->addItem(documentEntry(document->title(), document->id()), document->id());
    comboDocument_->setCurrentIndex(-1);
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
    if (busy_ || comboDocument_->currentText().isEmpty())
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
        if (comboDocument_->itemText(i).endsWith(tail)) {
            comboDocument_->setCurrentIndex(i);
            return;
        }
    }
}

void SimpleSelector::TimerEnabled_Timer()
{
    comboDocument_->setEnabled(comboDocument_->count() > 0);
}

void SimpleSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QComboBox* combo : {comboModule_, comboDocument_})
        combo->resize(std::max(0, width() - combo->x() - ComboMargin), combo->height());
}

} // namespace rv
