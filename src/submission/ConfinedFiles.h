#pragma once

#include "platform/files/FileDescriptor.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace rv {

// What opening one file inside the confining folder gave.
// Whether a path lies inside the confining folder and, when it is a regular file there, its
// size.
struct ConfinedEntry {
    bool inside = false;
    bool regularFile = false;
    qint64 size = 0;
};

struct ConfinedFile {
    enum class Status { Opened, Missing, Outside, NotRegularFile, Unreadable };
    Status status = Status::Missing;
    std::unique_ptr<QFile> file; // open for reading when Opened
    qint64 size = 0;
    int error = 0; // the system's error number when Unreadable
};

// The same open as a bare descriptor, closed with the object: for reading a file whole
// without a QFile's own looks at it.
struct ConfinedDescriptor {
    ConfinedFile::Status status = ConfinedFile::Status::Missing;
    FileDescriptor descriptor; // open for reading when Opened
    qint64 size = 0;
    int error = 0; // the system's error number when Unreadable
};

// A folder resolved once, for looking at many entries in it with one system call each.
// Move-only: it holds the folder open.
class ConfinedFolder {
private:
    friend class ConfinedFiles;
    QString given_; // as the caller named it, made absolute
    QString real_;  // where it really lies
    FileDescriptor descriptor_;
};

// Reads files only where they really lie inside one folder: links and ".." are resolved as
// the system resolves them on opening, and the location that was checked is the one opened.
// Safe to use from several threads.
class ConfinedFiles {
public:
    explicit ConfinedFiles(const QString& folder);

    // The real location opening the path would reach (see realLocation).
    QString realPath(const QString& path) const;
    bool contains(const QString& path) const;
    // The same for a location realPath gave.
    bool holds(const QString& realPath) const;
    // contains() and what the path is, in one look at the file system when the path's last
    // step is no link.
    ConfinedEntry entry(const QString& path) const;
    // The folder, resolved, for entry(folder, name).
    ConfinedFolder folder(const QString& path) const;
    // The same as entry(path + "/" + name) for the path folder() was given.
    ConfinedEntry entry(const ConfinedFolder& folder, const QString& name) const;
    // Opens a regular file for reading; a pipe or a device is never opened in a way that waits.
    ConfinedFile open(const QString& path) const;
    // The same open, left a descriptor.
    ConfinedDescriptor openDescriptor(const QString& path) const;

private:
    struct Located {
        QString real;             // the real location
        bool statusKnown = false; // status holds what the system says of real
        struct stat status {};
    };
    Located locate(const QString& path) const;
    // The absolute path with its folder resolved and its last step as written; empty when
    // the last step names no entry ("", "." or "..").
    QString withRealFolder(const QString& absolutePath) const;
    // Where the path lies when its folder is resolved and its last step is no link; empty
    // when that cannot be told without a look at the last step.
    QString plainLocation(const QString& path) const;
    ConfinedDescriptor openReal(const QString& real) const;
    QString realFolderOf(const QString& folder) const;

    QString realRoot_;
    // Folders resolved once: documents share few folders.
    mutable QMutex mutex_;
    mutable QHash<QString, QString> realFolders_;
};

// Test hook: called with the path once open() has opened a file, before the caller reads
// from it (where a test swaps what lies at the path); an empty hook removes it. Set only
// while no other thread opens files.
void setConfinedOpenHookForTesting(std::function<void(const QString& path)> hook);

} // namespace rv
