/*
 * Tests FileSystem, the scriptable object that answers questions about files and builds <util> tag
 * listings for a sequence folder. It also asks the user for a backbone file and hands out a
 * FileSystemObject. Each test works in its own QTemporaryDir, where writeFile creates parent
 * folders and fills a file with a given number of bytes. Calls go both directly and through
 * callByName and getByName, and failures are caught with resumeNext and compared by error number.
 * The util-tag tests fix the order, href form, escaping, link handling and refusal rules of the
 * listing.
 */
#include "shared/FileSystem.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/files/FileSystemObject.h"
#include "platform/xml/XmlDocument.h"
#include "support/ScriptedModalDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace rv {
namespace {

// Missing parent folders are created first, so callers can name nested paths. A failed ASSERT here
// ends only this helper, not the calling test.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

class FileSystemTest : public ::testing::Test {
protected:
    // Turns a name relative to the temporary folder into a full path inside it.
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
    // Wildcards * and ? work only in the file-name part and match only visible files. Brackets are
    // taken literally. Folders, a trailing separator and an empty name all answer false.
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
    // Size answers 0 for a missing file and for a folder, whereas the date of a missing file
    // raises ErrFileNotFound.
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
    // Files of util come first in name order (a before b), then those of subfolders. Each href
    // starts at the sequence folder's own name, so .../subs/0003 gives "0003/util/a.txt". Each tag
    // ends with CRLF.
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
    // The characters &, " and < in a name become entities inside the href.
    const QString sequence = at("0001");
    writeFile(sequence + "/util/a&\"b<.txt", 2);
    EXPECT_EQ(fs.GetUtilTags(sequence),
              "<util href=\"0001/util/a&amp;&quot;b&lt;.txt\" filesize=\"2\" />\r\n");
    // A sequence folder without util raises ErrPathNotFound, while an empty util folder gives an
    // empty string.
    EXPECT_EQ(resumeNext([&] { fs.GetUtilTags(at("0002")); }).number, ErrPathNotFound);
    QDir().mkpath(at("0004/util"));
    EXPECT_EQ(fs.GetUtilTags(at("0004")), QString());
}

TEST_F(FileSystemTest, UtilTagsListOnlyWhatLiesInsideTheApplicationFolder)
{
    writeFile(at("outside/passwd"), 4);
    writeFile(at("app/0001/util/a.dtd"), 1);
    QDir().mkpath(at("app/0000"));
    // app/0000/util is a link to a folder outside app. In 0001, passwd links outside and b.dtd
    // links to a.dtd inside. Only b.dtd is listed, with the 1-byte size of its target, and the
    // linked util folder raises ErrPathNotFound.
    ASSERT_TRUE(QFile::link(at("outside"), at("app/0000/util")));
    ASSERT_TRUE(QFile::link(at("outside/passwd"), at("app/0001/util/passwd")));
    ASSERT_TRUE(QFile::link(at("app/0001/util/a.dtd"), at("app/0001/util/b.dtd")));
    EXPECT_EQ(fs.GetUtilTags(at("app/0001")),
              "<util href=\"0001/util/a.dtd\" filesize=\"1\" />\r\n"
              "<util href=\"0001/util/b.dtd\" filesize=\"1\" />\r\n");
    EXPECT_EQ(resumeNext([&] { fs.GetUtilTags(at("app/0000")); }).number, ErrPathNotFound);
}

TEST_F(FileSystemTest, BrowseForBackboneAsksForIndexFilesAndReturnsTheChoice)
{
    ScriptedModalDriver driver;
    // Two answers are scripted: a chosen path for the first dialog, then an empty string as for a
    // cancel, which BrowseForBackbone passes back as is.
    driver.answerOpenFile(at("0000/index.xml")).answerOpenFile(QString());
    EXPECT_EQ(fs.BrowseForBackbone(dir.path()), at("0000/index.xml"));
    EXPECT_EQ(callByName(&fs, "BrowseForBackbone", {dir.path()}).toString(), QString());
    ASSERT_EQ(driver.openFileRequests().size(), 2u);
    const OpenFileRequest& request = driver.openFileRequests().front();
    // The request records the folder the dialog opens in, a filter limited to index.xml and an
    // empty title.
    EXPECT_EQ(request.initialFolder, dir.path());
    EXPECT_EQ(request.filterDescription, "eCTD backbones");
    EXPECT_EQ(request.filterPattern, "index.xml");
    EXPECT_EQ(request.title, QString());
}

TEST_F(FileSystemTest, UtilTagsCarryEveryNameAsWellFormedXmlOrRefuseIt)
{
    const QString sequence = at("0005");
    writeFile(sequence + "/util/tab\tline\nend\r.txt", 1);
    const QString tags = fs.GetUtilTags(sequence);
    // Tab, LF and CR become numeric character references, because an XML parser would otherwise
    // turn them into spaces inside an attribute. Parsing the listing must give back the exact
    // name.
    EXPECT_EQ(tags, "<util href=\"0005/util/tab&#9;line&#10;end&#13;.txt\" filesize=\"1\" />\r\n");
    XmlDocument listing;
    ASSERT_TRUE(listing.loadXML("<utils>" + tags + "</utils>"))
        << listing.parseError().reason.toStdString();
    EXPECT_EQ(listing.selectSingleNode("//util").attributeText("href"),
              "0005/util/tab\tline\nend\r.txt");

    // Characters XML cannot carry at all, not even as references.
    for (const QString& name : {QStringLiteral("bell\a.txt"), QStringLiteral("esc\x1B.txt"),
                                QStringLiteral("nonchar") + QChar(0xFFFE) + ".txt"}) {
        // Each refused name gets its own folder, named after its length (9, 8 and 12), so no
        // listing sees another's file.
        const QString refused = at("0006-") + QString::number(name.size());
        QDir().mkpath(refused + "/util");
        writeFile(refused + "/util/" + name, 1);
        const ErrorInfo error = resumeNext([&] { fs.GetUtilTags(refused); });
        EXPECT_EQ(error.number, ErrBadFileName) << name.toStdString();
        // The error text must not carry the raw escape character it refuses.
        EXPECT_FALSE(error.description.contains(QChar(0x1B)));
    }
}

TEST_F(FileSystemTest, FileSystemObjectIsOneScriptableObjectWhoseResultsTheCallerOwns)
{
    writeFile(at("d/x.txt"), 4);
    QObject* first = objectFromVariant(getByName(&fs, "FileSystemObject"));
    ASSERT_NE(first, nullptr);
    // A script reading it in a loop keeps nothing alive.
    int same = 0;
    // One hundred reads return the same object and fs keeps a single child, so the getter makes it
    // once and parents it to fs.
    for (int n = 0; n < 100; ++n)
        same += objectFromVariant(getByName(&fs, "FileSystemObject")) == first ? 1 : 0;
    EXPECT_EQ(same, 100);
    EXPECT_EQ(fs.children().size(), 1);
    EXPECT_TRUE(callByName(first, "FolderExists", {at("d")}).toBool());
    // What it hands out belongs to the caller.
    const std::unique_ptr<QObject> folder(
        objectFromVariant(callByName(first, "GetFolder", {at("d")})));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->parent(), nullptr);
    const QVariantList files = getByName(folder.get(), "Files").toList();
    ASSERT_EQ(files.size(), 1);
    const std::unique_ptr<QObject> file(objectFromVariant(files.front()));
    EXPECT_EQ(file->parent(), nullptr);
    EXPECT_EQ(getByName(file.get(), "Size").toLongLong(), 4);
    EXPECT_EQ(resumeNext([&] { callByName(first, "GetFile", {at("none")}); }).number,
              ErrFileNotFound);
}

TEST_F(FileSystemTest, FileSystemObjectAppendsTextThroughOpenTextFile)
{
    QObject* fso = objectFromVariant(getByName(&fs, "FileSystemObject"));
    const QString log = at("log.txt");
    // Each round appends "a", "b" plus CRLF and a bare CRLF, then closes. A Write after Close
    // raises ErrInvalidProcedureCall. Two rounds give the contents checked below.
    for (int round = 0; round < 2; ++round) {
        const std::unique_ptr<QObject> stream(
            objectFromVariant(callByName(fso, "OpenTextFile", {log, ForAppending, true})));
        ASSERT_NE(stream, nullptr);
        callByName(stream.get(), "Write", {"a"});
        callByName(stream.get(), "WriteLine", {"b"});
        callByName(stream.get(), "WriteLine");
        callByName(stream.get(), "Close");
        EXPECT_EQ(resumeNext([&] { callByName(stream.get(), "Write", {"late"}); }).number,
                  ErrInvalidProcedureCall);
    }
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "ab\r\n\r\nab\r\n\r\n");
    // Appending only; a missing file is made only when asked.
    EXPECT_EQ(resumeNext([&] { callByName(fso, "OpenTextFile", {log}); }).number,
              ErrInvalidProcedureCall);
    EXPECT_EQ(resumeNext([&] {
                  callByName(fso, "OpenTextFile", {at("new.txt"), ForAppending, false});
              }).number,
              ErrFileNotFound);
}

TEST(FileSystem, IsCreatableByClassNameAndSafeForScripts)
{
    static_assert(std::is_base_of_v<ObjectSafety, FileSystem>);
    // newInstance succeeds only when the class has a constructor marked Q_INVOKABLE, so this
    // proves it can be made by class name.
    const std::unique_ptr<QObject> created(FileSystem::staticMetaObject.newInstance());
    EXPECT_NE(qobject_cast<FileSystem*>(created.get()), nullptr);
}

} // namespace
} // namespace rv
