#include "SearchAttributes.h"

#include "listitems/DownloadItem.h"
#include "platform/widgets/KeyedTreeView.h"
#include "search/IExternalCriteriaObject.h"
#include "search/NumericText.h"
#include "search/SearchOperation.h"
#include "shared/StartupTables.h"

namespace rv {
namespace {

// The six ordering operators, by position: equal, greater, lower, not equal, not greater,
// not lower. Any other position matches nothing.
template <class T> bool ordered(int operation, const T& entry, const T& value)
{
    switch (operation) {
    case 0:
        return entry == value;
    case 1:
        return entry > value;
    case 2:
        return entry < value;
    case 3:
        return entry != value;
    case 4:
        return entry <= value;
    case 5:
        return entry >= value;
    default:
        return false;
    }
}

// "equal to" and "contain string", by position.
bool textual(int operation, const QStringList& candidates, const QString& value)
{
    for (const QString& candidate : candidates) {
        if (operation == 0 && candidate == value)
            return true;
        if (operation == 1 && candidate.contains(value))
            return true;
    }
    return false;
}

} // namespace

bool SADocumentTitle::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                              const KeyedListView*, const KeyedTreeView*) const
{
    if (!item)
        return false;
    return textual(criteria.GetOperationIndex(), {item->Title.toLower()},
                   criteria.GetTextBoxValue().toLower());
}

SADocumentStatus::SADocumentStatus()
{
    for (const char* caption : {"Current", "Current - Appended", "Replaced", "Deleted"})
        statuses_.Add(QVariant::fromValue(NewSearchOperation(QString::fromLatin1(caption), {})));
}

bool SADocumentStatus::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                               const KeyedListView*, const KeyedTreeView*) const
{
    // The drop-down's positions follow the lifecycle status table; the operator is not
    // consulted.
    const int choice = criteria.GetDropdownIndex();
    if (!item || choice < 0 || choice > 3)
        return false;
    return item->Variation == LifecycleStatusNames[static_cast<std::size_t>(choice) + 1];
}

bool SADocumentSize::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                             const KeyedListView*, const KeyedTreeView*) const
{
    const std::optional<qint32> value = longValue(criteria.GetTextBoxValue());
    if (!item || !value)
        return false;
    return ordered(criteria.GetOperationIndex(), item->Size, Currency::fromUnits(*value));
}

bool SASubmissionDate::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                               const KeyedListView*, const KeyedTreeView*) const
{
    // A plain text comparison: it orders dates only in the same "YYYY-MM-DD" form.
    if (!item)
        return false;
    const QString value = criteria.GetDatetimeValue().trimmed();
    return ordered(criteria.GetOperationIndex(), QString::compare(item->SubmissionDate, value), 0);
}

bool SASerialNumber::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                             const KeyedListView*, const KeyedTreeView*) const
{
    // A serial number that is not a number counts as 0, on either side.
    if (!item)
        return false;
    const qint32 value = longValue(criteria.GetTextBoxValue().trimmed()).value_or(0);
    const qint32 serial = longValue(item->SerialNumber).value_or(0);
    return ordered(criteria.GetOperationIndex(), serial, value);
}

bool SAModuleHeading::IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                              const KeyedListView*, const KeyedTreeView* tree) const
{
    // Matches the headings above the entry in the tree, up to and including its top node.
    if (!item || !tree)
        return false;
    const KeyedTreeNode* node = tree->node(item->Key);
    const KeyedTreeNode* parent = node ? node->parentNode() : nullptr;
    if (!parent)
        return false;
    return textual(criteria.GetOperationIndex(), parent->fullPath().split(QLatin1Char('\\')),
                   criteria.GetTextBoxValue());
}

} // namespace rv
