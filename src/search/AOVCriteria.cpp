/*
 * A search criterion row: an attribute combo, an operator combo and one value control out of three
 * (a choice combo, a text box or a date edit) sharing one slot. Load fills the attribute combo and
 * attributes_ side by side, so combo row i always names attributes_[i], then shows the controls
 * for the first attribute. Each change of attribute refills the operators and swaps the value
 * control. The selected attribute then judges list entries in GetResultsetFrom, reading the row
 * back through the Get accessors at the end.
 */
#include "AOVCriteria.h"

#include "listitems/DownloadItem.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/KeyedListView.h"
#include "search/NumericText.h"
#include "search/SearchAttributes.h"
#include "search/SearchOperation.h"
#include "shared/DebugTrace.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

namespace rv {
namespace {

const QString& valueRequired()
{
    static const QString text = QStringLiteral("The value of this field should be specified");
    return text;
}

void fillCombo(QComboBox& combo, const QStringList& captions)
{
    // Signals are blocked so that refilling does not fire the attribute handler midway; the index
    // ends at 0 for a non-empty list and -1 for an empty one.
    const QSignalBlocker quiet(combo);
    combo.clear();
    combo.addItems(captions);
    combo.setCurrentIndex(captions.isEmpty() ? -1 : 0);
}

} // namespace

AOVCriteria::AOVCriteria(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AOVCriteria"));
    pAttribute_ = new QComboBox(this);
    pAttribute_->setObjectName(QStringLiteral("pAttribute"));
    pOperation_ = new QComboBox(this);
    pOperation_->setObjectName(QStringLiteral("pOperation"));
    pValueCombo_ = new QComboBox(this);
    pValueCombo_->setObjectName(QStringLiteral("pValueCombo"));
    pValueText_ = new QLineEdit(this);
    pValueText_->setObjectName(QStringLiteral("pValueText"));
    // Starts at today's date until the user picks another.
    pValueDatetime_ = new QDateEdit(QDate::currentDate(), this);
    pValueDatetime_->setObjectName(QStringLiteral("pValueDatetime"));
    pValueDatetime_->setCalendarPopup(true);
    pValueDatetime_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(pAttribute_, 3);
    layout->addWidget(pOperation_, 3);
    // The three value controls share one place; exactly one is shown.
    layout->addWidget(pValueCombo_, 4);
    layout->addWidget(pValueText_, 4);
    layout->addWidget(pValueDatetime_, 4);
    // As tall as its controls at the font in use; the dialog's layout gives the width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab goes through the row's controls; the row itself is no stop.
    setFocusPolicy(Qt::NoFocus);

    // Every change of the selected attribute reruns pAttribute_Click, which refills the operators
    // and picks the value control.
    connectHandler(pAttribute_, &QComboBox::currentIndexChanged, this,
                   [this] { pAttribute_Click(); });
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

AOVCriteria::~AOVCriteria()
{
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void AOVCriteria::Load()
{
    // Both lists are emptied before refilling so their rows stay in step.
    attributes_.clear();
    {
        const QSignalBlocker quiet(pAttribute_);
        pAttribute_->clear();
    }
    AddAttribute(std::make_unique<SADocumentTitle>());
    AddAttribute(std::make_unique<SADocumentStatus>());
    AddAttribute(std::make_unique<SADocumentSize>());
    AddAttribute(std::make_unique<SASubmissionDate>());
    AddAttribute(std::make_unique<SASerialNumber>());
    AddAttribute(std::make_unique<SAModuleHeading>());
    {
        const QSignalBlocker quiet(pAttribute_);
        // Selected with signals blocked, then handled by the explicit call below, so
        // pAttribute_Click runs once even when index 0 was already current.
        pAttribute_->setCurrentIndex(0);
    }
    pAttribute_Click();
}

void AOVCriteria::AddAttribute(std::unique_ptr<IAttrbiuteItem> attribute)
{
    {
        const QSignalBlocker quiet(pAttribute_);
        // Added before the push below, so the new combo row and the new attributes_ entry get the
        // same index.
        pAttribute_->addItem(attribute->GetAttributeCaption());
    }
    // The operators of each added attribute replace those of the one before; the pAttribute_Click
    // at the end of Load sets them for the selected attribute.
    fillCombo(*pOperation_, searchOperationCaptions(GetSearchOperations(attribute->GetBeanType())));
    attributes_.push_back(std::move(attribute));
}

const IAttrbiuteItem* AOVCriteria::SelectedAttribute() const
{
    const int index = pAttribute_->currentIndex();
    // An empty combo gives -1, so nothing is selected and null is returned.
    if (index < 0 || index >= static_cast<int>(attributes_.size()))
        return nullptr;
    return attributes_[static_cast<std::size_t>(index)].get();
}

void AOVCriteria::pAttribute_Click()
{
    const IAttrbiuteItem* attribute = SelectedAttribute();
    if (!attribute)
        return;
    fillCombo(*pOperation_, searchOperationCaptions(GetSearchOperations(attribute->GetBeanType())));
    switch (attribute->GetBeanType()) {
    case BeanChoice: {
        const std::optional<KeyedCollection> choices = attribute->GetDropDownCollection();
        // An attribute with no choices leaves the value combo empty with index -1.
        fillCombo(*pValueCombo_, choices ? searchOperationCaptions(*choices) : QStringList());
        showValueControl(pValueCombo_);
        break;
    }
    case BeanDate:
        showValueControl(pValueDatetime_);
        break;
    default:
        // The text already typed stays.
        showValueControl(pValueText_);
        break;
    }
}

void AOVCriteria::showValueControl(QWidget* shown)
{
    // A row that is off keeps its value control off whatever the attribute.
    const bool rowOn = isRowEnabled();
    for (QWidget* control :
         {static_cast<QWidget*>(pValueCombo_), static_cast<QWidget*>(pValueText_),
          static_cast<QWidget*>(pValueDatetime_)}) {
        // With the row off, even the shown control stays disabled; for example a date attribute on
        // a disabled row shows the date edit, greyed out.
        control->setEnabled(control == shown && rowOn);
        control->setVisible(control == shown);
    }
}

QString AOVCriteria::PostValidationMessage() const
{
    // Not trimmed: a single blank passes as a text and fails as a number.
    const IAttrbiuteItem* attribute = SelectedAttribute();
    if (!attribute)
        return {};
    const int beanType = attribute->GetBeanType();
    if (beanType != BeanText && beanType != BeanNumber)
        return {};
    const QString value = pValueText_->text();
    // A BeanText or BeanNumber value left empty gets this message; " " passes for text but fails
    // numericValue for a number.
    if (value.isEmpty())
        return valueRequired();
    if (beanType == BeanNumber && !numericValue(value))
        return QStringLiteral("Numeric value required");
    return {};
}

bool AOVCriteria::isRowEnabled() const
{
    // Qt sets WA_ForceDisabled only when setEnabled(false) is called on the widget itself, so the
    // attribute combo's flag records whether the row was turned off.
    return !pAttribute_->testAttribute(Qt::WA_ForceDisabled);
}

void AOVCriteria::setRowEnabled(bool value)
{
    // First sets all five controls, then narrows the value controls so a hidden one never stays
    // enabled.
    for (QWidget* control :
         {static_cast<QWidget*>(pAttribute_), static_cast<QWidget*>(pOperation_),
          static_cast<QWidget*>(pValueCombo_), static_cast<QWidget*>(pValueDatetime_),
          static_cast<QWidget*>(pValueText_)})
        control->setEnabled(value);
    // Of the value controls only the shown one takes part.
    for (QWidget* control :
         {static_cast<QWidget*>(pValueCombo_), static_cast<QWidget*>(pValueDatetime_),
          static_cast<QWidget*>(pValueText_)})
        control->setEnabled(value && !control->isHidden());
}

void AOVCriteria::FocusValue()
{
    // isVisibleTo(this) holds even before the dialog is on screen, so focus can be set while it is
    // being built.
    if (pValueText_->isVisibleTo(this) && pValueText_->isEnabled())
        pValueText_->setFocus();
}

void AOVCriteria::Reset()
{
    // Cleared here because pAttribute_Click keeps any typed text.
    pValueText_->clear();
    if (pAttribute_->count() == 0)
        return;
    // Selecting the entry already selected emits nothing; the row still returns to its
    // first operator.
    if (pAttribute_->currentIndex() == 0)
        pAttribute_Click();
    else
        pAttribute_->setCurrentIndex(0);
}

KeyedCollection& AOVCriteria::GetResultsetFrom(const KeyedListView* list, const KeyedTreeView* tree,
                                               KeyedCollection& keys) const
{
    if (!list)
        return keys;
    // The keys of the entries that fail go in one pass: one removal at a time would move
    // the rest of the candidates each time.
    QSet<QString> failing;
    // For example, with entries keyed A, B, C where only B is rejected, only B leaves keys; keys
    // that match no list entry stay.
    for (int i = 0; i < list->itemCount(); ++i) {
        const KeyedListItem* item = list->itemByIndex(i);
        const auto* entry = qobject_cast<const DownloadItem*>(item->tag().get());
        if (!Accepts(entry, list, tree))
            failing.insert(item->key());
    }
    if (!failing.isEmpty())
        keys.RemoveIf([&](const QVariant&, const QString& key) {
            // Entries with an empty key are never removed.
            return !key.isEmpty() && failing.contains(key);
        });
    return keys;
}

bool AOVCriteria::Accepts(const DownloadItem* entry, const KeyedListView* list,
                          const KeyedTreeView* tree) const
{
    const IAttrbiuteItem* attribute = SelectedAttribute();
    // No selected attribute rejects every entry, which removes every listed key.
    return attribute && attribute->IsValid(entry, *this, list, tree);
}

bool AOVCriteria::ReadsTheTree() const
{
    // Only the module heading attribute needs the tree; callers can skip building it otherwise.
    return dynamic_cast<const SAModuleHeading*>(SelectedAttribute()) != nullptr;
}

int AOVCriteria::GetOperationIndex() const
{
    return pOperation_->currentIndex();
}

QString AOVCriteria::GetTextBoxValue() const
{
    return pValueText_->text();
}

int AOVCriteria::GetDropdownIndex() const
{
    return pValueCombo_->currentIndex();
}

QString AOVCriteria::GetDatetimeValue() const
{
    // Same yyyy-MM-dd form the date edit shows.
    return pValueDatetime_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace rv
