#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace rv {

// An ordered, 1-based collection of values with optional unique string keys, like the
// scripting runtime's Collection. Keys compare case-insensitively, as that collection's do,
// unless the collection is made case-sensitive (sets of keys taken from the model, whose ids
// differ in case). Lookups by key are hash lookups. Errors raise AutomationError: a missing
// key is 5, an index out of range 9, a key already present 457.
class KeyedCollection {
public:
    explicit KeyedCollection(Qt::CaseSensitivity keys = Qt::CaseInsensitive) : keyCase_(keys) {}

    Qt::CaseSensitivity keyCase() const noexcept { return keyCase_; }

    int Count() const noexcept { return static_cast<int>(items_.size()); }

    // Appends at the end, or before/after the 1-based position given (0 = not given).
    void Add(const QVariant& item, const QString& key = {}, int before = 0, int after = 0);

    const QVariant& Item(int index) const;
    const QVariant& Item(const QString& key) const;
    bool Exists(const QString& key) const;

    void Remove(int index);
    void Remove(const QString& key);
    // Removes every entry the predicate holds for, in one pass: removing many entries one by
    // one would move and re-file the rest each time.
    void RemoveIf(const std::function<bool(const QVariant& value, const QString& key)>& doomed);
    void Clear();

    // The key stored with the item at a 1-based index (empty when it has none).
    QString KeyAt(int index) const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    struct Entry {
        QVariant value;
        QString key;
    };
    const std::vector<Entry>& entries() const noexcept { return items_; }

private:
    QString hashKey(const QString& key) const;
    void reindexFrom(std::size_t position);

    Qt::CaseSensitivity keyCase_;

    std::vector<Entry> items_;
    QHash<QString, std::size_t> positionByKey_; // hash key -> 0-based position
};

} // namespace rv
