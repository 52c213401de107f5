#include "shared/FileSystem.h"

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"
#include "support/ScriptedModalDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace rv {
namespace {

void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

class FileSystemTest : public ::testing::Test {
protected:
    QString at(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    FileSystem fs;
};

TEST_F(FileSystemTest, IsFileExistFindsOnlyVisibleRegularFiles)
{
    writeFile(at("a.ini"), 3);
    writeFile(at(".hidden.ini"), 3);
    writeFile(at("sub/b[1].txt"), 1);
    struct Case {
        QString name;
        bool exists;
    };
    const Case cases[] = {
        {at("a.ini"), true},        {at("missing.ini"), false},
        {at("sub"), false},         // a folder
        {at(".hidden.ini"), false}, // hidden
        {at("*.ini"), true},        // any visible match
        {at("?.ini"), true},        {at("*.xml"), false},
        {at(".hid*"), false},                                   // only a hidden file matches
        {at("sub/b[1].txt"), true},                             // brackets are no wildcards
        {at("sub/b[1]*"), true},    {at("s*/b[1].txt"), false}, // no wildcards in the folder part
        {at("sub/"), false},        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs.isFileExist(c.name), c.exists) << c.name.toStdString();
}

TEST_F(FileSystemTest, FileSizeAndDateAnswerForFilesOnly)
{
    writeFile(at("f.bin"), 1234);
    EXPECT_EQ(fs.getFileSize(at("f.bin")), 1234);
    EXPECT_EQ(fs.getFileSize(at("missing.bin")), 0);
    EXPECT_EQ(fs.getFileSize(dir.path()), 0);
    EXPECT_EQ(fs.getFileDate(at("f.bin")), QFileInfo(at("f.bin")).lastModified());
    EXPECT_EQ(resumeNext([&] { fs.getFileDate(at("missing.bin")); }).number, ErrFileNotFound);
}

TEST_F(FileSystemTest, UtilTagsListFilesBeforeSubfoldersWithSequenceRelativeHrefs)
{
    const QString sequence = at("subs/0003");
    writeFile(sequence + "/util/b.txt", 7);
    writeFile(sequence + "/util/a.txt", 0);
    writeFile(sequence + "/util/dtd/ich-ectd-3-2.dtd", 16384);
    writeFile(sequence + "/m1/other.pdf", 5); // outside util: not listed
    const QString expected =
        "<util href=\"0003/util/a.txt\" filesize=\"0\" />\r\n"
        "<util href=\"0003/util/b.txt\" filesize=\"7\" />\r\n"
        "<util href=\"0003/util/dtd/ich-ectd-3-2.dtd\" filesize=\"16384\" />\r\n";
    EXPECT_EQ(fs.GetUtilTags(sequence), expected);
    // Through the dispatch interface, as the page calls it.
    EXPECT_EQ(callByName(&fs, "GetUtilTags", {sequence}).toString(), expected);
    // A trailing separator shifts every href by one character.
    EXPECT_TRUE(fs.GetUtilTags(sequence + "/").startsWith("<util href=\"003/util/a.txt\""));
}

TEST_F(FileSystemTest, UtilTagsEscapeNamesAndFailWithoutAUtilFolder)
{
    const QString sequence = at("0001");
    writeFile(sequence + "/util/a&\"b<.txt", 2);
    EXPECT_EQ(fs.GetUtilTags(sequence),
              "<util href=\"0001/util/a&amp;&quot;b&lt;.txt\" filesize=\"2\" />\r\n");
    EXPECT_EQ(resumeNext([&] { fs.GetUtilTags(at("0002")); }).number, ErrPathNotFound);
    QDir().mkpath(at("0004/util"));
    EXPECT_EQ(fs.GetUtilTags(at("0004")), QString());
}

TEST_F(FileSystemTest, BrowseForBackboneAsksForIndexFilesAndReturnsTheChoice)
{
    ScriptedModalDriver driver;
    driver.answerOpenFile(at("0000/index.xml")).answerOpenFile(QString());
    EXPECT_EQ(fs.BrowseForBackbone(dir.path()), at("0000/index.xml"));
    EXPECT_EQ(callByName(&fs, "BrowseForBackbone", {dir.path()}).toString(), QString());
    ASSERT_EQ(driver.openFileRequests().size(), 2u);
    const OpenFileRequest& request = driver.openFileRequests().front();
    EXPECT_EQ(request.initialFolder, dir.path());
    EXPECT_EQ(request.filterDescription, "eCTD backbones");
    EXPECT_EQ(request.filterPattern, "index.xml");
    EXPECT_EQ(request.title, QString());
}

TEST_F(FileSystemTest, FileSystemObjectIsANewScriptableObjectOnEveryRead)
{
    writeFile(at("d/x.txt"), 4);
    QObject* first = objectFromVariant(getByName(&fs, "FileSystemObject"));
    QObject* second = objectFromVariant(getByName(&fs, "FileSystemObject"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(callByName(first, "FolderExists", {at("d")}).toBool());
    QObject* folder = objectFromVariant(callByName(first, "GetFolder", {at("d")}));
    const QVariantList files = getByName(folder, "Files").toList();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(getByName(objectFromVariant(files.front()), "Size").toLongLong(), 4);
    EXPECT_EQ(resumeNext([&] { callByName(first, "GetFile", {at("none")}); }).number,
              ErrFileNotFound);
}

TEST(FileSystem, IsCreatableByClassNameAndSafeForScripts)
{
    static_assert(std::is_base_of_v<ObjectSafety, FileSystem>);
    const std::unique_ptr<QObject> created(FileSystem::staticMetaObject.newInstance());
    EXPECT_NE(qobject_cast<FileSystem*>(created.get()), nullptr);
}

} // namespace
} // namespace rv
