// What one look at a path inside a confining folder tells: links are followed as opening
// follows them, so a link never lets a file outside the folder count as inside it.
#include "validation/ConfinedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

// Folders are not created here, so each caller makes them first; a failed open ends only this
// helper through ASSERT_TRUE, and the test goes on.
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
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/docs")));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(root + QStringLiteral("/docs/a.pdf"), "12345");
    writeFile(outside + QStringLiteral("/secret.pdf"), "1234567");
    // A link inside the folder to a file inside it counts as that file: the row expects size 5,
    // the length of "12345".
    ASSERT_TRUE(
        QFile::link(root + QStringLiteral("/docs/a.pdf"), root + QStringLiteral("/docs/to-a.pdf")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.pdf"),
                            root + QStringLiteral("/docs/to-secret.pdf")));
    // A link to the outside folder, so a path through it begins with root as text yet lies
    // outside.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked-folder")));

    struct Row {
        const char* path;
        bool inside;
        bool regularFile;
        qint64 size;
    };
    // Each row that is outside, missing or a folder expects regularFile false and size 0; "docs"
    // is inside but still not a regular file.
    const Row rows[] = {
        {"docs/a.pdf", true, true, 5},
        {"docs/missing.pdf", true, false, 0},
        {"docs", true, false, 0},
        {"docs/to-a.pdf", true, true, 5},
        {"docs/to-secret.pdf", false, false, 0},
        {"linked-folder/secret.pdf", false, false, 0},
        {"docs/../../outside/secret.pdf", false, false, 0},
    };
    const ConfinedFiles confined(root);
    for (const Row& row : rows) {
        // Every path starts with root as text, so only resolving it tells the last three rows
        // apart from the first four.
        const QString path = root + u'/' + QString::fromLatin1(row.path);
        const ConfinedEntry entry = confined.entry(path);
        EXPECT_EQ(entry.inside, row.inside) << row.path;
        // The single-look entry and contains must agree for every row.
        EXPECT_EQ(entry.inside, confined.contains(path)) << row.path;
        EXPECT_EQ(entry.regularFile, row.regularFile) << row.path;
        EXPECT_EQ(entry.size, row.size) << row.path;
    }
}

} // namespace
} // namespace rv
