#include "validation/StrayFileScan.h"
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "submission/SequenceLocation.h"
#include "validation/BackboneList.h"
#include "validation/SequenceFolderListing.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>

namespace rv {
namespace {

const QString kSeq = QStringLiteral("0000");

QString stray(const QString& relative)
{
    return QStringLiteral("ERROR:   File in submission folder is not in backbone: \"app/0000/") +
           relative + u'"';
}

// The folder read ahead stands for the folder only while nothing in it changed; whatever
// changed since is read again at its turn.
TEST(StrayFileScan, ComparesAFolderAsReadAheadOnlyWhileItIsUnchanged)
{
    SubmissionFixture fixture;
    fixture.write(kSeq, QStringLiteral("m3/kept/one.pdf"), "x");
    fixture.write(kSeq, QStringLiteral("m3/changed/two.pdf"), "x");
    const QString folder = fixture.sequenceFolder(kSeq);
    // Read as if the folders had settled long before.
    SequenceFolderListing read =
        SequenceFolderListing::read(folder, {}, static_cast<long long>(std::time(nullptr)) + 3600);
    ASSERT_TRUE(read.root);
    ASSERT_EQ(read.root->subFolders.size(), 1U);
    ListedFolder& m3 = read.root->subFolders.front();
    ASSERT_EQ(m3.subFolders.size(), 2U);
    // What only the reading ahead holds shows whether it was used.
    for (ListedFolder& sub : m3.subFolders) {
        FileEntry ahead;
        ahead.Name = QStringLiteral("ahead.pdf");
        ahead.Path = sub.path + u'/' + ahead.Name;
        sub.listing.files.push_back(ahead);
    }
    fixture.write(kSeq, QStringLiteral("m3/changed/three.pdf"), "x");

    PrivateLogger logs(MessageHandler::SCORE_ERROR);
    ValidationLog log([&] { return &logs.logger; });
    const SequenceLocation where = SequenceLocation::fromBackbone(fixture.backbone(kSeq));
    BackboneList backbones;
    EXPECT_FALSE(StrayFileScan(log, where, backbones).checkSequenceFolder(read));
    EXPECT_EQ(findings(logLines(logs.logFile())),
              QStringList({stray(QStringLiteral("m3/changed/three.pdf")),
                           stray(QStringLiteral("m3/changed/two.pdf")),
                           stray(QStringLiteral("m3/kept/one.pdf")),
                           stray(QStringLiteral("m3/kept/ahead.pdf"))}));
}

// Read with the real clock, a folder just written is too new to trust: all is read again.
TEST(StrayFileScan, ReadsAFolderAgainWhenItChangedTooRecentlyToTell)
{
    SubmissionFixture fixture;
    fixture.write(kSeq, QStringLiteral("m3/new/one.pdf"), "x");
    const SequenceFolderListing read = SequenceFolderListing::read(fixture.sequenceFolder(kSeq));
    ASSERT_TRUE(read.root);
    EXPECT_FALSE(read.root->isCurrent());
    ASSERT_TRUE(QFile::remove(fixture.sequenceFolder(kSeq) + QStringLiteral("/m3/new/one.pdf")));

    PrivateLogger logs(MessageHandler::SCORE_ERROR);
    ValidationLog log([&] { return &logs.logger; });
    const SequenceLocation where = SequenceLocation::fromBackbone(fixture.backbone(kSeq));
    BackboneList backbones;
    EXPECT_TRUE(StrayFileScan(log, where, backbones).checkSequenceFolder(read));
    EXPECT_EQ(findings(logLines(logs.logFile())), QStringList());
}

} // namespace
} // namespace rv
