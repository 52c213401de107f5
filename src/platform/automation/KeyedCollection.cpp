/*
 * An ordered collection kept as a vector of entries, plus a hash from each key's hash form to its
 * 0-based position. In a case-insensitive collection that hash form is the case-folded key.
 * Entries without a key never enter the hash. Every insertion or removal that shifts entries
 * re-files the keys from the first shifted position onward, so the hash keeps matching the vector.
 */
#include "platform/automation/KeyedCollection.h"

#include "platform/automation/AutomationError.h"

#include <algorithm>

namespace rv {

QString KeyedCollection::hashKey(const QString& key) const
{
    return keyCase_ == Qt::CaseInsensitive ? key.toCaseFolded() : key;
}

void KeyedCollection::Add(const QVariant& item, const QString& key, int before, int after)
{
    // Giving both before and after is an invalid call (5), checked ahead of the range test.
    if (before != 0 && after != 0)
        raiseError(ErrInvalidProcedureCall);
    const int count = Count();
    // 0 means not given and passes. before equal to Count inserts ahead of the last item, and
    // after equal to Count appends.
    if (before < 0 || before > count || after < 0 || after > count)
        raiseError(ErrSubscriptOutOfRange);
    const QString hashed = hashKey(key);
    // Empty keys never clash. In a case-insensitive collection, "A" and "a" clash and raise 457.
    if (!key.isEmpty() && positionByKey_.contains(hashed))
        raiseError(ErrKeyAlreadyAssociated);

    std::size_t position = items_.size();
    // With three items, before=1 gives position 0, and after=3 gives position 3, which is the end.
    if (before != 0)
        position = static_cast<std::size_t>(before - 1);
    else if (after != 0)
        position = static_cast<std::size_t>(after);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), Entry{item, key});
    // A plain append shifts nothing, so only the new key needs filing. Any other insertion
    // re-files from the new entry onward, which also stores its own key.
    if (position + 1 == items_.size()) {
        if (!key.isEmpty())
            positionByKey_.insert(hashed, position);
    } else {
        reindexFrom(position);
    }
}

const QVariant& KeyedCollection::Item(int index) const
{
    if (index < 1 || index > Count())
        raiseError(ErrSubscriptOutOfRange);
    return items_[static_cast<std::size_t>(index - 1)].value;
}

const QVariant& KeyedCollection::Item(const QString& key) const
{
    const auto found = positionByKey_.constFind(hashKey(key));
    // An empty key is rejected as missing (5) even though the lookup has already run.
    if (key.isEmpty() || found == positionByKey_.constEnd())
        raiseError(ErrInvalidProcedureCall);
    return items_[*found].value;
}

bool KeyedCollection::Exists(const QString& key) const
{
    return !key.isEmpty() && positionByKey_.contains(hashKey(key));
}

void KeyedCollection::Remove(int index)
{
    if (index < 1 || index > Count())
        raiseError(ErrSubscriptOutOfRange);
    const auto position = static_cast<std::size_t>(index - 1);
    if (!items_[position].key.isEmpty())
        positionByKey_.remove(hashKey(items_[position].key));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing shifts every later entry down one, so their stored positions are rewritten.
    reindexFrom(position);
}

void KeyedCollection::Remove(const QString& key)
{
    const auto found = positionByKey_.constFind(hashKey(key));
    if (key.isEmpty() || found == positionByKey_.constEnd())
        raiseError(ErrInvalidProcedureCall);
    // The stored position is 0-based; Remove(int) takes a 1-based index.
    Remove(static_cast<int>(*found) + 1);
}

void KeyedCollection::RemoveIf(
    const std::function<bool(const QVariant& value, const QString& key)>& doomed)
{
    // Compacts in place: kept is the next slot for a surviving entry. firstMoved is the lowest
    // removed index, left at size when nothing is removed, so reindexFrom then does nothing.
    std::size_t kept = 0;
    std::size_t firstMoved = items_.size();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Entry& entry = items_[i];
        if (doomed(entry.value, entry.key)) {
            if (!entry.key.isEmpty())
                positionByKey_.remove(hashKey(entry.key));
            firstMoved = std::min(firstMoved, i);
            continue;
        }
        if (kept != i)
            items_[kept] = std::move(entry);
        ++kept;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    // Every survivor from firstMoved on may have moved down, so all of them are re-filed.
    reindexFrom(firstMoved);
}

void KeyedCollection::Clear()
{
    items_.clear();
    positionByKey_.clear();
}

QString KeyedCollection::KeyAt(int index) const
{
    if (index < 1 || index > Count())
        raiseError(ErrSubscriptOutOfRange);
    return items_[static_cast<std::size_t>(index - 1)].key;
}

// Positions from here on moved by one: store them again.
void KeyedCollection::reindexFrom(std::size_t position)
{
    // QHash::insert overwrites the old position for a key that is already present.
    for (std::size_t i = position; i < items_.size(); ++i) {
        if (!items_[i].key.isEmpty())
            positionByKey_.insert(hashKey(items_[i].key), i);
    }
}

} // namespace rv
