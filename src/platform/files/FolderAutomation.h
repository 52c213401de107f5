#pragma once

#include "platform/files/FileSystemObject.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace rv {

// A folder as a script sees it through the file-system object. Files and SubFolders are
// read afresh on every call; whoever receives the objects they give owns them.
class FolderAutomation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QVariantList Files READ Files)
    Q_PROPERTY(QVariantList SubFolders READ SubFolders)
public:
    explicit FolderAutomation(FolderEntry entry) : entry_(std::move(entry)) {}

    QString Path() const { return entry_.Path(); }
    QString Name() const { return entry_.Name(); }
    QVariantList Files();
    QVariantList SubFolders();

private:
    FolderEntry entry_;
};

} // namespace rv
