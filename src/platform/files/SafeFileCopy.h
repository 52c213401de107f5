#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>

namespace rv {

// Copies a file onto a target path without ever leaving a partial target: the data goes to
// a temporary file in the target's folder, which replaces the target only when the copy is
// complete. On failure the old target is untouched and the temporary file is removed, so a
// source equal to its target is never emptied. Raises AutomationError: 53 when the source
// is missing or not a file, 76 when the target folder is missing, 70 when the copy or the
// rename fails, 62 when the source ends before the size it had when it was opened.
void copyFileReplacing(const QString& sourcePath, const QString& targetPath);

// A file written as a temporary file in its target's folder (unnamed where the file system
// allows, else under a hidden name) and put in the target's place by commit(); dropped
// without a commit it is removed and the target stays as it was. Nothing is synced to
// disk: the placement only makes the content appear whole.
class ReplacingFile {
public:
    // The permissions of the file replaced, or the default for a new one.
    static constexpr unsigned KeepMode = ~0u;

    // Raises AutomationError 76 when the target's folder is missing, 70 when the file
    // cannot be made there. mode: permission bits, less the process's mask.
    explicit ReplacingFile(const QString& targetPath, unsigned mode = 0666);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int descriptor() const noexcept { return fd_; }
    // False when the data could not all be written.
    bool write(const char* data, qsizetype size);
    // Closes the file and puts it in the target's place; raises AutomationError 70 when
    // that fails (the target then stays as it was). error: an errno already met while
    // writing, which fails the commit.
    void commit(int error = 0);

private:
    // Names the unnamed file as the target, or beside it and renamed over an existing one;
    // returns 0 or the errno.
    int linkInPlace();

    QString targetPath_;
    QByteArray target_;
    QByteArray temporary_; // empty while the file has no name
    int fd_ = -1;
    bool committed_ = false;
};

// Copies a file into a ReplacingFile for its target and leaves placing it to the caller;
// raises as copyFileReplacing does, having left nothing behind. The copy goes in chunks of a
// few megabytes and ends at the next one once stop is requested, raising AutomationError
// 16640.
std::unique_ptr<ReplacingFile> stageFileCopy(const QString& sourcePath, const QString& targetPath,
                                             std::stop_token stop = {});

// Opens the source of a copy for reading (only its descriptor is read); raises
// AutomationError, 53 when there is no regular file to read there.
using SourceOpener = std::function<std::unique_ptr<QFile>(const QString& path)>;

// The same, with the source opened by open: a caller that reads only some files of a
// folder decides which.
std::unique_ptr<ReplacingFile> stageFileCopy(const QString& sourcePath, const QString& targetPath,
                                             const SourceOpener& open, std::stop_token stop = {});
void copyFileReplacing(const QString& sourcePath, const QString& targetPath,
                       const SourceOpener& open);

// Test hook: called with the source's path once the source is open and its size known,
// before anything is copied (where a test makes it shrink); an empty hook removes it.
void setSourceOpenedHookForTesting(std::function<void(const QString&)> hook);

// Test hook: called on the copying thread after each chunk of a copy's content, with the
// source's path and the bytes copied so far; an empty hook removes it.
void setChunkCopiedHookForTesting(std::function<void(const QString&, qint64)> hook);

// Test hook: the error every close of a written file reports from now on, as a network drive
// reports a write that failed late; 0 gives the system's own answer again.
void setCloseErrorForTesting(int error);

// Test hook: false writes files under a hidden name beside the target, as where the system
// has no unnamed files; true uses unnamed files again where the system has them.
void setUnnamedFilesForTesting(bool allowed);

// True when the path names a regular file (or a link to one); one status query.
bool isRegularFile(const QString& path);

// Writes bytes as the whole content of a file the same way: every write and the close are
// checked, and a failure (a full disk) raises AutomationError 70 and keeps the old file. A
// link at the target's name is replaced itself, never written through; an existing file's
// permissions carry over.
void writeFileReplacing(const QString& targetPath, const QByteArray& content);

} // namespace rv
