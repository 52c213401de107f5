// The reduced index: which elements the pruning keeps, and which sequence gets the file.
#include "transfer/IndexPruning.h"
#include "TransferFixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace rv::test {
namespace {

// Collects the id attribute of each node the XPath selects, in the order selectNodes returns them,
// so the lists can be compared directly with the expected ids, duplicates included.
QStringList idsOf(const XmlNode& root, const QString& xpath)
{
    QStringList ids;
    for (const XmlNode& node : root.selectNodes(xpath))
        ids.append(node.attributeText(QStringLiteral("id")));
    return ids;
}

TEST(PruneDocument, KeepsQueuedDocumentsAndTheirHeadingsWithOrWithoutIndentation)
{
    // Each case gives the queued document ids and what should remain: every id under revisions,
    // the leaf ids (a repeated id means several leaves of that one document survive), and the
    // counts of record and records elements.
    const struct {
        const char* name;
        QSet<QString> queued;
        QStringList revisionNodes; // ids of every node under revisions, document order
        QStringList leaves;
        int records;
        int recordsElements;
    } cases[] = {
        {"nothing queued", {}, {"R0000", "R0003", "R0002"}, {}, 0, 0},
        {"one deep document",
         {"1"},
         {"R0000", "h1", "h11", "R0003", "R0002"},
         {"1", "1", "1"},
         1,
         1},
        {"sibling heading stays",
         {"2", "3"},
         {"R0000", "h1", "h12", "R0003", "h3", "R0002"},
         {"2", "3"},
         0,
         0},
        {"record alone keeps its records", {"7"}, {"R0000", "R0003", "R0002"}, {}, 2, 2},
        {"everything",
         {"1", "2", "3", "7"},
         {"R0000", "h1", "h11", "h12", "R0003", "h3", "R0002"},
         {"1", "1", "1", "2", "3"},
         3,
         2},
    };
    // Every case runs on both indented and compact text, so white-space text nodes between
    // elements must not change which elements survive.
    for (const bool indented : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (indented ? " (indented)" : " (compact)"));
            // Indented text keeps its white space between elements here.
            XmlDocument model = loadModel(sampleModel(indented), indented);
            // PruneDocument edits the loaded tree in place, since the checks below read model
            // again and not the returned text; the predicate tells it which document ids are
            // queued.
            const QString xml = PruneDocument(
                model.documentElement(), [&](const QString& id) { return c.queued.contains(id); });
            const XmlNode root = model.documentElement();
            EXPECT_EQ(idsOf(root, "/mirv/revisions//node"), c.revisionNodes);
            EXPECT_EQ(idsOf(root, "//leaf"), c.leaves);
            EXPECT_EQ(root.selectNodes("//record").size(), std::size_t(c.records));
            EXPECT_EQ(root.selectNodes("//records").size(), std::size_t(c.recordsElements));
            // The documentless leaf never survives, and the util file always does.
            EXPECT_FALSE(xml.contains("noid.pdf"));
            EXPECT_EQ(root.selectNodes("//util").size(), 1u);
            EXPECT_TRUE(xml.startsWith("<mirv>")) << xml.left(40).toStdString();
            // Reloading the returned text checks that the serialised form carries the same leaves
            // as the pruned tree.
            XmlDocument reread = loadModel(xml);
            EXPECT_EQ(idsOf(reread.documentElement(), "//leaf"), c.leaves);
        }
    }
}

TEST(NewestSequenceToken, ChoosesTheFirstGreatestNumber)
{
    // expected is the token exactly as written: "0003" beats the equal "3" because the earlier one
    // is kept, and "2.9" wins because it rounds down to 2, ties with "0002" and comes first.
    const struct {
        const char* name;
        QStringList tokens;
        const char* expected; // nullptr: no candidate
    } cases[] = {
        {"greatest wins", {"0000", "0003", "0002"}, "0003"},
        {"first of equals", {"0003", "3", "0002"}, "0003"},
        {"not numbers are skipped", {"abc", "../..", "", "0001"}, "0001"},
        {"fraction rounds down", {"2.9", "0002"}, "2.9"},
        {"beyond 16 bits skipped", {"70000", "0004"}, "0004"},
        {"negative never chosen", {"-1"}, nullptr},
        {"no sequences", {}, nullptr},
        {"only words", {"final", "x1"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A minimal document with one node per token under revisions, so only the token attributes
        // decide the outcome.
        QString text = QStringLiteral("<mirv><revisions>");
        for (const QString& token : c.tokens)
            text += QStringLiteral("<node token=\"%1\"/>").arg(token);
        text += QStringLiteral("</revisions></mirv>");
        XmlDocument model = loadModel(text);
        const std::optional<QString> token = newestSequenceToken(model.documentElement());
        if (c.expected)
            EXPECT_EQ(token.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(token.has_value());
    }
}

TEST(WriteIndexFile, WritesUtf8AndCreatesFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("0003/CTOCindex.xml");
    // The title holds non-ASCII characters, so the file bytes only match if the text is written as
    // UTF-8.
    writeIndexFile(path, QStringLiteral("<mirv><leaf title=\"Zulassung \u00e9\u4e2d\"/></mirv>"));
    EXPECT_EQ(readFile(path),
              QStringLiteral("<mirv><leaf title=\"Zulassung \u00e9\u4e2d\"/></mirv>").toUtf8());
    // A shorter second text must leave nothing of the longer first one in the file.
    writeIndexFile(path, QStringLiteral("<mirv/>"));
    EXPECT_EQ(readFile(path), "<mirv/>");
    // Hidden files are listed too, so any leftover file beside the index in the created folder
    // would show.
    EXPECT_EQ(QDir(dir.filePath("0003")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"CTOCindex.xml"});
}

} // namespace
} // namespace rv::test
