#pragma once

#include "platform/automation/KeyedCollection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <vector>

namespace rv {

class CDocument;

// The documents of one module, in insertion order, keyed by their id. The collection owns
// its documents.
class DocumentsCollection : public QObject {
    Q_OBJECT
    // The meta-object needs the classes the invokable members take or give whole.
    Q_MOC_INCLUDE("navbar/CDocument.h")
    Q_CLASSINFO("DefaultMember", "Item")
public:
    using QObject::QObject;

    // A document under an id already present raises 457 and adds nothing.
    Q_INVOKABLE rv::CDocument* Add(const QString& Title, const QString& ID);
    // By 1-based position or by id.
    Q_INVOKABLE rv::CDocument* Item(const QVariant& vntIndexKey) const;
    Q_INVOKABLE int Count() const { return items_.Count(); }
    Q_INVOKABLE void Remove(const QVariant& vntIndexKey);

    // The documents in insertion order (the enumerator).
    std::vector<CDocument*> documents() const;

private:
    KeyedCollection items_;
};

} // namespace rv
