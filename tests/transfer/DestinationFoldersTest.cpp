// The folders a download makes: only inside its destination, and with the real reason when
// one cannot be made.
#include "transfer/DestinationFolders.h"
#include "TransferFixture.h"
#include "platform/automation/AutomationError.h"
#include "support/OrdinaryUser.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace rv::test {
namespace {

// The expected text is built from the C library's own message for each errno, so it matches
// whatever wording the system uses.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

TEST(DestinationFolders, MakeFoldersOnlyInsideTheDestination)
{
    QTemporaryDir sandbox;
    const QString root = sandbox.filePath("dest/app");
    const QString elsewhere = sandbox.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(root + "/m2");
    // m1 links out of the destination, m3 links to m2 inside it, and m4 is a plain file. This
    // gives a link that leaves, a link that stays inside, a file in place of a folder, and a path
    // below such a file.
    QFile::link(elsewhere, root + "/m1");
    QFile::link(root + "/m2", root + "/m3");
    writeFile(root + "/m4", "a file where a folder should be");
    const struct {
        const char* name;
        QString file;
        QString error; // empty: the folder is made
    } cases[] = {
        {"new folders", root + "/0000/m5/a.pdf", {}},
        {"a link to a folder inside", root + "/m3/eu/a.pdf", {}},
        {"a link to a folder outside", root + "/m1/eu/a.pdf",
         "The folder " + root + "/m1/eu leads outside the destination folder " + root},
        {"a file in the way", root + "/m4/a.pdf",
         "Cannot make the folder " + root + "/m4: " + systemText(EEXIST)},
        {"below a file", root + "/m4/eu/a.pdf",
         "Cannot make the folder " + root + "/m4/eu: " + systemText(ENOTDIR)},
    };
    // resumeNext captures the error that makeFolderOf raises. The file's parent folder must exist
    // exactly when no error is expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DestinationFolders folders(root);
        const ErrorInfo error = resumeNext([&] { folders.makeFolderOf(c.file); });
        EXPECT_EQ(error.description, c.error);
        EXPECT_EQ(QFileInfo(QFileInfo(c.file).path()).isDir(), c.error.isEmpty());
    }
    // The outside folder stays empty, so the link that leads out did not let any folder be made
    // through it.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(DestinationFolders, AFolderThatCannotBeMadeSaysWhy)
{
    // A destination that cannot be written said "Path not found" for every document.
    QTemporaryDir sandbox;
    const QString readOnly = sandbox.filePath("read-only");
    QDir().mkpath(readOnly);
    // An ordinary user is needed because a privileged one would be let into the read-only folder
    // and no error would follow. Both the error number and the system's text for EACCES are
    // checked.
    runAsOrdinaryUser({sandbox.path()}, [&] {
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        DestinationFolders folders(readOnly + "/app");
        const ErrorInfo error =
            resumeNext([&] { folders.makeFolderOf(readOnly + "/app/m1/a.pdf"); });
        EXPECT_EQ(error.number, ErrPermissionDenied);
        EXPECT_EQ(error.description,
                  "Cannot make the folder " + readOnly + "/app: " + systemText(EACCES));
    });
}

} // namespace
} // namespace rv::test
