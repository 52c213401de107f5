#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace rv {

// The files the backbones name, in the order they were added, with a hash set beside the
// order so that looking a file up costs the same however long the list grows.
class BackboneList {
public:
    void add(const QString& path)
    {
        entries_.append(path);
        lookup_.insert(path);
    }
    bool contains(const QString& path) const { return lookup_.contains(path); }
    const QStringList& entries() const noexcept { return entries_; }

private:
    QStringList entries_;
    QSet<QString> lookup_;
};

} // namespace rv
