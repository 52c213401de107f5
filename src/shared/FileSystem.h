#pragma once

#include "platform/automation/ObjectSafety.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace rv {

class ConfinedFiles;

// The page's file utility: asks about files on the local disk, lists a sequence's util
// files as XML lines and lets the user pick a backbone. It keeps nothing between calls but
// the one file-system object it hands out.
class FileSystem : public QObject, public ObjectSafety {
    Q_OBJECT
    Q_PROPERTY(QObject* FileSystemObject READ FileSystemObject)
public:
    // Invokable, so a host can create one by class name, as scripts do.
    Q_INVOKABLE explicit FileSystem(QObject* parent = nullptr);

    // True when a regular, visible file matches the name; "*" and "?" in the last part of
    // the name match any file of that folder. Never raises.
    Q_INVOKABLE bool isFileExist(const QString& FileName) const;
    // The size in bytes; 0 when it cannot be read or does not fit 32 bits. Never raises.
    Q_INVOKABLE qint32 getFileSize(const QString& FileName) const;
    // The last modification time; raises 53 when the file is missing.
    Q_INVOKABLE QDateTime getFileDate(const QString& FileName) const;
    // The file-system object, made at the first read and the same on every later one; it
    // belongs to this utility.
    QObject* FileSystemObject();
    // One "<util href=... filesize=... />" line (CR LF) per file below path + "/util",
    // a folder's files before its subfolders', leaving out what really lies outside the
    // folder that holds path. Raises 76 when the util folder is missing or lies outside
    // too, and 52 naming the file when a name holds a character that XML cannot carry.
    Q_INVOKABLE QString GetUtilTags(const QVariant& path) const;
    // The chosen backbone's full path, or empty when the user cancels.
    Q_INVOKABLE QString BrowseForBackbone(const QString& defurl) const;

private:
    QObject* fileSystemObject_ = nullptr; // a child, made at the first read
    QString ListUtilFiles(const QString& root, const QString& folder,
                          const ConfinedFiles& application) const;
};

} // namespace rv
