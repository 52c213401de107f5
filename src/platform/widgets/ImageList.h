#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVector>

namespace rv {

// Icons by key, in the order they were added. Shared by the views, the toolbar and the
// dialogs that a list hands its icons to; they hold it without owning it.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    // Adds an icon under a new key; an empty or existing key raises ErrKeyNotUnique.
    void add(const QString& key, const QIcon& icon);

    bool contains(const QString& key) const { return index_.contains(key); }
    // The icon of a key; a missing key raises ErrElementNotFound.
    QIcon icon(const QString& key) const;

    int count() const { return int(keys_.size()); }
    // By position, 0-based; out of range raises ErrElementNotFound.
    QString keyAt(int index) const;
    QIcon iconAt(int index) const;
    QStringList keys() const { return keys_; }

    // The size the views show the icons at.
    QSize imageSize() const { return imageSize_; }
    void setImageSize(const QSize& size) { imageSize_ = size; }

private:
    QStringList keys_;
    QVector<QIcon> icons_;
    QHash<QString, int> index_;
    QSize imageSize_{16, 16};
};

} // namespace rv
