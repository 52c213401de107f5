/*
 * Declares the six attributes a criterion row can compare, each overriding IAttrbiuteItem with a
 * caption, a bean type, an optional drop-down and a field key. The bean type picks the row's
 * operators through GetSearchOperations. IsValid then tests one list entry against the row's
 * operator position and value. TypedAttribute gives typed attributes an empty drop-down,
 * SADocumentStatus returns its four fixed statuses, and SAModuleHeading returns no collection and
 * reads the tree view.
 */
#pragma once

#include "search/IAttrbiuteItem.h"
#include "search/SearchOperation.h"

namespace rv {

// The six attributes a criterion row offers, in that order. Each compares one field of
// the list entry's record (SAModuleHeading: the headings above the entry in the tree).

// An attribute whose value is typed rather than chosen: its drop-down is a new empty
// collection on each call.
class TypedAttribute : public IAttrbiuteItem {
public:
    // An engaged but empty collection, which differs from SAModuleHeading's std::nullopt: one
    // means no choices, the other no drop-down at all.
    std::optional<KeyedCollection> GetDropDownCollection() const override
    {
        return KeyedCollection{};
    }
};

class SADocumentTitle : public TypedAttribute {
public:
    QString GetAttributeCaption() const override { return QStringLiteral("Document Title"); }
    // BeanText offers "equal to" and "contain string"; IsValid lowercases both the title and the
    // typed value, so matching ignores case.
    int GetBeanType() const override { return BeanText; }
    QString GetAttributeValue() const override { return QStringLiteral("title"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;
};

// Derives from IAttrbiuteItem directly because its drop-down holds the statuses rather than an
// empty collection.
class SADocumentStatus : public IAttrbiuteItem {
public:
    SADocumentStatus();
    QString GetAttributeCaption() const override { return QStringLiteral("Document Status"); }
    // BeanChoice offers only "equal to"; IsValid reads the drop-down position and never the
    // operator.
    int GetBeanType() const override { return BeanChoice; }
    std::optional<KeyedCollection> GetDropDownCollection() const override { return statuses_; }
    QString GetAttributeValue() const override { return QStringLiteral("variation"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;

private:
    // Filled once by the constructor with four entries; IsValid accepts positions 0 to 3 and looks
    // each up in LifecycleStatusNames at position plus one.
    KeyedCollection statuses_;
};

class SADocumentSize : public TypedAttribute {
public:
    QString GetAttributeCaption() const override { return QStringLiteral("Document Size"); }
    // BeanNumber offers the six orderings; a typed value that does not parse as a number makes
    // IsValid match nothing.
    int GetBeanType() const override { return BeanNumber; }
    QString GetAttributeValue() const override { return QStringLiteral("filesize"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;
};

class SASubmissionDate : public TypedAttribute {
public:
    QString GetAttributeCaption() const override { return QStringLiteral("Submission Date"); }
    // BeanDate offers the same six orderings, applied to a plain text comparison of the two dates.
    int GetBeanType() const override { return BeanDate; }
    QString GetAttributeValue() const override { return QStringLiteral("submission-date"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;
};

class SASerialNumber : public TypedAttribute {
public:
    QString GetAttributeCaption() const override { return QStringLiteral("Serial Number"); }
    // A non-numeric serial on either side counts as 0, so "abc" matches "equal to 0".
    int GetBeanType() const override { return BeanNumber; }
    QString GetAttributeValue() const override { return QStringLiteral("serial-number"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;
};

// An entry with no tree view, no node or no parent node never matches.
class SAModuleHeading : public IAttrbiuteItem {
public:
    QString GetAttributeCaption() const override { return QStringLiteral("Module Heading"); }
    int GetBeanType() const override { return BeanText; }
    std::optional<KeyedCollection> GetDropDownCollection() const override { return std::nullopt; }
    QString GetAttributeValue() const override { return QStringLiteral("module-token"); }
    bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                 const KeyedListView* list, const KeyedTreeView* tree) const override;
};

} // namespace rv
