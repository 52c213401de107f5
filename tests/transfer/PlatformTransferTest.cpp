// The pieces the download and print jobs stand on: path checks, the replacing copy, the
// HTTP fetch into a file and the print verb.
#include "TransferFixture.h"
#include "platform/AutomationError.h"
#include "platform/HttpRequest.h"
#include "platform/PrintVerb.h"
#include "platform/SafeFileCopy.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedModalDriver.h"
#include "transfer/TransferPaths.h"

#include <gtest/gtest.h>

namespace rv::test {
namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(TransferPaths, RootsEndInOneSlash)
{
    EXPECT_EQ(normalisedRoot(QStringLiteral("C:\\sub\\0001")), QStringLiteral("C:/sub/0001/"));
    EXPECT_EQ(normalisedRoot(QStringLiteral("/data/sub/")), QStringLiteral("/data/sub/"));
    EXPECT_EQ(normalisedRoot(QStringLiteral("http:\\\\host\\base")),
              QStringLiteral("http://host/base/"));
}

TEST(TransferPaths, HostileRelativePathsAreRefused)
{
    const struct {
        const char* href;
        bool safe;
    } cases[] = {
        {"m1/eu/cover.pdf", true},
        {"m1\\eu\\cover.pdf", true},
        {"./m1/a..b.pdf", true},
        {"0003", true},
        {"", false},
        {"   ", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"C:/Windows/win.ini", false},
        {"file:///etc/passwd", false},
        {"../outside.pdf", false},
        {"m1/../../outside.pdf", false},
        {"m1\\..\\..\\outside.pdf", false},
        {"m1/..", false},
    };
    for (const auto& c : cases) {
        const QString href = QString::fromLatin1(c.href);
        const ErrorInfo error = resumeNext([&] { checkedRelativePath(href); });
        EXPECT_EQ(!error, c.safe) << c.href;
        if (error) {
            EXPECT_TRUE(error.description.contains(href)) << error.description.toStdString();
        }
    }
}

TEST(SafeFileCopy, CopiesAndReplacesWithoutLeftovers)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("src.bin"), "new content");
    writeFile(dir.filePath("out/dst.bin"), "old");
    copyFileReplacing(dir.filePath("src.bin"), dir.filePath("out/dst.bin"));
    EXPECT_EQ(readFile(dir.filePath("out/dst.bin")), "new content");
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"dst.bin"});
}

TEST(SafeFileCopy, FailureLeavesTheOldTargetAndNoTemporaryFile)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("out/dst.bin"), "old");
    const ErrorInfo missing = resumeNext(
        [&] { copyFileReplacing(dir.filePath("nothing.bin"), dir.filePath("out/dst.bin")); });
    EXPECT_EQ(missing.number, ErrFileNotFound);

    QDir().mkpath(dir.filePath("out/folder.bin"));
    writeFile(dir.filePath("src.bin"), "data");
    const ErrorInfo folderInTheWay = resumeNext(
        [&] { copyFileReplacing(dir.filePath("src.bin"), dir.filePath("out/folder.bin")); });
    EXPECT_NE(folderInTheWay.number, 0);

    const ErrorInfo noFolder = resumeNext(
        [&] { copyFileReplacing(dir.filePath("src.bin"), dir.filePath("none/dst.bin")); });
    EXPECT_EQ(noFolder.number, ErrPathNotFound);

    EXPECT_EQ(readFile(dir.filePath("out/dst.bin")), "old");
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"dst.bin"});
}

TEST(SafeFileCopy, SourceEqualToTargetIsNotEmptied)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("same.pdf"), "precious");
    copyFileReplacing(dir.filePath("same.pdf"), dir.filePath("same.pdf"));
    copyFileReplacing(dir.filePath("same.pdf"), dir.filePath("./same.pdf"));
    EXPECT_EQ(readFile(dir.filePath("same.pdf")), "precious");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"same.pdf"});
}

TEST(ReplacingFile, AppearsWholeOnCommitAndNotAtAllWithout)
{
    const struct {
        const char* name;
        bool oldTarget;
        bool commit;
        QByteArray expected;
    } cases[] = {
        {"new, committed", false, true, "new"},
        {"new, dropped", false, false, "<missing>"},
        {"replacing, committed", true, true, "new"},
        {"replacing, dropped", true, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.oldTarget)
            writeFile(dir.filePath("a.pdf"), "old");
        {
            ReplacingFile file(dir.filePath("a.pdf"));
            ASSERT_TRUE(file.write("new", 3));
            EXPECT_EQ(readFile(dir.filePath("a.pdf")), c.oldTarget ? "old" : "<missing>");
            if (c.commit)
                file.commit();
        }
        EXPECT_EQ(readFile(dir.filePath("a.pdf")), c.expected);
        EXPECT_EQ(filesIn(dir.path()).size(), c.expected == "<missing>" ? 0 : 1);
    }
}

TEST(HttpRequest, BodyOfASuccessfulGetBecomesTheFile)
{
    QTemporaryDir served, out;
    writeFile(served.filePath("m1/a b.pdf"), QByteArray(100000, 'x'));
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.isListening());
    writeFile(out.filePath("a.pdf"), "old");
    HttpRequest().getToFile(server.baseUrl() + "m1/a%20b.pdf", out.filePath("a.pdf"));
    EXPECT_EQ(readFile(out.filePath("a.pdf")), QByteArray(100000, 'x'));
    EXPECT_EQ(server.requests(), QStringList{"/m1/a b.pdf"});
}

TEST(HttpRequest, ErrorStatusRaisesAndLeavesTheOldFile)
{
    QTemporaryDir served, out;
    LocalHttpServer server(served.path());
    server.setResponse("/broken.pdf", 500, "server error page");
    writeFile(out.filePath("a.pdf"), "old");
    for (const char* path : {"missing.pdf", "broken.pdf"}) {
        const ErrorInfo error = resumeNext(
            [&] { HttpRequest().getToFile(server.baseUrl() + path, out.filePath("a.pdf")); });
        EXPECT_NE(error.number, 0) << path;
    }
    const ErrorInfo notFound = resumeNext(
        [&] { HttpRequest().getToFile(server.baseUrl() + "missing.pdf", out.filePath("b.pdf")); });
    EXPECT_EQ(notFound.number, ErrFileNotFound);
    EXPECT_TRUE(notFound.description.contains("404")) << notFound.description.toStdString();
    EXPECT_EQ(readFile(out.filePath("a.pdf")), "old");
    EXPECT_EQ(filesIn(out.path()), QStringList{"a.pdf"});
}

TEST(HttpRequest, UnreachableServerRaises)
{
    QTemporaryDir out;
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const ErrorInfo error = resumeNext([&] {
        HttpRequest().getToFile(QStringLiteral("http://127.0.0.1:%1/a.pdf").arg(closedPort),
                                out.filePath("a.pdf"));
    });
    EXPECT_NE(error.number, 0);
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

TEST(PrintVerb, StartsTheSpoolerWithTheFileAsOneArgument)
{
    ScriptedModalDriver driver;
    driver.programExitCode(0).programExitCode(1);
    printWithShell(QStringLiteral("/tmp/a file; rm -rf x.pdf"));
    const ErrorInfo refused = resumeNext([] { printWithShell(QStringLiteral("/tmp/b.pdf")); });
    ASSERT_EQ(driver.programStarts().size(), 2u);
    EXPECT_EQ(driver.programStarts()[0].program, "lp");
    EXPECT_EQ(driver.programStarts()[0].arguments,
              (QStringList{"--", "/tmp/a file; rm -rf x.pdf"}));
    EXPECT_TRUE(driver.programStarts()[0].waitForExit);
    EXPECT_NE(refused.number, 0);
}

} // namespace
} // namespace rv::test
