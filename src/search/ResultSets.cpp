#include "ResultSets.h"

namespace rv {
namespace {

// Adds the item under its own text unless that key is already there, so a repeated key
// in either operand never breaks the combination.
void addKeyedByText(KeyedCollection& result, const QVariant& item)
{
    const QString text = item.toString();
    if (!result.Exists(text))
        result.Add(text, text);
}

} // namespace

KeyedCollection IntersectCollections(const KeyedCollection* a, const KeyedCollection* b)
{
    KeyedCollection result(Qt::CaseSensitive);
    if (!a || !b)
        return result;
    for (const auto& entry : a->entries()) {
        if (b->Exists(entry.value.toString()))
            addKeyedByText(result, entry.value);
    }
    return result;
}

KeyedCollection UnionCollections(const KeyedCollection* a, const KeyedCollection* b)
{
    KeyedCollection result(Qt::CaseSensitive);
    if (!a || !b)
        return result;
    for (const auto& entry : a->entries())
        addKeyedByText(result, entry.value);
    for (const auto& entry : b->entries())
        addKeyedByText(result, entry.value);
    return result;
}

bool CollectionHasKey(const KeyedCollection* c, const QString& key)
{
    return c && c->Exists(key);
}

} // namespace rv
