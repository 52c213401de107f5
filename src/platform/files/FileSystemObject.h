#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

namespace rv {

// The file-system automation object's members that the library calls. Paths use "/".
// Failures raise AutomationError with the runtime's numbers: 53 file not found, 76 path not
// found, 58 already exists, 70 permission denied.

struct FileEntry {
    QString Path; // full path
    QString Name;
    qint64 Size = 0; // bytes, 64-bit
    QDateTime DateLastModified;
};

class FolderEntry;

// An entry that is neither a regular file (or a link to one) nor a folder, or whose name is
// not valid UTF-8 and so cannot be handed out as a path.
struct SpecialEntry {
    enum class Kind {
        UndecodableName,
        FolderLink, // never followed, so walks stay inside the tree
        DanglingLink,
        OtherLink, // a link to a pipe, socket or device
        Pipe,
        Socket,
        Device,
        Other,
    };
    QString Path; // for people: bytes that are not UTF-8 shown as "\xHH"
    QByteArray rawName;
    Kind kind = Kind::Other;
};

// Everything directly inside a folder, each group in name order.
struct FolderListing {
    std::vector<FileEntry> files;
    std::vector<FolderEntry> folders;
    std::vector<SpecialEntry> others;
};

class FolderEntry {
public:
    explicit FolderEntry(QString path);
    const QString& Path() const noexcept { return path_; }
    QString Name() const;
    // Regular files directly inside, in name order. Raises when the folder cannot be read.
    std::vector<FileEntry> Files() const;
    // Folders directly inside, in name order. Symbolic links to folders are not listed.
    std::vector<FolderEntry> SubFolders() const;
    // Files, folders and every other entry, from one reading of the folder. Raises when the
    // folder cannot be read or an entry cannot be examined.
    FolderListing List() const;

private:
    QString path_;
};

// A text file opened for appending; text is written as UTF-8.
class TextStream {
public:
    explicit TextStream(const QString& path); // raises when it cannot be opened
    // Appends all of the text or, when the disk is full, none of it (raises 61).
    void Write(const QString& text);
    void WriteLine(const QString& text = {}); // text, then carriage return and line feed
    void Close();

private:
    std::unique_ptr<QFile> file_;
};

enum IOMode { ForReading = 1, ForWriting = 2, ForAppending = 8 };

class FileSystemObject {
public:
    FolderEntry GetFolder(const QString& path) const; // raises 76 when missing
    FileEntry GetFile(const QString& path) const;     // raises 53 when missing
    bool FolderExists(const QString& path) const;
    bool FileExists(const QString& path) const;
    FolderEntry CreateFolder(const QString& path) const; // one level; raises 58 / 76
    // Only ForAppending is used by the library; create makes a missing file.
    TextStream OpenTextFile(const QString& path, IOMode mode = ForAppending,
                            bool create = true) const;
};

} // namespace rv
