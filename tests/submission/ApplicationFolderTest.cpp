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
    app.backbone("0003", module2({}));
    QDir().mkpath(app.folder() + "/0004");
    app.file("0004", "notes.txt", "x");
    const QString folder = app.folder();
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

} // namespace
} // namespace rv
