// Input that allows no model gets a clear error and nothing else.
#include "ApplicationFixture.h"
#include "support/DocumentOpenedHook.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {
namespace {

using testing::ApplicationFixture;
using testing::attributesOf;
using testing::leaf;
using testing::module2;

TEST(ModelBadInput, FolderWithoutSequenceIsAnError)
{
    // Neither "util" nor "12345" counts as a sequence folder: the first has no digits and the
    // second has five.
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
    // A single sequence without a backbone fails the whole build, even though 0000 is readable.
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
    // The error begins with the path, the line and then a colon; only the line is pinned, not the
    // column.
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

// A backbone is read only as the validator would read it: a regular file inside the
// application folder, of a size a document may have, whose references expand to no more than
// a document of its size may hold. Anything else is an error naming the file, and no model.
TEST(ModelBadInput, HostileBackbonesAreRefusedByName)
{
    // A good backbone beside the application folder, and a link to it at link.
    const auto outsideBackbone = [](ApplicationFixture& app, const QString& link) {
        // A good backbone is written through a throwaway sequence 9999, then moved beside the
        // application folder. The emptied 9999 folder is removed so it cannot be read as a
        // sequence of its own.
        app.backbone("9999", module2(leaf("a", "m2/22-intro/a.pdf")));
        const QString outside = app.folder() + "/../outside.xml";
        ASSERT_TRUE(QFile::rename(app.folder() + "/9999/index.xml", outside));
        ASSERT_TRUE(QDir(app.folder() + "/9999").removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(app.folder() + link).path()));
        // Creates a symbolic link at the given place inside the folder that points at the moved
        // backbone.
        ASSERT_TRUE(QFile::link(outside, app.folder() + link));
    };
    // About 160 KB: one entity of 100,000 characters, referred to by each of 100 leaves.
    const auto blownUp = [](const QString& leafWithReference) {
        // Each writer repeats the leaf 100 times with IDs a0 to a99. The declared entity is
        // 100,000 characters long, so the references expand to about 10,000,000 characters from a
        // file of about 160 KB.
        return [leafWithReference](ApplicationFixture& app) {
            QString leaves;
            for (int i = 0; i < 100; ++i)
                leaves += leafWithReference.arg(i);
            // The entity goes into the internal subset that backbone() writes into the DOCTYPE.
            app.backbone("0000", module2(leaves), "<!ENTITY big '" + QString(100000, u'x') + "'>");
        };
    };
    // Each row holds a writer that spoils one backbone, the file the error must name and the text
    // the error must end with.
    const struct {
        const char* name;
        std::function<void(ApplicationFixture&)> write;
        QString file;   // the backbone the error names, below the application folder
        QString reason; // what the error ends with
    } rows[] = {
        {"index linked outside",
         [&](ApplicationFixture& app) { outsideBackbone(app, "/0000/index.xml"); },
         "/0000/index.xml", "it leads outside the application folder."},
        {"index linked to a file of the system",
         [](ApplicationFixture& app) {
             QDir().mkpath(app.folder() + "/0000");
             // Points the backbone at a system file. It must be refused for leading outside the
             // folder before its content is ever read.
             ASSERT_TRUE(QFile::link("/proc/self/pagemap", app.folder() + "/0000/index.xml"));
         },
         "/0000/index.xml", "it leads outside the application folder."},
        {"regional backbone linked outside",
         [&](ApplicationFixture& app) {
             app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
             app.backbone("0001", module2(leaf("b", "m2/22-intro/b.pdf")));
             outsideBackbone(app, "/0001/m1/eu/eu-regional.xml");
         },
         "/0001/m1/eu/eu-regional.xml", "it leads outside the application folder."},
        {"regional backbone a named pipe",
         [](ApplicationFixture& app) {
             app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
             QDir().mkpath(app.folder() + "/0000/m1/eu");
             // A named pipe has no writer, so opening it to read could block. The expected reason
             // shows it is refused by its kind instead.
             ASSERT_EQ(
                 ::mkfifo(
                     QFile::encodeName(app.folder() + "/0000/m1/eu/eu-regional.xml").constData(),
                     0600),
                 0);
         },
         "/0000/m1/eu/eu-regional.xml", "it is not a regular file."},
        {"index of 64 GiB",
         [](ApplicationFixture& app) {
             app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
             // Grows a valid backbone to 64 GiB (68,719,476,736 bytes) without rewriting its text.
             // The expected error quotes the 2147483647-byte limit.
             ASSERT_EQ(::truncate(QFile::encodeName(app.folder() + "/0000/index.xml").constData(),
                                  qint64(64) << 30),
                       0);
         },
         "/0000/index.xml",
         "The document is too large to parse: it holds more than 2147483647 bytes."},
        {"an entity blown up in titles",
         blownUp("<leaf ID=\"a%1\" operation=\"new\"><title>&big;</title></leaf>"),
         "/0000/index.xml", "more than a document of its size may grow."},
        {"an entity blown up in attributes",
         blownUp("<leaf ID=\"a%1\" operation=\"new\" xlink:href=\"&big;\"><title>t</title>"
                 "</leaf>"),
         "/0000/index.xml", "more than a document of its size may grow."},
    };
    // Every row gets a fresh fixture, and SCOPED_TRACE names the row in any failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ApplicationFixture app;
        row.write(app);
        const SubmissionModel model = app.build();
        // The error must name the exact file followed by a colon, and no document may be built.
        EXPECT_TRUE(model.error.startsWith(app.folder() + row.file + ':'))
            << model.error.toStdString();
        EXPECT_TRUE(model.error.endsWith(row.reason)) << model.error.toStdString();
        EXPECT_TRUE(model.document.isEmpty());
    }
}

// A link to a backbone elsewhere inside the application folder is read like the backbone.
TEST(ModelBadInput, BackbonesLinkedInsideTheFolderAreRead)
{
    ApplicationFixture app;
    app.file("0000", "m2/22-intro/a.pdf");
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    QDir().mkpath(app.folder() + "/0001");
    // The link target is relative to the 0001 folder, so it resolves to 0000/index.xml, which lies
    // inside the application folder.
    ASSERT_TRUE(QFile::link("../0000/index.xml", app.folder() + "/0001/index.xml"));
    const SubmissionModel model = app.build();
    ASSERT_TRUE(model.ok()) << model.error.toStdString();
    // Two lifecycle leaves, one per sequence, show the one backbone was read once for each folder.
    EXPECT_EQ(attributesOf(model.document, "/mirv/lifecycle//leaf", "serial-number"), "0000|0001");
}

// Whatever a load on a worker thread throws is an error for its sequence.
TEST(ModelBadInput, WhatALoadThrowsIsAnErrorForItsSequence)
{
    ApplicationFixture app;
    app.backbone("0000", module2(leaf("a", "m2/22-intro/a.pdf")));
    app.backbone("0001", module2(leaf("b", "m2/22-intro/b.pdf")));
    // The hook stays in place until the end of the test. It makes reading 0001's backbone fail for
    // lack of memory on the thread that loads it.
    const ScopedDocumentOpenedHook hook(memoryRunsOutReading("0001/index.xml"));
    const SubmissionModel model = app.build();
    // The failure is reported against the sequence folder rather than the file, and it replaces
    // any model.
    EXPECT_EQ(model.error, "The sequence folder \"" + app.folder() +
                               "/0001\" cannot be read: there is not enough memory.");
    EXPECT_TRUE(model.document.isEmpty());
}

TEST(ModelBadInput, MissingFolderIsAnError)
{
    // No fixture is used: the path is built so that it does not exist.
    const SubmissionModel model = buildSubmissionModel("/nonexistent/app", nullptr);
    EXPECT_EQ(model.error, "The folder \"/nonexistent/app\" does not exist.");
}

} // namespace
} // namespace rv
