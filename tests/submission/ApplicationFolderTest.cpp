// Finding the application folder from what a user may point at.
#include "submission/ApplicationFolder.h"
#include "model/ApplicationFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

using testing::ApplicationFixture;
using testing::module2;

TEST(ApplicationFolder, FoundFromTheFolderASequenceOrItsBackbone)
{
    ApplicationFixture app;
    // Only 0003 gets a backbone; 0004 holds nothing but notes.txt.
    app.backbone("0003", module2({}));
    QDir().mkpath(app.folder() + "/0004");
    app.file("0004", "notes.txt", "x");
    const QString folder = app.folder();
    // A folder path is normalised, with the trailing slash and ".." removed, and a sequence
    // folder, or a file inside one, leads up to the application folder. A folder with no backbone
    // is taken as the application folder itself. A file there, a missing path or an empty string
    // gives nothing.
    const struct {
        QString given;
        std::optional<QString> expected;
    } rows[] = {
        {folder, folder},
        {folder + "/", folder},
        {folder + "/0003", folder},
        {folder + "/0003/index.xml", folder},
        {folder + "/0003/../0003/index.xml", folder},
        {folder + "/0004", folder + "/0004"}, // no backbone: not taken for a sequence
        {folder + "/0004/notes.txt", std::nullopt},
        {folder + "/missing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(applicationFolderFor(row.given), row.expected) << row.given.toStdString();
}

// The sequences of a usable folder in number order; otherwise the first reason it is not.
TEST(ApplicationFolder, CheckGivesTheSequencesOrWhyTheFolderAllowsNoModel)
{
    ApplicationFixture usable;
    // The sequences are created out of number order, to check that they come back sorted.
    usable.backbone("0010", module2({}));
    usable.backbone("0002", module2({}));
    // "notes" is not four digits, so it is not a sequence and does not appear in the list.
    QDir().mkpath(usable.folder() + "/notes");
    ApplicationFixture empty;
    QDir().mkpath(empty.folder() + "/notes");
    ApplicationFixture gap;
    gap.backbone("0000", module2({}));
    // 0001 is a sequence folder without a backbone. The sequences are still listed, but the error
    // names that folder.
    QDir().mkpath(gap.folder() + "/0001");
    const struct {
        QString given;
        QString folder;
        QStringList sequences;
        QString error;
    } rows[] = {
        {usable.folder(), usable.folder(), {"0002", "0010"}, {}},
        {usable.folder() + "/notes/..", usable.folder(), {"0002", "0010"}, {}},
        {usable.folder() + "/missing",
         usable.folder() + "/missing",
         {},
         "The folder \"" + usable.folder() + "/missing\" does not exist."},
        {empty.folder(),
         empty.folder(),
         {},
         "The folder \"" + empty.folder() + "\" holds no sequence folder (four digits)."},
        {gap.folder(),
         gap.folder(),
         {"0000", "0001"},
         "The sequence folder \"" + gap.folder() + "/0001\" holds no index.xml."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        const ApplicationFolderCheck check = checkApplicationFolder(row.given);
        EXPECT_EQ(check.folder, row.folder);
        EXPECT_EQ(check.sequences, row.sequences);
        EXPECT_EQ(check.error, row.error);
        // In every row, usable() holds exactly when the error is empty.
        EXPECT_EQ(check.usable(), row.error.isEmpty());
    }
}

} // namespace
} // namespace rv
