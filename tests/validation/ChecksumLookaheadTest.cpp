// Documents hashed on worker threads ahead of the validation: the log, its order and the
// result are those of hashing each document at its turn, and no worker outlives its run.
// The cases are named "Threaded" so that the ThreadSanitizer run picks them out.
#include "validation/ChecksumLookahead.h"
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "submission/SequenceLocation.h"
#include "support/Eventually.h"
#include "support/OrdinaryUser.h"
#include "validation/DocumentCheck.h"
#include "validation/SequenceValidator.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace rv {
namespace {

const QString kSeq = QStringLiteral("0000");

// The threads of this process, as the system lists them.
QSet<QString> threadIds()
{
    const QStringList ids =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

QByteArray bytesOf(int index, qsizetype size)
{
    QByteArray bytes = QByteArray("%PDF document ") + QByteArray::number(index) + '\n';
    bytes.resize(size, static_cast<char>('a' + index % 26));
    return bytes;
}

// A sequence whose documents give every kind of finding, between runs of good documents of
// several sizes: a wrong checksum, a missing file, an empty file, an empty checksum, a
// deleted leaf, a folder, a path leading out, a rooted path and the same document twice.
void writeMixedSequence(SubmissionFixture& f)
{
    f.write(kSeq, QStringLiteral("m1/eu/10-cover/fr/cover.pdf"), "%PDF cover");
    f.write(kSeq, QStringLiteral("m1/eu/10-cover/fr/other.pdf"), "%PDF other");
    f.writeRegional(kSeq,
                    QStringLiteral("<m1-0-cover><specific country=\"fr\">") +
                        f.leaf(kSeq, QStringLiteral("m1/eu/"),
                               QStringLiteral("10-cover/fr/cover.pdf"), QStringLiteral("c1")) +
                        f.leaf(kSeq, QStringLiteral("m1/eu/"),
                               QStringLiteral("10-cover/fr/other.pdf"), QStringLiteral("c2"),
                               QStringLiteral(" checksum=\"00000000000000000000000000000000\"")) +
                        f.leaf(kSeq, QStringLiteral("m1/eu/"),
                               QStringLiteral("10-cover/fr/gone.pdf"), QStringLiteral("c3"),
                               QStringLiteral(" checksum=\"11111111111111111111111111111111\"")) +
                        QStringLiteral("</specific></m1-0-cover>"));
    QString leaves;
    const auto good = [&](int i) {
        const QString href = QStringLiteral("m2/22-intro/doc-%1.pdf").arg(i);
        // Mostly small, now and then several read pieces long.
        f.write(kSeq, href, bytesOf(i, i % 9 == 0 ? (3 << 20) + i : 100 + i * 37));
        leaves += f.leaf(kSeq, {}, href, QStringLiteral("d%1").arg(i));
    };
    const auto special = [&](const QString& href, const QString& id, const QString& extra) {
        leaves += QStringLiteral("<leaf ID=\"%1\" xlink:href=\"%2\" checksum-type=\"md5\"%3>"
                                 "<title>%1</title></leaf>")
                      .arg(id, href, extra);
    };
    const QString wrong = QStringLiteral(" operation=\"new\" checksum=\"%1\"")
                              .arg(QStringLiteral("0123456789abcdef0123456789abcdef"));
    for (int i = 0; i < 12; ++i)
        good(i);
    f.write(kSeq, QStringLiteral("m2/22-intro/wrong.pdf"), "%PDF wrong");
    special(QStringLiteral("m2/22-intro/wrong.pdf"), QStringLiteral("w1"), wrong);
    special(QStringLiteral("m2/22-intro/missing.pdf"), QStringLiteral("w2"), wrong);
    f.write(kSeq, QStringLiteral("m2/22-intro/empty.pdf"), QByteArray());
    special(QStringLiteral("m2/22-intro/empty.pdf"), QStringLiteral("w3"), wrong);
    for (int i = 12; i < 20; ++i)
        good(i);
    special(QStringLiteral("m2/22-intro/doc-3.pdf"), QStringLiteral("w4"),
            QStringLiteral(" operation=\"new\" checksum=\"\""));
    special(QStringLiteral("m2/22-intro/doc-4.pdf"), QStringLiteral("w5"),
            QStringLiteral(" operation=\"delete\" checksum=\"x\""));
    QDir().mkpath(f.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/folder.pdf"));
    special(QStringLiteral("m2/22-intro/folder.pdf"), QStringLiteral("w6"), wrong);
    special(QStringLiteral("../../../outside.pdf"), QStringLiteral("w7"), wrong);
    special(QStringLiteral("/etc/hostname"), QStringLiteral("w8"), wrong);
    leaves += f.leaf(kSeq, {}, QStringLiteral("m2/22-intro/doc-5.pdf"), QStringLiteral("w9"));
    for (int i = 20; i < 40; ++i)
        good(i);
    f.writeWithIntroductionLeaves(kSeq, leaves);
}

struct ValidationRun {
    QStringList lines;
    bool result = false;
};

ValidationRun validate(const SubmissionFixture& fixture, int workers)
{
    RulesHarness harness(MessageHandler::SCORE_TRACE);
    SequenceValidator engine(harness.log, harness.rules);
    engine.setHashWorkers(workers);
    ValidationRun run;
    run.result = engine.ValidateSubmission(fixture.backbone());
    run.lines = logLines(harness.logFile());
    return run;
}

TEST(ChecksumLookaheadThreaded, SameLogInTheSameOrderAsHashingEachDocumentAtItsTurn)
{
    SubmissionFixture fixture;
    writeMixedSequence(fixture);
    const ValidationRun sequential = validate(fixture, 0);
    ASSERT_FALSE(sequential.result);
    // The sequence gives the findings it was built for, so the comparison covers them.
    const QStringList found = findings(sequential.lines);
    for (const char* expected :
         {"\"app/0000/m1/eu/10-cover/fr/other.pdf\" is invalid",
          "\"app/0000/m2/22-intro/wrong.pdf\" is invalid", "empty.pdf] is empty",
          "\"app/0000/m2/22-intro/folder.pdf\" is not a regular file",
          "\"../../../outside.pdf\" leads outside", "\"/etc/hostname\" leads outside"})
        EXPECT_EQ(found.filter(QLatin1String(expected)).size(), 1) << expected;
    for (int workers : {1, 3, 8}) {
        for (int round = 0; round < 3; ++round) {
            const ValidationRun ahead = validate(fixture, workers);
            EXPECT_EQ(ahead.result, sequential.result);
            ASSERT_EQ(ahead.lines, sequential.lines) << workers << " workers, round " << round;
        }
    }
}

TEST(ChecksumLookaheadThreaded, UnreadableDocumentIsReportedAtItsTurn)
{
    SubmissionFixture fixture;
    writeMixedSequence(fixture);
    const QString locked = fixture.sequenceFolder(kSeq) + QStringLiteral("/m2/22-intro/doc-14.pdf");
    ::chmod(QFile::encodeName(locked).constData(), 0);
    RulesHarness first(MessageHandler::SCORE_INFORMATION);
    RulesHarness second(MessageHandler::SCORE_INFORMATION);
    runAsOrdinaryUser({fixture.root(), first.logs.path(), second.logs.path()}, [&] {
        SequenceValidator sequential(first.log, first.rules);
        sequential.setHashWorkers(0);
        SequenceValidator ahead(second.log, second.rules);
        ahead.setHashWorkers(4);
        EXPECT_FALSE(sequential.ValidateSubmission(fixture.backbone()));
        EXPECT_FALSE(ahead.ValidateSubmission(fixture.backbone()));
    });
    ::chmod(QFile::encodeName(locked).constData(), 0644);
    const QStringList lines = logLines(second.logFile());
    EXPECT_EQ(lines, logLines(first.logFile()));
    const qsizetype at = lines.indexOf(
        "INFO:    Verifying \"app/0000/m2/22-intro/doc-14.pdf\" (Leaf ID = \"d14\").");
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at + 1], "ERROR:       Unable to open " + locked + ".");
}

// A document that changes after the look-ahead looked at it is judged as it was then, by
// every check of its leaf: its hash and its existence come from the same look.
TEST(ChecksumLookaheadThreaded, DocumentChangedAfterItsLookIsJudgedAsLooked)
{
    SubmissionFixture fixture;
    writeMixedSequence(fixture);
    const SequenceLocation where = SequenceLocation::fromBackbone(fixture.backbone());
    XmlDocument backbone;
    ASSERT_TRUE(backbone.load(fixture.backbone()));
    XmlNodeList leaves;
    for (const XmlNode& leaf : backbone.selectNodes(QStringLiteral("//leaf")))
        if (!DocumentCheck::isDelete(leaf))
            leaves.push_back(leaf);
    const QString removedHref = QStringLiteral("m2/22-intro/doc-2.pdf");
    const QString addedHref = QStringLiteral("m2/22-intro/missing.pdf");
    RulesHarness harness(MessageHandler::SCORE_INFORMATION);
    DocumentCheck documents(harness.log, where, leaves, where.sequenceFolder, 3);
    int judged = 0;
    // Every leaf in turn, as the validation takes them.
    for (const XmlNode& leaf : leaves) {
        const QString href = leaf.attributeText(QStringLiteral("xlink:href"));
        const QString path = where.sequenceFolder + u'/' + href;
        const bool safe = documents.isSafeDocument(leaf, path, href);
        if (href != removedHref && href != addedHref)
            continue;
        ASSERT_TRUE(safe) << href.toStdString();
        // Now looked at: the one goes, the other comes.
        if (href == removedHref)
            ASSERT_TRUE(QFile::remove(path));
        else
            fixture.write(kSeq, href, "%PDF arrived late");
        const bool present = href == removedHref;
        EXPECT_EQ(documents.checkLeafChecksum(leaf, path, QStringLiteral("no checksum")), present)
            << href.toStdString();
        EXPECT_EQ(documents.lookedExists(path), std::optional<bool>(present)) << href.toStdString();
        ++judged;
    }
    EXPECT_EQ(judged, 2);
    const QStringList found = findings(logLines(harness.logFile()));
    // Only the wrong checksum stated for the one that was missing when looked at.
    EXPECT_EQ(found.filter(QLatin1String("missing.pdf")).size(), 0)
        << found.join(u'\n').toStdString();
    EXPECT_EQ(found.filter(QLatin1String("doc-2.pdf")).size(), 0)
        << found.join(u'\n').toStdString();
}

// Large documents, so that destroying the look-ahead meets hashing under way.
class LargeDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.writeValidSequence();
        where = SequenceLocation::fromBackbone(fixture.backbone());
        for (int i = 0; i < 6; ++i) {
            const QString href = QStringLiteral("m2/22-intro/large-%1.pdf").arg(i);
            const QString path = fixture.write(kSeq, href, bytesOf(i, (24 << 20) + i));
            documents.push_back({path, href, path});
        }
    }

    SubmissionFixture fixture;
    SequenceLocation where;
    std::vector<LookaheadDocument> documents;
};

TEST_F(LargeDocuments, ThreadedResultsAreThoseOfHashingAtTheTurnAndPassedOverOnesAreDropped)
{
    ChecksumLookahead ahead(documents, where, 3);
    ASSERT_EQ(ahead.workers(), 3);
    // A path never handed in is left to the caller.
    EXPECT_FALSE(ahead.take(fixture.sequenceFolder(kSeq) + QStringLiteral("/index.xml")));
    for (std::size_t i : {0U, 1U, 4U}) {
        const std::optional<DocumentHash> hash = ahead.take(documents[i].hashPath);
        ASSERT_TRUE(hash) << i;
        const DocumentHash atTurn = hashDocument(documents[i].hashPath, where);
        EXPECT_EQ(hash->status, atTurn.status);
        EXPECT_EQ(hash->size, atTurn.size);
        EXPECT_EQ(hash->md5, fixture.md5(documents[i].hashPath));
        EXPECT_EQ(hash->md5, atTurn.md5);
        EXPECT_FALSE(hash->failure);
    }
    // Documents 2 and 3 were passed over: behind the turn, nothing is kept for them.
    EXPECT_FALSE(ahead.take(documents[2].hashPath));
}

TEST_F(LargeDocuments, ThreadedDestroyingDropsTheWorkUnderWayAndLeavesNoThread)
{
    // A sanitizer starts a thread of its own with the first thread: before counting.
    std::thread([] {}).join();
    const QSet<QString> before = threadIds();
    {
        ChecksumLookahead ahead(documents, where, 4);
        ASSERT_EQ(ahead.workers(), 4);
        ASSERT_TRUE(ahead.take(documents[0].hashPath));
    } // the others are being hashed now
    // A joined thread stays listed for a moment.
    EXPECT_TRUE(testing::eventually([&] { return (threadIds() - before).isEmpty(); }))
        << QStringList((threadIds() - before).values()).join(u' ').toStdString();
}

} // namespace
} // namespace rv
