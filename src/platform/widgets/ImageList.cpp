/*
 * Keeps icons in two lists in the order they were added, plus a hash from each key to its
 * position, so lookup by key and by position reach the same entry.
 */
#include "ImageList.h"

#include "platform/automation/AutomationError.h"

namespace rv {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

void ImageList::add(const QString& key, const QIcon& icon)
{
    if (key.isEmpty() || index_.contains(key))
        raiseError(ErrKeyNotUnique, QStringLiteral("ImageList"));
    // The position is taken before appending, so the nth key added maps to n.
    index_.insert(key, int(keys_.size()));
    keys_.append(key);
    icons_.append(icon);
}

QIcon ImageList::icon(const QString& key) const
{
    const auto found = index_.constFind(key);
    if (found == index_.cend())
        raiseError(ErrElementNotFound, QStringLiteral("ImageList"));
    return icons_.at(*found);
}

QString ImageList::keyAt(int index) const
{
    if (index < 0 || index >= count())
        raiseError(ErrElementNotFound, QStringLiteral("ImageList"));
    return keys_.at(index);
}

QIcon ImageList::iconAt(int index) const
{
    if (index < 0 || index >= count())
        raiseError(ErrElementNotFound, QStringLiteral("ImageList"));
    return icons_.at(index);
}

} // namespace rv
