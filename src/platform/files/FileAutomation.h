#pragma once

#include "platform/files/FileSystemObject.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace rv {

// A file as a script sees it through the file-system object: its path, name, size and date.
class FileAutomation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(qint64 Size READ Size)
    Q_PROPERTY(QDateTime DateLastModified READ DateLastModified)
public:
    explicit FileAutomation(FileEntry entry) : entry_(std::move(entry)) {}

    QString Path() const { return entry_.Path; }
    QString Name() const { return entry_.Name; }
    qint64 Size() const { return entry_.Size; }
    QDateTime DateLastModified() const { return entry_.DateLastModified; }

private:
    FileEntry entry_;
};

} // namespace rv
