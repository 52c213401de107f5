#pragma once

#include "platform/automation/KeyedCollection.h"
#include "platform/automation/ObjectSafety.h"
#include "search/IAttrbiuteItem.h"
#include "search/IExternalCriteriaObject.h"

#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace rv {

class DownloadItem;
class KeyedListView;
class KeyedTreeView;

// One criterion row of the advanced search: an attribute, an operator offered for its
// type and a value. It checks its own input and narrows a set of candidate list keys to
// the entries that satisfy it. Usable after Load.
class AOVCriteria : public QWidget, public IExternalCriteriaObject, public ObjectSafety {
    Q_OBJECT
    Q_PROPERTY(QString PostValidationMessage READ PostValidationMessage)
    Q_PROPERTY(bool Enabled READ isRowEnabled WRITE setRowEnabled)
public:
    explicit AOVCriteria(QWidget* parent = nullptr);
    ~AOVCriteria() override;

    // The reason the input cannot be searched for, or the empty text.
    QString PostValidationMessage() const;
    bool isRowEnabled() const;
    void setRowEnabled(bool value);
    Q_INVOKABLE void FocusValue();
    Q_INVOKABLE void Reset();
    // Removes from keys the key of every list entry that does not satisfy the row, and
    // returns keys itself.
    KeyedCollection& GetResultsetFrom(const KeyedListView* list, const KeyedTreeView* tree,
                                      KeyedCollection& keys) const;
    // Whether the entry satisfies the row; the views are those the entry is shown in.
    bool Accepts(const DownloadItem* entry, const KeyedListView* list,
                 const KeyedTreeView* tree) const;
    // Whether the row's attribute looks at where an entry stands in the tree view, and so
    // can only judge entries already shown there.
    bool ReadsTheTree() const;
    Q_INVOKABLE void Load();

    // IExternalCriteriaObject
    Q_INVOKABLE int GetOperationIndex() const override;
    Q_INVOKABLE QString GetTextBoxValue() const override;
    Q_INVOKABLE int GetDropdownIndex() const override;
    Q_INVOKABLE QString GetDatetimeValue() const override;

    QComboBox* pAttribute() const { return pAttribute_; }
    QComboBox* pOperation() const { return pOperation_; }
    QComboBox* pValueCombo() const { return pValueCombo_; }
    QLineEdit* pValueText() const { return pValueText_; }
    QDateEdit* pValueDatetime() const { return pValueDatetime_; }

private:
    void AddAttribute(std::unique_ptr<IAttrbiuteItem> attribute);
    const IAttrbiuteItem* SelectedAttribute() const;
    void pAttribute_Click();
    void showValueControl(QWidget* shown);

    QComboBox* pAttribute_ = nullptr;
    QComboBox* pOperation_ = nullptr;
    QComboBox* pValueCombo_ = nullptr;
    QLineEdit* pValueText_ = nullptr;
    QDateEdit* pValueDatetime_ = nullptr;
    std::vector<std::unique_ptr<IAttrbiuteItem>> attributes_;
};

} // namespace rv
