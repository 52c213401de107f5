/*
 * Keeps each document as a QObject variant in a keyed collection, with the document parented to
 * this collection, and casts entries back to CDocument. A string key looks up by id; any other key
 * is taken as a position.
 */
#include "DocumentsCollection.h"

#include "CDocument.h"
#include "platform/automation/Dispatch.h"

namespace rv {

namespace {

CDocument* documentOf(const QVariant& value)
{
    return qobject_cast<CDocument*>(objectFromVariant(value));
}

const QVariant& lookUp(const KeyedCollection& items, const QVariant& indexKey)
{
    if (indexKey.typeId() == QMetaType::QString)
        return items.Item(indexKey.toString());
    return items.Item(indexKey.toInt());
}

} // namespace

CDocument* DocumentsCollection::Add(const QString& Title, const QString& ID)
{
    auto* document = new CDocument(this);
    document->setTitle(Title);
    document->setId(ID);
    // If adding throws, the new document is deleted and the error rethrown, so the collection
    // gains neither an entry nor a child.
    try {
        items_.Add(QVariant::fromValue<QObject*>(document), ID);
    } catch (...) {
        delete document;
        throw;
    }
    return document;
}

CDocument* DocumentsCollection::Item(const QVariant& vntIndexKey) const
{
    return documentOf(lookUp(items_, vntIndexKey));
}

void DocumentsCollection::Remove(const QVariant& vntIndexKey)
{
    // The document is fetched before its entry is removed, so it can still be deleted once the
    // entry is gone.
    CDocument* document = Item(vntIndexKey);
    if (vntIndexKey.typeId() == QMetaType::QString)
        items_.Remove(vntIndexKey.toString());
    else
        items_.Remove(vntIndexKey.toInt());
    delete document;
}

std::vector<CDocument*> DocumentsCollection::documents() const
{
    std::vector<CDocument*> result;
    result.reserve(items_.Count());
    for (const auto& entry : items_.entries())
        result.push_back(documentOf(entry.value));
    return result;
}

} // namespace rv
