// What one look at a path inside a confining folder tells: links are followed as opening
// follows them, so a link never lets a file outside the folder count as inside it.
#include "submission/ConfinedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace rv {
namespace {

// An ASSERT in a helper that returns void ends only the helper, so a failed open skips the write
// but the test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ConfinedEntry, TellsWhereAPathLiesAndWhatItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/app");
    const QString outside = dir.path() + QStringLiteral("/outside");
    // Beside the folder, under a name that begins with the folder's name.
    const QString sibling = dir.path() + QStringLiteral("/app-old");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/docs")));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(sibling));
    // Each file has its own size (5 inside, 7 outside, 3 in the sibling), so the reported size
    // shows which file a path reached.
    writeFile(root + QStringLiteral("/docs/a.pdf"), "12345");
    writeFile(outside + QStringLiteral("/secret.pdf"), "1234567");
    writeFile(sibling + QStringLiteral("/secret.pdf"), "123");
    ASSERT_TRUE(
        QFile::link(root + QStringLiteral("/docs/a.pdf"), root + QStringLiteral("/docs/to-a.pdf")));
    // The first argument of QFile::link is the target and the second is the new link. Here a link
    // inside the folder points to a file outside it.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.pdf"),
                            root + QStringLiteral("/docs/to-secret.pdf")));
    // A link to the outside folder, so that stepping through it leaves the confinement.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked-folder")));

    struct Row {
        const char* path;
        bool inside;
        bool regularFile;
        qint64 size;
    };
    const Row rows[] = {
        {"docs/a.pdf", true, true, 5},
        {"docs/missing.pdf", true, false, 0},
        {"docs", true, false, 0},
        {"docs/to-a.pdf", true, true, 5},
        // Where opening leads through a missing folder and "..", not where the text leads.
        {"missing/../docs/to-a.pdf", true, true, 5},
        {"missing/../docs/a.pdf", true, true, 5},
        {"docs/to-secret.pdf", false, false, 0},
        {"linked-folder/secret.pdf", false, false, 0},
        {"docs/../../outside/secret.pdf", false, false, 0},
        {"docs/../../app-old/secret.pdf", false, false, 0},
        {"../app-old/secret.pdf", false, false, 0},
        {"../app-old", false, false, 0},
        {"../app", false, false, 0}, // the folder itself
    };
    const ConfinedFiles confined(root);
    for (const Row& row : rows) {
        const QString path = root + u'/' + QString::fromLatin1(row.path);
        const ConfinedEntry entry = confined.entry(path);
        EXPECT_EQ(entry.inside, row.inside) << row.path;
        // contains must agree with entry().inside for each row.
        EXPECT_EQ(entry.inside, confined.contains(path)) << row.path;
        EXPECT_EQ(entry.regularFile, row.regularFile) << row.path;
        EXPECT_EQ(entry.size, row.size) << row.path;
        // What lies outside is never opened.
        if (!row.inside) {
            EXPECT_EQ(confined.open(path).status, ConfinedFile::Status::Outside) << row.path;
        }
    }
}

// A folder resolved once must tell of each name in it what the whole path tells.
TEST(ConfinedEntry, NamesInAResolvedFolderTellWhatTheWholePathTells)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/app");
    const QString outside = dir.path() + QStringLiteral("/outside");
    const QString docs = root + QStringLiteral("/docs");
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/app-old")));
    writeFile(dir.path() + QStringLiteral("/app-old/secret.pdf"), "123");
    writeFile(docs + QStringLiteral("/a.pdf"), "12345");
    writeFile(docs + QStringLiteral("/sub/b.pdf"), "123");
    writeFile(docs + QStringLiteral("/é ü x.pdf"), "1234");
    writeFile(outside + QStringLiteral("/secret.pdf"), "1234567");
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/a.pdf"), docs + QStringLiteral("/to-a.pdf")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.pdf"),
                            docs + QStringLiteral("/to-secret.pdf")));
    // A link to itself can never be resolved; its row expects it to count as inside and as no
    // regular file.
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/loop"), docs + QStringLiteral("/loop")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked-folder")));

    struct Row {
        const char* folder; // below the confining folder
        const char* name;
        bool inside;
        bool regularFile;
        qint64 size;
    };
    const Row rows[] = {
        {"docs", "a.pdf", true, true, 5},
        {"docs", "missing.pdf", true, false, 0},
        {"docs", "sub", true, false, 0},
        {"docs", "to-a.pdf", true, true, 5},
        {"docs", "to-secret.pdf", false, false, 0},
        {"docs", "loop", true, false, 0},
        {"docs", ".", true, false, 0},
        {"docs", "..", false, false, 0}, // the confining folder itself
        {"docs", "", true, false, 0},
        {"docs", "sub/b.pdf", true, true, 3},
        {"docs", "é ü x.pdf", true, true, 4},
        {"docs/sub", "b.pdf", true, true, 3},
        {"docs/sub", "../a.pdf", true, true, 5},
        {"docs/sub", "../../../outside/secret.pdf", false, false, 0},
        {"missing-folder", "a.pdf", true, false, 0},
        {"missing-folder/../docs", "to-a.pdf", true, true, 5},
        {"linked-folder", "secret.pdf", false, false, 0},
        {"docs/../../outside", "secret.pdf", false, false, 0},
        {"docs", "../../app-old/secret.pdf", false, false, 0},
        {"../app-old", "secret.pdf", false, false, 0},
    };
    const ConfinedFiles confined(root);
    // Each folder is resolved once and asked about every name in it, as readers do.
    std::map<QString, ConfinedFolder> folders;
    for (const Row& row : rows) {
        const QString folderPath = root + u'/' + QString::fromUtf8(row.folder);
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(testing::Message() << row.folder << " / " << row.name);
        auto folder = folders.find(folderPath);
        if (folder == folders.end())
            folder = folders.emplace(folderPath, confined.folder(folderPath)).first;
        const ConfinedEntry entry = confined.entry(folder->second, name);
        // The same question asked with the whole path, which every answer from the resolved folder
        // must match.
        const ConfinedEntry whole = confined.entry(folderPath + u'/' + name);
        EXPECT_EQ(entry.inside, row.inside);
        EXPECT_EQ(entry.regularFile, row.regularFile);
        EXPECT_EQ(entry.size, row.size);
        EXPECT_EQ(entry.inside, whole.inside);
        EXPECT_EQ(entry.regularFile, whole.regularFile);
        EXPECT_EQ(entry.size, whole.size);
    }
}

} // namespace
} // namespace rv
