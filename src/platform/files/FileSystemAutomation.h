#pragma once

#include "platform/files/FileSystemObject.h"

#include <QObject>
#include <QString>

namespace rv {

// The file-system object a script gets from the page file utility: the platform object's
// members, callable by name. The folder, file and stream objects it hands out have no
// parent: whoever receives one owns it (a script engine takes over such an object and
// frees it once the script drops it), so a script that asks in a loop keeps nothing alive.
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
    // Only appending (8) is offered; other modes raise 5. The format is taken and ignored:
    // text is always written as UTF-8.
    Q_INVOKABLE QObject* OpenTextFile(const QString& path, int iomode = ForReading,
                                      bool create = false, int format = 0);

private:
    FileSystemObject fso_;
};

} // namespace rv
