#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>

namespace rv {

// One list item handed to the download or print dialog, as the document list shows it.
// The tag is the entry's record, read through its getters by member name.
struct QueuedListItem {
    QString Key;
    QString Text;
    QString SmallIcon; // image-list key, empty for none
    QString SizeText;  // the list's first sub-item
    std::shared_ptr<QObject> Tag;
};
using QueuedListItems = QList<QueuedListItem>;

// One node of the document list's tree, as handed to the print dialog.
struct QueuedTreeNode {
    QString Key;
    QString Text;
    int Children = 0;
    std::shared_ptr<QObject> Tag;
};
using QueuedTreeNodes = QList<QueuedTreeNode>;

} // namespace rv

Q_DECLARE_METATYPE(rv::QueuedListItems)
Q_DECLARE_METATYPE(rv::QueuedTreeNodes)
