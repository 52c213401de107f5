/*
 * Tests FileSystemObject against a fresh temporary folder for each test. FolderEntry lists files
 * and subfolders sorted by name with case ignored. List() also returns, apart and with their kind,
 * entries that are neither plain files nor folders and names that are not valid UTF-8. Failures
 * raise runtime error numbers, read through resumeNext, and the permission checks run inside
 * runAsOrdinaryUser.
 */
#include "platform/files/FileSystemObject.h"
#include "platform/automation/AutomationError.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

// Gives each test its own QTemporaryDir and FileSystemObject, with helpers that build paths inside
// the folder and write or read files there.
class FileSystemObjectTest : public ::testing::Test {
protected:
    // A folder that could not be created would make every path meaningless, so the test stops at
    // once.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString path(const QString& relative) const
    {
        return temp.path() + QLatin1Char('/') + relative;
    }

    // An ASSERT inside this void helper only returns from the helper, and the calling test then
    // goes on.
    void writeFile(const QString& relative, const QByteArray& content) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Gives an empty array when the file cannot be opened.
    QByteArray readFile(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static int errorNumberOf(const std::function<void()>& statement)
    {
        return resumeNext(statement).number;
    }

    QTemporaryDir temp;
    FileSystemObject fso;
};

TEST_F(FileSystemObjectTest, ListsFilesAndFoldersInNameOrderWithoutFolderLinks)
{
    QDir root(temp.path());
    for (const char* folder : {"m2", "M1", "util", "m3/deep"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    writeFile(QStringLiteral("b.pdf"), "12345");
    writeFile(QStringLiteral("A.xml"), "");
    writeFile(QStringLiteral(".hidden"), "x");
    writeFile(QStringLiteral("m2/inner.txt"), "x");
    // "loop" links to the folder m3 and is left out of SubFolders. "c-link.pdf" links to a file
    // and is listed as one. "dangling" points at nothing and appears in neither list.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("m3")), path(QStringLiteral("loop"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("b.pdf")), path(QStringLiteral("c-link.pdf"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling"))));

    // The trailing slash is dropped, so Path equals the cleaned folder path.
    const FolderEntry folder = fso.GetFolder(temp.path() + QStringLiteral("/"));
    EXPECT_EQ(folder.Path(), QDir::cleanPath(temp.path()));

    QStringList fileNames;
    for (const FileEntry& file : folder.Files()) {
        fileNames << file.Name;
        EXPECT_EQ(file.Path, path(file.Name));
    }
    // Case is ignored in sorting, so "A.xml" falls between ".hidden" and "b.pdf".
    EXPECT_EQ(fileNames, (QStringList{QStringLiteral(".hidden"), QStringLiteral("A.xml"),
                                      QStringLiteral("b.pdf"), QStringLiteral("c-link.pdf")}));
    // Position 2 is b.pdf, written with five bytes.
    EXPECT_EQ(folder.Files()[2].Size, 5);
    EXPECT_TRUE(folder.Files()[2].DateLastModified.isValid());

    QStringList folderNames;
    for (const FolderEntry& sub : folder.SubFolders()) {
        folderNames << sub.Name();
        EXPECT_EQ(sub.Path(), path(sub.Name()));
    }
    // M1 sorts before m2 with case ignored.
    EXPECT_EQ(folderNames, (QStringList{QStringLiteral("M1"), QStringLiteral("m2"),
                                        QStringLiteral("m3"), QStringLiteral("util")}));
    // Position 1 is m2, whose single file is inner.txt.
    EXPECT_EQ(folder.SubFolders()[1].Files().size(), 1u);
}

TEST_F(FileSystemObjectTest, ReportsFilesAndFoldersThatExist)
{
    writeFile(QStringLiteral("f.txt"), "abc");
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("d")));

    EXPECT_TRUE(fso.FileExists(path(QStringLiteral("f.txt"))));
    // FileExists is false for a folder and for the empty path, and FolderExists is false for a
    // file.
    EXPECT_FALSE(fso.FileExists(path(QStringLiteral("d"))));
    EXPECT_FALSE(fso.FileExists(QString()));
    EXPECT_TRUE(fso.FolderExists(path(QStringLiteral("d"))));
    EXPECT_FALSE(fso.FolderExists(path(QStringLiteral("f.txt"))));
    EXPECT_FALSE(fso.FolderExists(path(QStringLiteral("none"))));

    // The ".." is resolved through d, so the entry's Path is the clean path to f.txt.
    const FileEntry file = fso.GetFile(path(QStringLiteral("d/../f.txt")));
    EXPECT_EQ(file.Path, path(QStringLiteral("f.txt")));
    EXPECT_EQ(file.Name, QStringLiteral("f.txt"));
    EXPECT_EQ(file.Size, 3);
}

TEST_F(FileSystemObjectTest, CreatesOneFolderLevel)
{
    // Creates one level only. An existing folder or file of that name raises ErrFileAlreadyExists,
    // and a missing parent raises ErrPathNotFound.
    const FolderEntry created = fso.CreateFolder(path(QStringLiteral("new")));
    EXPECT_EQ(created.Path(), path(QStringLiteral("new")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new"))).isDir());
    writeFile(QStringLiteral("file"), "");

    const struct {
        const char* relative;
        int number;
    } cases[] = {
        {"new", ErrFileAlreadyExists},
        {"file", ErrFileAlreadyExists},
        {"missing/child", ErrPathNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberOf([&] { fso.CreateFolder(path(QString::fromLatin1(c.relative))); }),
                  c.number)
            << c.relative;
}

TEST_F(FileSystemObjectTest, AppendsUtf8LinesWithCarriageReturnLineFeed)
{
    writeFile(QStringLiteral("log.txt"), "old\r\n");
    // false means the file is not created when missing; here it exists.
    TextStream existing = fso.OpenTextFile(path(QStringLiteral("log.txt")), ForAppending, false);
    // Write adds no line end, WriteLine ends with CR LF, and WriteLine with no argument writes CR
    // LF alone.
    existing.Write(QStringLiteral("caf\u00e9 "));
    existing.WriteLine(QStringLiteral("line"));
    existing.WriteLine();
    existing.Close();
    // The é is written as its UTF-8 bytes, and the appended text follows the existing "old\r\n".
    EXPECT_EQ(readFile(QStringLiteral("log.txt")), QByteArray("old\r\ncaf\xc3\xa9 line\r\n\r\n"));

    // true creates the missing file.
    TextStream fresh = fso.OpenTextFile(path(QStringLiteral("new.txt")), ForAppending, true);
    fresh.WriteLine(QStringLiteral("first"));
    fresh.Close();
    EXPECT_EQ(readFile(QStringLiteral("new.txt")), QByteArray("first\r\n"));
    // A closed stream raises ErrInvalidProcedureCall on any write.
    EXPECT_EQ(errorNumberOf([&] { fresh.Write(QStringLiteral("after close")); }),
              ErrInvalidProcedureCall);

    // Every write to /dev/full fails, and WriteLine must raise 61 for it; the check is skipped
    // where that device is absent.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        TextStream full = fso.OpenTextFile(QStringLiteral("/dev/full"), ForAppending, false);
        EXPECT_EQ(errorNumberOf([&] { full.WriteLine(QStringLiteral("lost")); }), 61);
    }
}

TEST_F(FileSystemObjectTest, RaisesTheRuntimeErrorNumbers)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("d")));
    writeFile(QStringLiteral("f.txt"), "");
    const struct {
        const char* what;
        std::function<void()> statement;
        int number;
    } cases[] = {
        {"missing folder", [&] { fso.GetFolder(path(QStringLiteral("none"))); }, ErrPathNotFound},
        {"file as folder", [&] { fso.GetFolder(path(QStringLiteral("f.txt"))); }, ErrPathNotFound},
        {"missing file", [&] { fso.GetFile(path(QStringLiteral("none"))); }, ErrFileNotFound},
        {"folder as file", [&] { fso.GetFile(path(QStringLiteral("d"))); }, ErrFileNotFound},
        {"append to missing file without create",
         [&] { fso.OpenTextFile(path(QStringLiteral("none.txt")), ForAppending, false); },
         ErrFileNotFound},
        {"append in missing folder",
         [&] { fso.OpenTextFile(path(QStringLiteral("none/x.txt")), ForAppending, true); },
         ErrPathNotFound},
        {"append to a folder", [&] { fso.OpenTextFile(path(QStringLiteral("d"))); },
         ErrPermissionDenied},
        {"listing a folder removed after GetFolder",
         [&] {
             // The entry is taken while d exists. Files() reads the folder when called, so
             // removing d in between makes it raise ErrPathNotFound.
             const FolderEntry folder = fso.GetFolder(path(QStringLiteral("d")));
             QDir(path(QStringLiteral("d"))).removeRecursively();
             folder.Files();
         },
         ErrPathNotFound},
    };
    // A missing path, or one of the wrong kind, raises ErrPathNotFound when a folder is wanted and
    // ErrFileNotFound when a file is wanted. A missing parent for a new file raises
    // ErrPathNotFound, and opening the folder d as a text file raises ErrPermissionDenied.
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberOf(c.statement), c.number) << c.what;
}

TEST_F(FileSystemObjectTest, UnreadableFolderOrFileRaisesPermissionDeniedNamingIt)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("locked")));
    writeFile(QStringLiteral("readonly.txt"), "");
    // The owner may only read the file and may only write to the folder, so listing the folder or
    // creating inside it is refused.
    QFile::setPermissions(path(QStringLiteral("readonly.txt")), QFile::ReadOwner);
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::WriteOwner);

    runAsOrdinaryUser({temp.path()}, [&] {
        const FolderEntry locked = fso.GetFolder(path(QStringLiteral("locked")));
        const ErrorInfo listing = resumeNext([&] { locked.Files(); });
        EXPECT_EQ(listing.number, ErrPermissionDenied);
        // The description names the folder that could not be read.
        EXPECT_TRUE(listing.description.contains(path(QStringLiteral("locked"))));
        EXPECT_EQ(errorNumberOf([&] { locked.SubFolders(); }), ErrPermissionDenied);
        EXPECT_EQ(errorNumberOf([&] { fso.CreateFolder(path(QStringLiteral("locked/x"))); }),
                  ErrPermissionDenied);
        // readonly.txt can only be read, and OpenTextFile with its default arguments raises
        // ErrPermissionDenied on it.
        EXPECT_EQ(errorNumberOf([&] { fso.OpenTextFile(path(QStringLiteral("readonly.txt"))); }),
                  ErrPermissionDenied);
    });
    // Restores the folder's permissions so that QTemporaryDir can remove it with its contents.
    QFile::setPermissions(path(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An entry is examined through its folder, so one whose full path is too long for the
// system is still listed; reading it then raises instead of hiding it.
TEST_F(FileSystemObjectTest, EntryWhosePathIsTooLongIsListedAndRaisesWhenRead)
{
    // A folder whose own path still fits, holding an entry whose full path is too long.
    QString deep = temp.path();
    // Adds 250-character components while one more, with its slash, keeps the path within 3850
    // characters.
    while (deep.size() + 251 <= 3850) {
        deep += QLatin1Char('/') + QString(250, QLatin1Char('d'));
        ASSERT_TRUE(QDir().mkdir(deep));
    }
    // A final component of 'e's brings the folder path to exactly 3850 characters. The
    // 255-character child below then makes a full path of 4106, beyond the 4096-byte path limit on
    // Linux.
    deep += QLatin1Char('/') + QString(3850 - deep.size() - 1, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkdir(deep));
    // 255 bytes is the longest single name common Linux file systems allow.
    const QByteArray childName = QByteArray(255, 'c');
    const QString original = QDir::currentPath();
    // The child is made by a relative name from inside deep, since its full path could not be
    // passed to mkdir.
    ASSERT_EQ(::chdir(QFile::encodeName(deep).constData()), 0);
    ASSERT_EQ(::mkdir(childName.constData(), 0700), 0);

    const FolderEntry folder = fso.GetFolder(deep);
    std::vector<FolderEntry> children;
    const ErrorInfo listing = resumeNext([&] { children = folder.SubFolders(); });
    // Reading the child goes by its full path, which is too long, so it must raise
    // ErrPathNotFound.
    const ErrorInfo reading = resumeNext([&] {
        if (!children.empty())
            children.front().List();
    });

    // The child is removed and the working folder restored before any assertion can end the test
    // early.
    EXPECT_EQ(::rmdir(childName.constData()), 0);
    ASSERT_EQ(::chdir(QFile::encodeName(original).constData()), 0);
    EXPECT_FALSE(listing);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().Name(), QString::fromLatin1(childName));
    EXPECT_EQ(reading.number, ErrPathNotFound);
}

// Entries that are neither files nor folders, and names that are not UTF-8, are listed apart
// with what they are, never dropped and never followed.
TEST_F(FileSystemObjectTest, ListsSpecialEntriesAndUndecodableNamesApart)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("sub")));
    writeFile(QStringLiteral("plain.pdf"), "x");
    const QByteArray root = QFile::encodeName(temp.path()) + '/';
    // A named pipe, expected back with the Pipe kind.
    ASSERT_EQ(::mkfifo(root + "fifo", 0644), 0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("missing")), path(QStringLiteral("dangling"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("sub")), path(QStringLiteral("folder-link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("fifo")), path(QStringLiteral("fifo-link"))));
    // A name whose bytes are not valid UTF-8, created with open because QFile takes only text
    // names.
    const int fd = ::open(root + "bad-\xc3\x28.pdf", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // List() returns files, folders and other entries separately; only plain.pdf and sub count as
    // a file and a folder.
    const FolderListing listing = fso.GetFolder(temp.path()).List();
    ASSERT_EQ(listing.files.size(), 1u);
    EXPECT_EQ(listing.files.front().Name, QStringLiteral("plain.pdf"));
    ASSERT_EQ(listing.folders.size(), 1u);
    QStringList others;
    // Each other entry as its path relative to the temporary folder, followed by its kind as a
    // number.
    for (const SpecialEntry& entry : listing.others)
        others << entry.Path.mid(temp.path().size() + 1) + u':' +
                      QString::number(static_cast<int>(entry.kind));
    using Kind = SpecialEntry::Kind;
    const auto row = [](const char* name, Kind kind) {
        return QString::fromUtf8(name) + u':' + QString::number(static_cast<int>(kind));
    };
    // The others are sorted by name, and the undecodable name is shown with its bad bytes escaped
    // as \xHH. Each link is typed by its target: missing, a folder, or something else.
    EXPECT_EQ(others, (QStringList{row("bad-\\xC3(.pdf", Kind::UndecodableName),
                                   row("dangling", Kind::DanglingLink), row("fifo", Kind::Pipe),
                                   row("fifo-link", Kind::OtherLink),
                                   row("folder-link", Kind::FolderLink)}));
    // rawName keeps the exact bytes the entry was created with.
    EXPECT_EQ(listing.others.front().rawName, QByteArray("bad-\xc3\x28.pdf"));
    ::unlink(root + "bad-\xc3\x28.pdf"); // the folder's removal goes by text names
}

// Names that a lenient decoder would read as text (overlong forms, surrogates, code points
// beyond Unicode) lose their bytes in it: they are listed apart, with every byte kept.
TEST_F(FileSystemObjectTest, NamesThatOnlyLookLikeUtf8AreListedApartWithTheirBytes)
{
    const QByteArray root = QFile::encodeName(temp.path()) + '/';
    const QByteArray names[] = {"over-\xe0\x80\xaf.pdf", "half-\xed\xa0\x80.pdf",
                                "past-\xf4\x90\x80\x80.pdf"};
    for (const QByteArray& name : names) {
        const int fd = ::open(root + name, O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const FolderListing listing = fso.GetFolder(temp.path()).List();
    // None of these names counts as a plain file.
    EXPECT_TRUE(listing.files.empty());
    QList<QByteArray> listed;
    QStringList shown;
    for (const SpecialEntry& entry : listing.others) {
        EXPECT_EQ(entry.kind, SpecialEntry::Kind::UndecodableName);
        listed << entry.rawName;
        shown << entry.Path.mid(temp.path().size() + 1);
    }
    // Sorted by name, so "half" comes before "over" and "past", and each rawName equals the bytes
    // it was created with.
    EXPECT_EQ(listed, (QList<QByteArray>{names[1], names[0], names[2]}));
    // The shown Path escapes every byte of the rejected sequence as \xHH in upper case.
    EXPECT_EQ(shown, (QStringList{"half-\\xED\\xA0\\x80.pdf", "over-\\xE0\\x80\\xAF.pdf",
                                  "past-\\xF4\\x90\\x80\\x80.pdf"}));
    for (const QByteArray& name : names)
        ::unlink(root + name); // the folder's removal goes by text names
}

} // namespace
} // namespace rv
