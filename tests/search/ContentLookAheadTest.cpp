#include "SearchListFixture.h"

#include "search/ContentLookAhead.h"
#include "search/DocumentContent.h"
#include "search/frmBasicSearch.h"
#include "support/BasicSearchInput.h"
#include "support/PipeInPlaceOfADocument.h"
#include "support/ScriptedModalDriver.h"
#include "support/WaitFor.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace rv::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::optional<QString>> numberedDocuments(int count)
{
    std::vector<std::optional<QString>> hrefs;
    for (int i = 0; i < count; ++i)
        hrefs.emplace_back(QString::number(i));
    return hrefs;
}

TEST(ContentLookAhead, WorkersStayWithinTheWindowAheadOfTheLoop)
{
    // The first document holds the loop; the workers test at most the window's documents.
    std::atomic<bool> release = false;
    std::atomic<int> tested = 0;
    ContentLookAhead ahead(numberedDocuments(100),
                           [&](const QString&, const QString& href, std::stop_token) {
                               if (href == "0")
                                   while (!release)
                                       std::this_thread::sleep_for(1ms);
                               ++tested;
                               return href.toInt() % 7 == 0;
                           },
                           {.workers = 4, .window = 10});
    std::atomic<int> waits = 0;
    // Released only after the loop has waited twice, so a slow machine cannot make the
    // count depend on timing.
    std::thread releaser([&] {
        waitFor([&] { return tested == 9 && waits >= 2; });
        std::this_thread::sleep_for(50ms);
        release = true;
    });
    EXPECT_TRUE(ahead.result(0, "root", "0", [&] {
        // Read tested first: when the first document is still held afterwards, it was held
        // then too, and only the window's documents can have been tested.
        const int testedSoFar = tested;
        if (!release) {
            EXPECT_LE(testedSoFar, 9);
        }
        ++waits;
    }));
    releaser.join();
    EXPECT_GE(waits, 2);
    // The results come in the loop's order, whatever order the workers found them in.
    for (int i = 1; i < 100; ++i)
        EXPECT_EQ(ahead.result(std::size_t(i), "root", QString::number(i), [] {}), i % 7 == 0);
    EXPECT_EQ(tested, 100);
}

TEST(ContentLookAhead, LeavingDropsTheWorkNotBegunAndWaitsForTheWorkUnderWay)
{
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
    {
        ContentLookAhead ahead(numberedDocuments(1000),
                               [&](const QString&, const QString&, std::stop_token) {
                                   ++started;
                                   ++running;
                                   std::this_thread::sleep_for(20ms);
                                   --running;
                                   return false;
                               },
                               {.workers = 4, .window = 40});
        EXPECT_FALSE(ahead.result(0, "root", "0", [] {}));
        ASSERT_TRUE(waitFor([&] { return started >= 8; }));
    }
    EXPECT_EQ(running, 0);
    const int startedWhenLeft = started;
    EXPECT_LE(startedWhenLeft, 41);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(started, startedWhenLeft);
}

TEST(ContentLookAhead, LeavingAsksTheTestsUnderWayToStop)
{
    // Each test would read for five seconds unless asked to stop.
    std::atomic<int> started = 0;
    std::atomic<int> stoppedOnRequest = 0;
    QElapsedTimer leaving;
    {
        ContentLookAhead ahead(numberedDocuments(100),
                               [&](const QString&, const QString& href, std::stop_token stop) {
                                   if (href == "0")
                                       return true;
                                   ++started;
                                   const QDeadlineTimer deadline(5000);
                                   while (!stop.stop_requested() && !deadline.hasExpired())
                                       std::this_thread::sleep_for(1ms);
                                   stoppedOnRequest += stop.stop_requested() ? 1 : 0;
                                   return true;
                               },
                               {.workers = 3});
        EXPECT_TRUE(ahead.result(0, "root", "0", [] {}));
        ASSERT_TRUE(waitFor([&] { return started == 3; }));
        leaving.start();
    }
    EXPECT_LT(leaving.elapsed(), 4000);
    EXPECT_EQ(stoppedOnRequest, 3);
}

// Each document holds the bytes of its size while it is read and until the loop has its
// result: three documents of 3,000 bytes within 4,000 are read one at a time, even while
// the first one takes long.
TEST(ContentLookAhead, DocumentsBeyondTheBytesWaitForTheOnesBeingRead)
{
    QTemporaryDir folder;
    std::vector<std::optional<QString>> hrefs;
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"}) {
        writeFile(folder.filePath(name), QByteArray(3000, 'x'));
        hrefs.emplace_back(QString::fromLatin1(name));
    }
    std::atomic<bool> release = false;
    std::atomic<int> begun = 0;
    ContentLookAhead ahead(hrefs,
                           [&](const QString&, const QString& href, std::stop_token) {
                               ++begun;
                               while (href == "a.rtf" && !release)
                                   std::this_thread::sleep_for(1ms);
                               return true;
                           },
                           {.workers = 3, .window = 3, .bytes = 4000});
    std::atomic<int> waits = 0;
    std::thread releaser([&] {
        // The first document may not have begun at the first waits: hold it until it has.
        waitFor([&] { return waits >= 3 && begun >= 1; });
        release = true;
    });
    EXPECT_TRUE(ahead.result(0, folder.path(), "a.rtf", [&] {
        if (!release) {
            EXPECT_LE(begun, 1);
        }
        ++waits;
    }));
    releaser.join();
    EXPECT_TRUE(ahead.result(1, folder.path(), "b.rtf", [] {}));
    EXPECT_TRUE(ahead.result(2, folder.path(), "c.rtf", [] {}));
    ASSERT_NE(ahead.work(), nullptr);
    EXPECT_EQ(ahead.work()->mostBytesInFlight(), 3000);
}

// A search's document may be anything the submission's folder holds: what is not a regular
// file inside it is no hit, and nothing waits for a pipe's writer.
TEST(DocumentContent, OnlyRegularFilesInsideTheFolderAreReadAndNoneIsWaitedFor)
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QString rtf = "{\\rtf1 Stability data\\par}";
    writePdf(folder.filePath("plain.pdf"), {"Stability data"});
    writeFile(folder.filePath("plain.rtf"), rtf.toLatin1());
    writePdf(outside.filePath("secret.pdf"), {"Stability data"});
    PipeInPlaceOfADocument pdfPipe(folder.filePath("pipe.pdf"));
    PipeInPlaceOfADocument rtfPipe(folder.filePath("pipe.rtf"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.pdf"));
    ASSERT_TRUE(QFile::link(outside.filePath("secret.pdf"), folder.filePath("link.pdf")));
    ASSERT_TRUE(QFile::link(folder.filePath("plain.rtf"), folder.filePath("inner.rtf")));
    const struct {
        const char* href;
        bool found;
        qint64 size; // -1: the file's own
    } table[] = {{"plain.pdf", true, -1},
                 {"plain.rtf", true, qint64(rtf.size())},
                 {"inner.rtf", true, qint64(rtf.size())},
                 {"pipe.pdf", false, 0},
                 {"pipe.rtf", false, 0},
                 {"folder.pdf", false, 0},
                 {"link.pdf", false, 0},
                 {"missing.rtf", false, 0},
                 {"../x.pdf", false, 0}};
    for (const auto& row : table) {
        EXPECT_EQ(DocumentFileContainsPhrase(folder.path(), row.href, "stability data"), row.found)
            << row.href;
        EXPECT_EQ(ContentLookAhead::documentSize(folder.path(), row.href),
                  row.size < 0 ? QFileInfo(folder.filePath(row.href)).size() : row.size)
            << row.href;
    }
    EXPECT_FALSE(pdfPipe.stop());
    EXPECT_FALSE(rtfPipe.stop());
}

TEST(DocumentContent, APdfIsReadUntilStopIsRequested)
{
    QTemporaryDir folder;
    writePdf(folder.filePath("a.pdf"), {"Stability data"});
    std::stop_source stop;
    EXPECT_TRUE(
        DocumentFileContainsPhrase(folder.path(), "a.pdf", "stability data", stop.get_token()));
    stop.request_stop();
    EXPECT_FALSE(
        DocumentFileContainsPhrase(folder.path(), "a.pdf", "stability data", stop.get_token()));
}

TEST(ContentLookAhead, WhatTheWaitRaisesEndsTheWaitAndAnotherRootOrDocumentIsTestedInPlace)
{
    std::atomic<bool> release = false;
    std::atomic<int> testedAhead = 0;
    const auto caller = std::this_thread::get_id();
    ContentLookAhead ahead({QString("slow"), std::nullopt, QString("b")},
                           [&](const QString& root, const QString& href, std::stop_token) {
                               if (std::this_thread::get_id() != caller)
                                   ++testedAhead;
                               while (href == "slow" && !release)
                                   std::this_thread::sleep_for(1ms);
                               return root == "root" || href == "c";
                           },
                           {.workers = 2});
    EXPECT_THROW(ahead.result(0, "root", "slow", [] { throw std::runtime_error("cancel"); }),
                 std::runtime_error);
    release = true;
    ASSERT_TRUE(waitFor([&] { return testedAhead == 2; }));
    // A document other than planned, or a folder other than the first, is tested here.
    EXPECT_TRUE(ahead.result(1, "other", "c", [] {}));
    EXPECT_FALSE(ahead.result(2, "other", "b", [] {}));
    EXPECT_EQ(testedAhead, 2);
}

// The basic search over many PDF files of module 1, while their contents are read ahead.
class BasicSearchAhead : public SearchListTest {
protected:
    static constexpr int kDocuments = 24;
    // Documents (1-based) that hold the phrase.
    static bool holdsPhrase(int n) { return n == 3 || n == 5 || n == 9 || n == 20; }

    void SetUp() override
    {
        SearchListTest::SetUp();
        QString leaves;
        for (int n = 1; n <= kDocuments; ++n) {
            leaves +=
                QStringLiteral(
                    R"(<leaf id="p%1" top="m1" subType="1" title="Report %1" href="many/p%1.pdf" filesize="1"/>)")
                    .arg(n);
            writePdf(folder.filePath(QStringLiteral("many/p%1.pdf").arg(n)),
                     {holdsPhrase(n) ? "Results of the stability study" : "Nothing to see"});
        }
        ASSERT_TRUE(doc.loadXML(
            QStringLiteral(
                R"(<mirv><lifecycle><node id="n1" top="m1" title="Module 1" token="%1">%2</node></lifecycle></mirv>)")
                .arg(ModuleFolderNames[1], leaves)));
        list().Mirv(QVariant::fromValue(doc.documentElement()));
        // Room for the work ahead the tests wait for, whatever the machine's cores.
        list().setContentLimits({.workers = 4, .window = 16});
        // Earlier documents take longer, so that later ones are done first; every test is
        // counted and whether it runs on the search's own thread noted.
        const ContentTest usual = list().contentTest();
        list().setContentTest([this, usual](const QString& root, const QString& href,
                                            const QString& phrase, std::stop_token stop) {
            if (std::this_thread::get_id() == searchThread)
                ++testedInPlace;
            ++running;
            // A document that takes as long as it is let to, up to ten seconds.
            if (href == longDocument) {
                const QDeadlineTimer deadline(10000);
                while (!stop.stop_requested() && !deadline.hasExpired())
                    std::this_thread::sleep_for(1ms);
                stoppedWhileReading = stop.stop_requested();
            }
            const int n = href.mid(6).chopped(4).toInt();
            std::this_thread::sleep_for(std::chrono::milliseconds(kDocuments - n));
            const bool found = usual(root, href, phrase, stop);
            --running;
            ++tested;
            return found;
        });
    }

    bool searchFor(const QString& phrase)
    {
        driver.onModal(
            [&](QDialog& dialog) {
                searchEverythingFor(static_cast<frmBasicSearch&>(dialog), phrase, false, true);
            },
            QStringLiteral("frmBasicSearch"));
        driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
        return list().ShowSearchWindow();
    }

    static QStringList entries(const QList<int>& documents)
    {
        QStringList texts;
        for (int n : documents)
            texts << QStringLiteral("c: Report %1").arg(n);
        return texts;
    }

    using ContentTest = MIRVVList::ContentTest;
    ScriptedModalDriver driver;
    const std::thread::id searchThread = std::this_thread::get_id();
    std::atomic<int> tested = 0;
    std::atomic<int> running = 0;
    std::atomic<int> testedInPlace = 0;
    QString longDocument;
    std::atomic<bool> stoppedWhileReading = false;
};

TEST_F(BasicSearchAhead, HitsProgressAndFoundCountsComeInDocumentOrder)
{
    QList<Currency> counts;
    QStringList found;
    host.onPrePath = [&](int) {
        counts << openProgressDialog()->currentCount();
        found << openProgressDialog()->labInfo()->text();
    };
    EXPECT_TRUE(searchFor("STABILITY  study"));
    EXPECT_EQ(entryTexts(), entries({3, 5, 9, 20}));
    QList<Currency> expectedCounts;
    QStringList expectedFound;
    int hits = 0;
    for (int n = 1; n <= kDocuments; ++n) {
        expectedCounts << Currency::fromUnits(n - 1);
        expectedFound << (n == 1 ? QStringLiteral("Found: ") : "Found: " + QString::number(hits));
        hits += holdsPhrase(n) ? 1 : 0;
    }
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_EQ(found, expectedFound);
    EXPECT_EQ(host.prePathCalls, kDocuments);
    EXPECT_EQ(tested, kDocuments);
    EXPECT_EQ(testedInPlace, 0);
}

TEST_F(BasicSearchAhead, CancelWithWorkAheadLeavesTheListAsItWas)
{
    list().Append(QStringLiteral("//leaf[@id=\"p1\"]"));
    host.onPrePath = [&](int call) {
        if (call == 2) {
            // The workers have read well past the loop, hits among them.
            EXPECT_TRUE(waitFor([&] { return tested >= 12; }));
            openProgressDialog()->cmCancel()->click();
        }
    };
    EXPECT_FALSE(searchFor("stability study"));
    EXPECT_EQ(entryTexts(), QStringList{"Report 1"});
    EXPECT_EQ(band.expands, 0);
    EXPECT_EQ(host.prePathCalls, 2);
    // No worker outlives the search.
    EXPECT_EQ(running, 0);
    const int testedWhenDone = tested;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tested, testedWhenDone);
}

TEST_F(BasicSearchAhead, StopWithWorkAheadShowsOnlyTheHitsTheLoopReached)
{
    host.onPrePath = [&](int call) {
        if (call == 5) {
            // Documents 9 and later were read already; document 5's own hit still counts.
            EXPECT_TRUE(waitFor([&] { return tested >= 10; }));
            openProgressDialog()->cmStop()->click();
        }
    };
    EXPECT_TRUE(searchFor("stability study"));
    EXPECT_EQ(entryTexts(), entries({3, 5}));
    EXPECT_EQ(band.expands, 1);
    EXPECT_EQ(running, 0);
}

TEST_F(BasicSearchAhead, CancelWhileALongDocumentIsReadTakesEffectAtOnce)
{
    // The window is pumped while the loop waits for the first document, so the click
    // arrives; the reading under way is asked to stop instead of being waited for.
    longDocument = QStringLiteral("many/p1.pdf");
    list().Append(QStringLiteral("//leaf[@id=\"p2\"]"));
    host.onPrePath = [&](int call) {
        if (call == 1)
            QTimer::singleShot(100, [] { openProgressDialog()->cmCancel()->click(); });
    };
    QElapsedTimer searching;
    searching.start();
    EXPECT_FALSE(searchFor("stability study"));
    EXPECT_LT(searching.elapsed(), 8000);
    EXPECT_TRUE(stoppedWhileReading);
    EXPECT_EQ(entryTexts(), QStringList{"Report 2"});
    EXPECT_EQ(host.prePathCalls, 1);
    EXPECT_EQ(running, 0);
}

TEST_F(BasicSearchAhead, DocumentsThatArePipesAreNoHitsAndCancelEndsTheSearch)
{
    // Document 1 is read first, 5 holds the phrase but is now a pipe; nothing writes them.
    PipeInPlaceOfADocument first(folder.filePath("many/p1.pdf"));
    PipeInPlaceOfADocument hit(folder.filePath("many/p5.pdf"));
    EXPECT_TRUE(searchFor("stability study"));
    EXPECT_EQ(entryTexts(), entries({3, 9, 20}));

    // Cancel while the loop waits for the first document's result.
    host.prePathCalls = 0;
    host.onPrePath = [&](int call) {
        if (call == 1)
            QTimer::singleShot(0, [] { openProgressDialog()->cmCancel()->click(); });
    };
    EXPECT_FALSE(searchFor("stability study"));
    EXPECT_EQ(entryTexts(), entries({3, 9, 20}));
    EXPECT_EQ(running, 0);
    EXPECT_FALSE(first.stop());
    EXPECT_FALSE(hit.stop());
}

} // namespace
} // namespace rv::testing
