// Input that allows no model gets a clear error and nothing else; finding the application
// folder from what a user may point at.
#include "ApplicationFixture.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

using testing::ApplicationFixture;
using testing::leaf;
using testing::module2;

TEST(ModelBadInput, FolderWithoutSequenceIsAnError)
{
    ApplicationFixture app;
    QDir().mkpath(app.folder() + "/util");
    QDir().mkpath(app.folder() + "/12345");
    const SubmissionModel model = app.build();
    EXPECT_EQ(model.error,
              "The folder \"" + app.folder() + "\" holds no sequence folder (four digits).");
    EXPECT_TRUE(model.document.isEmpty());
}

TEST(ModelBadInput, SequenceWithoutBackboneIsAnError)
{
    ApplicationFixture app;
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    QDir().mkpath(app.folder() + "/0001/m2");
    const SubmissionModel model = app.build();
    EXPECT_EQ(model.error, "The sequence folder \"" + app.folder() + "/0001\" holds no index.xml.");
    EXPECT_TRUE(model.document.isEmpty());
}

TEST(ModelBadInput, MalformedBackboneNamesFileLineAndColumn)
{
    ApplicationFixture app;
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    app.file("0001", "index.xml",
             "<?xml version=\"1.0\"?>\n<ectd xmlns:xlink=\"x\">\n  <m2></m3>\n");
    const SubmissionModel model = app.build();
    EXPECT_TRUE(model.error.startsWith(app.folder() + "/0001/index.xml:3:"))
        << model.error.toStdString();
    EXPECT_TRUE(model.error.contains("cannot be read")) << model.error.toStdString();
    EXPECT_TRUE(model.document.isEmpty());
}

TEST(ModelBadInput, MalformedRegionalBackboneIsAnError)
{
    ApplicationFixture app;
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    app.file("0000", "m1/eu/eu-regional.xml", "<eu:eu-backbone>");
    const SubmissionModel model = app.build();
    EXPECT_TRUE(model.error.startsWith(app.folder() + "/0000/m1/eu/eu-regional.xml:1:"))
        << model.error.toStdString();
}

TEST(ModelBadInput, MissingFolderIsAnError)
{
    const SubmissionModel model = buildSubmissionModel("/nonexistent/app", nullptr);
    EXPECT_EQ(model.error, "The folder \"/nonexistent/app\" does not exist.");
}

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
