#pragma once

#include "FileSystemObject.h"

#include <QObject>
#include <QString>

namespace rv {

// The file-system object a script gets from the page file utility: the platform object's
// members, callable by name. The folder and file objects it hands out belong to it.
// Failures raise what the platform object raises.
class FileSystemAutomation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QObject* GetFolder(const QString& path);
    Q_INVOKABLE QObject* GetFile(const QString& path);
    Q_INVOKABLE bool FolderExists(const QString& path) const;
    Q_INVOKABLE bool FileExists(const QString& path) const;
    Q_INVOKABLE QObject* CreateFolder(const QString& path);

private:
    FileSystemObject fso_;
};

} // namespace rv
