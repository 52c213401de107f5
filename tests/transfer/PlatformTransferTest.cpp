// The pieces the download and print jobs stand on: path checks, the replacing copy, the
// HTTP fetch into a file and the print verb.
#include "HeldCopies.h"
#include "TransferFixture.h"
#include "platform/automation/AutomationError.h"
#include "platform/files/HttpRequest.h"
#include "platform/files/PendingFileCopy.h"
#include "platform/files/PrintVerb.h"
#include "platform/files/SafeFileCopy.h"
#include "platform/work/BackgroundFileCopier.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedModalDriver.h"
#include "transfer/TransferPaths.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace rv::test {
namespace {

// Lists every plain file in the folder, hidden ones included, so that a leftover temporary file,
// which may start with a dot, still shows up in the comparisons below; a folder that does not
// exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Backslashes become forward slashes and exactly one trailing slash ends each root; the http case
// shows the doubled backslashes after the scheme turning into "//".
TEST(TransferPaths, RootsEndInOneSlash)
{
    EXPECT_EQ(normalisedRoot(QStringLiteral("C:\\sub\\0001")), QStringLiteral("C:/sub/0001/"));
    EXPECT_EQ(normalisedRoot(QStringLiteral("/data/sub/")), QStringLiteral("/data/sub/"));
    EXPECT_EQ(normalisedRoot(QStringLiteral("http:\\\\host\\base")),
              QStringLiteral("http://host/base/"));
}

// Empty or blank hrefs, absolute and drive-letter paths, file URLs and any path whose ".." climbs
// out of the folder or ends on ".." are refused, while ".." inside a name such as "a..b.pdf" is
// accepted.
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
        // The ErrorInfo that resumeNext returns tests false when the call raised nothing, which is
        // why `!error` is compared with the expected safety.
        const ErrorInfo error = resumeNext([&] { checkedRelativePath(href); });
        EXPECT_EQ(!error, c.safe) << c.href;
        if (error) {
            // A refused href must be quoted in the description so that the user can tell which
            // entry was rejected.
            EXPECT_TRUE(error.description.contains(href)) << error.description.toStdString();
        }
    }
}

// After a replacing copy the target holds the new bytes and the folder holds only the target, so
// no temporary file outlived the copy.
TEST(SafeFileCopy, CopiesAndReplacesWithoutLeftovers)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("src.bin"), "new content");
    writeFile(dir.filePath("out/dst.bin"), "old");
    copyFileReplacing(dir.filePath("src.bin"), dir.filePath("out/dst.bin"));
    EXPECT_EQ(readFile(dir.filePath("out/dst.bin")), "new content");
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"dst.bin"});
}

// Three failures in turn: a missing source gives ErrFileNotFound, a folder standing at the target
// path gives some nonzero error, and a missing target folder gives ErrPathNotFound; none of them
// may change out/dst.bin or leave anything else in out.
TEST(SafeFileCopy, FailureLeavesTheOldTargetAndNoTemporaryFile)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("out/dst.bin"), "old");
    const ErrorInfo missing = resumeNext(
        [&] { copyFileReplacing(dir.filePath("nothing.bin"), dir.filePath("out/dst.bin")); });
    EXPECT_EQ(missing.number, ErrFileNotFound);

    // A folder with the target's name stands where the file would have to be placed.
    QDir().mkpath(dir.filePath("out/folder.bin"));
    writeFile(dir.filePath("src.bin"), "data");
    const ErrorInfo folderInTheWay = resumeNext(
        [&] { copyFileReplacing(dir.filePath("src.bin"), dir.filePath("out/folder.bin")); });
    EXPECT_NE(folderInTheWay.number, 0);

    const ErrorInfo noFolder = resumeNext(
        [&] { copyFileReplacing(dir.filePath("src.bin"), dir.filePath("none/dst.bin")); });
    // The "none" folder is never created, so the target's folder is missing.
    EXPECT_EQ(noFolder.number, ErrPathNotFound);

    EXPECT_EQ(readFile(dir.filePath("out/dst.bin")), "old");
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"dst.bin"});
}

// Copying a file onto itself, spelt the same or through "./", must keep its content; a copy that
// truncated the target before reading the source would empty the only copy.
TEST(SafeFileCopy, SourceEqualToTargetIsNotEmptied)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("same.pdf"), "precious");
    copyFileReplacing(dir.filePath("same.pdf"), dir.filePath("same.pdf"));
    copyFileReplacing(dir.filePath("same.pdf"), dir.filePath("./same.pdf"));
    EXPECT_EQ(readFile(dir.filePath("same.pdf")), "precious");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"same.pdf"});
}

// Written files are unnamed until placed where the system allows, and named beside the
// target elsewhere: both ways are taken.
class ReplacingFile : public ::testing::TestWithParam<bool> {
protected:
    // The parameter chooses the way files are written for the whole test: true for unnamed, false
    // for named beside the target.
    void SetUp() override { setUnnamedFilesForTesting(GetParam()); }
    // Puts unnamed files back to true, the value the other tests run with, and clears any injected
    // close error so a failed case cannot leak into later tests.
    void TearDown() override
    {
        setUnnamedFilesForTesting(true);
        setCloseErrorForTesting(0);
    }
};

// Gives the two instances readable suffixes instead of the numeric ones gtest would use.
INSTANTIATE_TEST_SUITE_P(Ways, ReplacingFile, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Unnamed" : "Named");
});

// Crosses an existing target with commit or not: only a committed file replaces the target, and
// one destroyed without commit leaves the old content or no file; readFile's "<missing>" marks an
// absent file.
TEST_P(ReplacingFile, AppearsWholeOnCommitAndNotAtAllWithout)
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
            // The inner scope ends this ReplacingFile before the checks after it, so its
            // destructor decides what appears at the path.
            rv::ReplacingFile file(dir.filePath("a.pdf"));
            ASSERT_TRUE(file.write("new", 3));
            // Before commit the new bytes are not visible at the target path in either way.
            EXPECT_EQ(readFile(dir.filePath("a.pdf")), c.oldTarget ? "old" : "<missing>");
            // Only the named way leaves the written file beside the target as a folder entry: one
            // entry for a new target, two while the old target is still there.
            if (!GetParam()) {
                EXPECT_EQ(filesIn(dir.path()).size(), c.oldTarget ? 2 : 1);
            }
            if (c.commit)
                file.commit();
        }
        EXPECT_EQ(readFile(dir.filePath("a.pdf")), c.expected);
        // After the scope the folder holds exactly the target or nothing, so a named temporary
        // file was removed.
        EXPECT_EQ(filesIn(dir.path()).size(), c.expected == "<missing>" ? 0 : 1);
    }
}

// A network drive may report a write that failed only when the file is closed: the whole
// file is then lost, and the target must stay as it was.
TEST_P(ReplacingFile, ACloseThatReportsAFailedWriteKeepsTheTarget)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.pdf"), "old");
    writeFile(dir.filePath("src.pdf"), "new");
    // EIO is injected at close; each of the three ways of replacing must report it as
    // ErrPermissionDenied naming the target, keep "old" and leave only the two files written
    // above.
    setCloseErrorForTesting(EIO);
    const std::function<void()> replacements[] = {
        [&] {
            rv::ReplacingFile file(dir.filePath("a.pdf"));
            // An ASSERT inside a void lambda returns only from the lambda, so the loop still runs
            // the later checks.
            ASSERT_TRUE(file.write("new", 3));
            file.commit();
        },
        [&] { writeFileReplacing(dir.filePath("a.pdf"), "new"); },
        [&] { copyFileReplacing(dir.filePath("src.pdf"), dir.filePath("a.pdf")); },
    };
    for (const auto& replace : replacements) {
        const ErrorInfo failure = resumeNext(replace);
        EXPECT_EQ(failure.number, ErrPermissionDenied);
        EXPECT_TRUE(failure.description.contains(dir.filePath("a.pdf")))
            << failure.description.toStdString();
        EXPECT_EQ(readFile(dir.filePath("a.pdf")), "old");
        EXPECT_EQ(filesIn(dir.path()), (QStringList{"a.pdf", "src.pdf"}));
    }
    // With the injected error cleared the same call succeeds, showing that the failures came only
    // from the close.
    setCloseErrorForTesting(0);
    writeFileReplacing(dir.filePath("a.pdf"), "new");
    EXPECT_EQ(readFile(dir.filePath("a.pdf")), "new");
}

// Forty files go through four workers; even indices are placed and odd ones dropped, so each
// placed target holds its source, an odd multiple of three (3, 9, 15, …) keeps "old", and any
// other odd index has no file.
TEST(BackgroundFileCopier, OnlyPlacedCopiesAppearAndDroppedOnesLeaveNothing)
{
    QTemporaryDir dir;
    constexpr int files = 40;
    std::vector<std::shared_ptr<PendingFileCopy>> copies;
    BackgroundFileCopier copier(4);
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("doc-%1.pdf").arg(i);
        // Sizes differ per file, 1000 + i × 997 bytes (1000 for doc-0, 39883 for doc-39), and so
        // do the fill letters, so a copy that went to the wrong target would show.
        writeFile(dir.filePath("in/" + name), QByteArray(1000 + i * 997, char('a' + i % 26)));
        // Every third target already has a file that a dropped copy must not touch.
        if (i % 3 == 0)
            writeFile(dir.filePath("out/" + name), "old");
        else
            QDir().mkpath(dir.filePath("out"));
        // Each copy is handed back as a PendingFileCopy that the loop below places or drops.
        copies.push_back(copier.copy(dir.filePath("in/" + name), dir.filePath("out/" + name)));
    }
    // Placed from the last to the first: the order is the caller's, not the workers'.
    for (int i = files - 1; i >= 0; --i) {
        if (i % 2 == 0)
            copies[std::size_t(i)]->place();
        else
            copies[std::size_t(i)]->drop();
    }
    // Releases every PendingFileCopy before the targets are read, so the checks also cover what
    // the copies leave once destroyed.
    copies.clear();
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("doc-%1.pdf").arg(i);
        // For example doc-6 must match its source, doc-9 must still read "old" and doc-5 must be
        // missing.
        const QByteArray expected = i % 2 == 0   ? readFile(dir.filePath("in/" + name))
                                    : i % 3 == 0 ? QByteArray("old")
                                                 : QByteArray("<missing>");
        EXPECT_EQ(readFile(dir.filePath("out/" + name)), expected) << i;
    }
    // No temporary file of a dropped copy is left behind.
    for (const QString& name : filesIn(dir.filePath("out")))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

// A copy asked for while the only worker is busy waits in the queue and is taken from there
// by that worker. The thread checker must see that hand-over order what the copy holds: the
// test's own signals are relaxed, so that they order nothing for it.
TEST(BackgroundFileCopier, ACopyQueuedWhileTheWorkerIsBusyIsTakenFromTheQueue)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("first.pdf"), "first");
    writeFile(dir.filePath("second.pdf"), "second");
    QDir().mkpath(dir.filePath("out"));
    std::atomic<bool> opening = false;
    std::atomic<bool> queued = false;
    // The opener for the first copy signals that the worker has reached it, then spins until the
    // second copy is queued, so the single worker is provably busy when copy() is called again.
    const SourceOpener holdUntilQueued = [&](const QString& path) {
        opening.store(true, std::memory_order_relaxed);
        while (!queued.load(std::memory_order_relaxed))
            std::this_thread::yield();
        auto file = std::make_unique<QFile>(path);
        file->open(QIODevice::ReadOnly);
        // Hands the opened QFile back as the source the copy reads from.
        return file;
    };
    // With one worker the second copy cannot start before the first is finished.
    BackgroundFileCopier copier(1);
    const std::shared_ptr<PendingFileCopy> first =
        copier.copy(dir.filePath("first.pdf"), dir.filePath("out/first.pdf"), holdUntilQueued);
    // Waits until the worker is inside the opener before the second copy is requested.
    while (!opening.load(std::memory_order_relaxed))
        std::this_thread::yield();
    const std::shared_ptr<PendingFileCopy> second =
        copier.copy(dir.filePath("second.pdf"), dir.filePath("out/second.pdf"));
    queued.store(true, std::memory_order_relaxed);
    // The first is placed only now: placing it while the worker still held it would order
    // the hand-over for the checker through the copy's own lock.
    ASSERT_TRUE(second->waitFor(std::chrono::minutes(1)));
    first->place();
    second->place();
    // Each target carries its own content, so a copy taken from the queue keeps its source and
    // target.
    EXPECT_EQ(readFile(dir.filePath("out/first.pdf")), "first");
    EXPECT_EQ(readFile(dir.filePath("out/second.pdf")), "second");
}

// The worker records each failure and place() raises it: waitFor still reports the copy as ended,
// and placing gives the code of the case.
TEST(BackgroundFileCopier, AFailedCopyRaisesWhenPlacedAndLeavesTheTarget)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("src.pdf"), "data");
    writeFile(dir.filePath("out/kept.pdf"), "old");
    // Built with the copier's default worker count.
    BackgroundFileCopier copier;
    const struct {
        const char* name;
        QString source;
        QString target;
        int error;
    } cases[] = {
        {"missing source", dir.filePath("none.pdf"), dir.filePath("out/kept.pdf"), ErrFileNotFound},
        {"missing folder", dir.filePath("src.pdf"), dir.filePath("gone/a.pdf"), ErrPathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<PendingFileCopy> copy = copier.copy(c.source, c.target);
        EXPECT_TRUE(copy->waitFor(std::chrono::seconds(10)));
        EXPECT_EQ(resumeNext([&] { copy->place(); }).number, c.error);
    }
    EXPECT_EQ(readFile(dir.filePath("out/kept.pdf")), "old");
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"kept.pdf"});
    // A copy into a missing folder must not create that folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
}

// A dropped copy stops at its next chunk however large its source: drop() does not wait for
// the worker, and the copy leaves the target as it was and no temporary file behind.
TEST(BackgroundFileCopier, ADroppedCopyUnderWayStopsAtItsNextChunk)
{
    // The two holding points catch the drop before any byte is written with unnamed files, and
    // after a first chunk has gone into a named temporary file.
    const struct {
        const char* name;
        HeldCopies::At at;
        bool unnamedFiles;
    } cases[] = {
        {"held once its source is open", HeldCopies::At::SourceOpened, true},
        {"held after its first chunk, written under a name", HeldCopies::At::FirstChunk, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(writeLargeFile(dir.filePath("large.pdf")));
        writeFile(dir.filePath("out/large.pdf"), "old");
        setUnnamedFilesForTesting(c.unnamedFiles);
        const auto unnamed = qScopeGuard([] { setUnnamedFilesForTesting(true); });
        HeldCopies held(c.at, QStringLiteral("large.pdf"));
        BackgroundFileCopier copier(1);
        // Releases the worker on every way out of the loop body, so a failed assertion cannot
        // leave it held.
        const auto letGo = qScopeGuard([&] { held.release(); });
        const std::shared_ptr<PendingFileCopy> copy =
            copier.copy(dir.filePath("large.pdf"), dir.filePath("out/large.pdf"));
        ASSERT_TRUE(held.waitUntilHeld(1));
        copy->drop(); // while the worker is held
        held.release();
        // waitFor succeeding shows the worker has finished with the dropped copy.
        ASSERT_TRUE(copy->waitFor(std::chrono::minutes(1)));
        EXPECT_EQ(held.mostChunksAfterRelease(), 0); // it was held when dropped
        // Placing a dropped copy raises some nonzero error, and the target keeps "old" as the only
        // entry of out.
        EXPECT_NE(resumeNext([&] { copy->place(); }).number, 0);
        EXPECT_EQ(readFile(dir.filePath("out/large.pdf")), "old");
        EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"large.pdf"});
    }
}

// The space is escaped as %20 in the URL and the server logs the decoded path; the 100000 bytes
// check that the whole body replaced "old", and the single logged request that only one fetch was
// made.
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

// A 404 for a missing file and a 500 carrying an error page both raise, so the server's page never
// becomes the file.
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
    // A fetch into a new name that ends in 404 gives ErrFileNotFound, names the status and creates
    // no b.pdf.
    const ErrorInfo notFound = resumeNext(
        [&] { HttpRequest().getToFile(server.baseUrl() + "missing.pdf", out.filePath("b.pdf")); });
    EXPECT_EQ(notFound.number, ErrFileNotFound);
    EXPECT_TRUE(notFound.description.contains("404")) << notFound.description.toStdString();
    EXPECT_EQ(readFile(out.filePath("a.pdf")), "old");
    EXPECT_EQ(filesIn(out.path()), QStringList{"a.pdf"});
}

TEST(HttpRequest, MisbehavingServersEndTheFetchWithAClearError)
{
    using namespace std::chrono_literals;
    QTemporaryDir served, out;
    LocalHttpServer server(served.path());
    server.setMisbehaviour("/endless.pdf", LocalHttpServer::Misbehaviour::EndlessBody);
    server.setMisbehaviour("/stalled.pdf", LocalHttpServer::Misbehaviour::StallAfterHead);
    server.setMisbehaviour("/slow.pdf", LocalHttpServer::Misbehaviour::Drip);
    server.setResponse("/announced.pdf", 200, QByteArray(5000, 'a'));
    writeFile(out.filePath("a.pdf"), "old");
    QElapsedTimer clock;
    clock.start();
    // The predicate captures the clock by reference and ms by value, so it stays valid after
    // stopAfter returns and measures from the restart at the top of each case.
    const auto stopAfter = [&](qint64 ms) { return [&clock, ms] { return clock.elapsed() > ms; }; };
    // Each case trips one limit: the first field for an endless body and for a 5000-byte body
    // against 1000, the 300 ms second field for a stalled body, the 500 ms third field for a
    // dripping one, and stopRequested after 200 ms for a stalled one.
    const struct {
        const char* name;
        const char* path;
        FetchLimits limits;
        int number;
        const char* says;
    } cases[] = {
        {"endless body",
         "endless.pdf",
         {1024 * 1024, 60s, 600s, {}},
         ErrPermissionDenied,
         "larger than expected"},
        {"announced too large",
         "announced.pdf",
         {1000, 60s, 600s, {}},
         ErrPermissionDenied,
         "larger than expected"},
        {"stalled", "stalled.pdf", {1000000, 300ms, 600s, {}}, ErrPathNotFound, "timed out"},
        {"too slow overall", "slow.pdf", {1000000, 60s, 500ms, {}}, ErrPathNotFound, "timed out"},
        {"stopped by the user",
         "stalled.pdf",
         {1000000, 60s, 600s, {}},
         ErrCancelPressed,
         "cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.restart();
        FetchLimits limits = c.limits;
        // Only the cancel case gets a stop predicate; the others keep the empty one from the
        // table.
        if (c.number == ErrCancelPressed)
            limits.stopRequested = stopAfter(200);
        const ErrorInfo error = resumeNext([&] {
            HttpRequest().getToFile(server.baseUrl() + c.path, out.filePath("a.pdf"), limits);
        });
        // Every case must end within 10 s, far below the 60 s and 600 s limits that are not meant
        // to trip.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(error.number, c.number) << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(c.says)) << error.description.toStdString();
        EXPECT_EQ(readFile(out.filePath("a.pdf")), "old");
        EXPECT_EQ(filesIn(out.path()), QStringList{"a.pdf"});
    }
}

TEST(HttpRequest, UnreachableServerRaises)
{
    QTemporaryDir out;
    // Listening on port 0 picks a free port; the probe is destroyed at the end of the scope, so
    // nothing listens there when the fetch connects.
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
    // Any nonzero error is accepted, but no file may be created in out.
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

// Two exit codes are scripted, 0 then 1: the first print succeeds and the second's nonzero exit
// must raise.
TEST(PrintVerb, StartsTheSpoolerWithTheFileAsOneArgument)
{
    ScriptedModalDriver driver;
    driver.programExitCode(0).programExitCode(1);
    printWithShell(QStringLiteral("/tmp/a file; rm -rf x.pdf"));
    const ErrorInfo refused = resumeNext([] { printWithShell(QStringLiteral("/tmp/b.pdf")); });
    ASSERT_EQ(driver.programStarts().size(), 2u);
    EXPECT_EQ(driver.programStarts()[0].program, "lp");
    // The path with a space and a semicolon must reach lp as one argument after "--", neither
    // split nor read as an option.
    EXPECT_EQ(driver.programStarts()[0].arguments,
              (QStringList{"--", "/tmp/a file; rm -rf x.pdf"}));
    EXPECT_TRUE(driver.programStarts()[0].waitForExit);
    EXPECT_NE(refused.number, 0);
}

} // namespace
} // namespace rv::test
