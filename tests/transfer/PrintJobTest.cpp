// The print job and the previews as the user runs them.
#include "TransferFixture.h"
#include "listitems/ListImages.h"
#include "platform/automation/Dispatch.h"
#include "platform/widgets/ImageList.h"
#include "submission/ConfinedFiles.h"
#include "support/GeneratedPdf.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedModalDriver.h"
#include "transfer/frmPrint.h"
#include "transfer/frmPrintPreviewPDF.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rv::test {
namespace {

// Writes a real two-page PDF, creating its folder first; the painter is declared after the writer,
// so it is destroyed first and painting ends before the writer finishes the file.
void writePdf(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Page one"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("Page two"));
}

class PrintJob : public ::testing::Test {
protected:
    QString source(const QString& relative = {}) const
    {
        // With no argument the result is the source folder with a trailing slash, used as the root
        // the local server serves.
        return sandbox.filePath("source/") + relative;
    }

    // Each document of a local source is there, unless the test made something of its own
    // or the href leaves the folder.
    void fill(frmPrint& dialog, const std::vector<Doc>& docs, const QString& from = {})
    {
        for (const Doc& doc : docs) {
            const QFileInfo file(source(doc.href));
            // isSymLink is checked as well because a dangling link does not exist as a file, and
            // writing through it would land outside the folder.
            if (from.isEmpty() && !doc.href.contains("..") && !file.exists() && !file.isSymLink())
                writeFile(file.filePath(), "document");
        }
        dialog.setShortWait(0);
        // The source folder is the sandbox's unless `from` gives a remote or other root.
        dialog.setProperty("SourceFolder", from.isEmpty() ? sandbox.filePath("source") : from);
        dialog.setProperty("DownloadList", QVariant::fromValue(queueOf(docs)));
    }
    static QStringList printed(const ScriptedModalDriver& driver)
    {
        // Collects the file argument of each lp start in order, checking that each start is lp
        // with "--" first.
        QStringList files;
        for (const ProgramStart& start : driver.programStarts()) {
            EXPECT_EQ(start.program, "lp");
            EXPECT_EQ(start.arguments.value(0), "--");
            files.append(start.arguments.value(1));
        }
        return files;
    }
    static void select(QDialog& dialog, int row)
    {
        // Sets the current item and also emits itemClicked, so handlers tied to either the
        // selection or the click both run.
        auto* list = dialog.findChild<QTreeWidget*>("theList");
        list->setCurrentItem(list->topLevelItem(row));
        emit list->itemClicked(list->topLevelItem(row), 0);
    }

    QTemporaryDir sandbox;
};

// Rows of pdf, upper-case TXT, rtf and doc go to lp, while xls and docx are reported unsupported
// and never started; the status line still counts all six rows as handled.
TEST_F(PrintJob, SendsSupportedTypesToThePrinter)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    fill(dialog, {{"1", "m1/a.pdf", 10},
                  {"2", "m1/b.TXT", 20},
                  {"3", "m1/c.xls", 30},
                  {"4", "m1/d.docx", 40},
                  {"5", "m1/e.rtf", 50},
                  {"6", "m1/f.doc", 60}});
    EXPECT_EQ(dialog.windowTitle(), "Printing");
    start(dialog);
    const QString unsupported = "Files of this type currently are not supported";
    EXPECT_EQ(statuses(dialog),
              (QStringList{"Sent to printing host", "Sent to printing host", unsupported,
                           unsupported, "Sent to printing host", "Sent to printing host"}));
    EXPECT_EQ(printed(driver), (QStringList{source("m1/a.pdf"), source("m1/b.TXT"),
                                            source("m1/e.rtf"), source("m1/f.doc")}));
    EXPECT_EQ(statusLine(dialog), "Handled 6 of 6");
    auto* progress = dialog.findChild<QProgressBar*>("Progress");
    // The maximum is the sum of the sizes, 10 + 20 + … + 60 = 210, plus the 2 that an empty queue
    // ends at.
    EXPECT_EQ(progress->maximum(), 210 + 2);
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmClose")->text(), "&Close");
    // jobRunning stays true after every row is done.
    EXPECT_TRUE(dialog.jobRunning());
}

// Records the progress bar's value whenever an error box comes up.
class ProgressAtBoxes : public ScriptedModalDriver {
public:
    int messageBox(const MessageBoxRequest& request) override
    {
        // The value is taken before the box is answered, and the scripted answer still applies
        // through the base class.
        if (bar)
            values << bar->value();
        return ScriptedModalDriver::messageBox(request);
    }
    QProgressBar* bar = nullptr;
    QList<int> values;
};

TEST_F(PrintJob, EveryRowAdvancesTheBarUnsupportedTypesToo)
{
    ProgressAtBoxes driver;
    // Each print command fails, so the row's box shows how far the bar has come.
    for (int i = 0; i < 3; ++i)
        driver.programExitCode(3).answerMessageBox(vbIgnore);
    frmPrint dialog;
    // The bar is found before the run starts, so its value is recorded from the first box on.
    driver.bar = dialog.findChild<QProgressBar*>("Progress");
    fill(dialog, {{"1", "m1/a.pdf", 10},
                  {"2", "m1/c.xls", 30},
                  {"3", "m1/b.pdf", 60},
                  {"4", "m1/d.txt", 100}});
    start(dialog);
    // The boxes show 0 for a.pdf (its own 10 not yet counted), 40 for b.pdf (10 + 30, the
    // unsupported xls counted too) and 100 for d.txt (10 + 30 + 60).
    EXPECT_EQ(driver.values, (QList<int>{0, 40, 100}));
    EXPECT_EQ(driver.bar->maximum(), 200 + 2);
    EXPECT_EQ(driver.bar->value(), driver.bar->maximum());
}

// With no rows the bar's range is just 2 and it ends full; Close is shown and nothing is started.
TEST_F(PrintJob, EmptyQueueEndsAtOnce)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    fill(dialog, {});
    start(dialog);
    auto* progress = dialog.findChild<QProgressBar*>("Progress");
    EXPECT_EQ(progress->maximum(), 2);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmClose")->text(), "&Close");
    EXPECT_TRUE(driver.programStarts().empty());
}

// The unit is 1 below 2^20, 1024 from 2^20, 2^20 from 2^30 and 2^30 from 2^40; each pair in the
// table sits just below a bound or on it.
TEST(PrintProgressUnit, EachBoundBelongsToTheNextRange)
{
    const struct {
        qint64 total;
        qint64 unit;
    } cases[] = {{0, 1},
                 {1048575, 1},
                 {1048576, 1024},
                 {1073741823, 1024},
                 {1073741824, 1048576},
                 {1099511627775, 1048576},
                 {1099511627776, 1073741824}};
    for (const auto& c : cases)
        EXPECT_EQ(frmPrint::progressUnitFor(Currency::fromUnits(c.total)),
                  Currency::fromUnits(c.unit))
            << c.total;
}

// One failing print command and one answer per case: Ignore marks the row failed and goes on,
// Abort stops with the second row still queued, and Retry starts a.pdf again, which the expected
// status shows succeeding, then prints b.pdf.
TEST_F(PrintJob, FailedPrintCommandShowsTheErrorBox)
{
    const struct {
        const char* name;
        int answer;
        int expectedStarts;
        const char* line;
        bool secondStillQueued;
    } cases[] = {
        {"ignore", vbIgnore, 2, "Handled 2 of 2", false},
        {"abort", vbAbort, 1, "Operation was aborted", true},
        {"retry", vbRetry, 3, "Handled 2 of 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        driver.programExitCode(3).answerMessageBox(c.answer);
        frmPrint dialog;
        fill(dialog, {{"1", "m1/a.pdf", 10}, {"2", "m1/b.pdf", 10}});
        start(dialog);
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        const MessageBoxRequest& box = driver.messageBoxes()[0];
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.style, vbAbortRetryIgnore | vbCritical);
        EXPECT_TRUE(box.text.startsWith("Error occured:\n"));
        // The box ends with the full source path of the failed row.
        EXPECT_TRUE(box.text.endsWith("\n\nSource: " + source("m1/a.pdf")))
            << box.text.toStdString();
        EXPECT_EQ(int(driver.programStarts().size()), c.expectedStarts);
        const QStringList got = statuses(dialog);
        if (c.answer == vbRetry)
            EXPECT_EQ(got[0], "Sent to printing host");
        else
            EXPECT_TRUE(got[0].contains("exit code 3")) << got[0].toStdString();
        EXPECT_EQ(got[1] == "In queue", c.secondStillQueued);
        EXPECT_EQ(statusLine(dialog), c.line);
        EXPECT_EQ(dialog.findChild<QPushButton*>("cmClose")->text(), "&Close");
    }
}

// The served a.pdf is fetched into a local copy and that copy is printed instead of the URL;
// gone.pdf gets a 404 status and the only error box, which names its URL.
TEST_F(PrintJob, WebDocumentsAreFetchedIntoAPrivateFolderFirst)
{
    writeFile(source("m1/a.pdf"), "remote pdf");
    LocalHttpServer server(source());
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbIgnore);
    QString fetchedCopy;
    {
        frmPrint dialog;
        fill(dialog, {{"1", "m1/a.pdf", 10}, {"2", "m1/gone.pdf", 10}},
             QString(server.baseUrl()).replace('/', '\\'));
        start(dialog);
        const QStringList files = printed(driver);
        ASSERT_EQ(files.size(), 1);
        fetchedCopy = files[0];
        EXPECT_TRUE(fetchedCopy.endsWith("/a.pdf"));
        EXPECT_FALSE(fetchedCopy.startsWith("http"));
        EXPECT_EQ(readFile(fetchedCopy), "remote pdf");
        const QStringList got = statuses(dialog);
        EXPECT_EQ(got[0], "Sent to printing host");
        EXPECT_TRUE(got[1].contains("404")) << got[1].toStdString();
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        EXPECT_TRUE(
            driver.messageBoxes()[0].text.endsWith("Source: " + server.baseUrl() + "m1/gone.pdf"));
    }
    // Destroying the dialog removes the fetched copy and the private folder it was put in.
    EXPECT_FALSE(QFileInfo::exists(fetchedCopy));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fetchedCopy).absolutePath()));
}

TEST_F(PrintJob, TreeQueueTakesOnlyNodesWithoutChildren)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    dialog.setShortWait(0);
    dialog.setProperty("SourceFolder", source());
    QueuedTreeNodes nodes;
    nodes.append({"Fh1", "Heading", 2, std::make_shared<FakeEntry>(QString(), 0)});
    nodes.append({"L1", "Big", 0, std::make_shared<FakeEntry>("m1/a.pdf", 1234567)});
    nodes.append({"Fh2", "Empty heading", 0, std::make_shared<FakeEntry>(QString(), 0)});
    // Called by name; the node whose third field is 2 is left out, while both nodes with 0 are
    // taken, the one without an href included, and the size is shown as text.
    callByName(&dialog, "SetPrintTreeList", {QVariant::fromValue(nodes)});
    auto* list = dialog.findChild<QTreeWidget*>("theList");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Big");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "1234567");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Empty heading");
    EXPECT_EQ(statuses(dialog), (QStringList{"In queue", "In queue"}));
}

TEST_F(PrintJob, CancelConfirmedClosesTheDialogOnceTheRowIsDone)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    fill(dialog, {{"1", "m1/a.pdf", 10}, {"2", "m1/b.pdf", 10}, {"3", "m1/c.pdf", 10}});
    bool openRightAfterYes = false;
    // Runs once the dialog is shown modally: the pump hook clicks Close during the run and notes
    // whether the form is still open right after the Yes to the cancel question.
    driver.onModal([&](QDialog& form) {
        driver.onPump([&] {
            form.findChild<QPushButton*>("cmClose")->click();
            openRightAfterYes = form.isVisible();
        });
        driver.answerMessageBox(vbYes);
        start(form);
    });
    ShowModal(dialog, nullptr);
    EXPECT_TRUE(openRightAfterYes);
    EXPECT_FALSE(dialog.isVisible());
    // The row under way when Yes was answered is completed and the rest stay queued.
    EXPECT_EQ(statuses(dialog), (QStringList{"Sent to printing host", "In queue", "In queue"}));
    EXPECT_EQ(statusLine(dialog), "Operation was cancelled by the user.");
    EXPECT_EQ(driver.messageBoxes().at(0).title, "Cancel job");
}

TEST_F(PrintJob, CancelAndTheCloseBoxEndAFetchThatStalls)
{
    LocalHttpServer server(source());
    server.setMisbehaviour("/m1/a.pdf", LocalHttpServer::Misbehaviour::StallAfterHead);
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview, close box" : "print job, Cancel");
        ScriptedModalDriver driver;
        if (!preview)
            driver.answerMessageBox(vbYes); // the cancel question
        frmPrint dialog;
        fill(dialog, {{"1", "m1/a.pdf", 10}, {"2", "m1/b.pdf", 10}}, server.baseUrl());
        QElapsedTimer clock;
        // Once this round has asked for the stalled document.
        const qsizetype asked = server.requests().count("/m1/a.pdf");
        stopByTheUserWhen(
            dialog, preview, [&] { return server.requests().count("/m1/a.pdf") > asked; }, clock);
        if (preview) {
            select(dialog, 0);
            dialog.PreviewSelectedItem();
            // A cancelled fetch shows no preview form.
            EXPECT_TRUE(driver.modalForms().empty());
        } else {
            start(dialog);
            EXPECT_TRUE(statuses(dialog)[0].contains("cancelled"))
                << statuses(dialog)[0].toStdString();
            EXPECT_EQ(statuses(dialog)[1], "In queue");
            // Only the cancel question is shown; a cancelled fetch raises no error box.
            ASSERT_EQ(driver.messageBoxes().size(), 1u); // the question, no error box
        }
        // Far sooner than the stalled fetch would end by itself, after 60 s.
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(driver.programStarts().empty());
    }
}

TEST_F(PrintJob, SelectedRowShowsItsPathAndTheTypesThatCanBePreviewed)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    fill(dialog, {{"1", "m1/a.pdf", 1}, {"2", "m1/b.xls", 1}, {"3", "m1/c.html", 1}},
         "http:\\\\server\\base");
    dialog.findChild<QPushButton*>("cmInfo")->click();
    auto* preview = dialog.findChild<QAction*>("PreviewSelectedItem");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->toolTip(), "Print Preview");
    // PDF and HTML rows can be previewed and the xls row cannot; after the loop the path field
    // shows the normalised URL of the last row selected.
    const bool enabled[] = {true, false, true};
    for (int row = 0; row < 3; ++row) {
        select(dialog, row);
        EXPECT_EQ(preview->isEnabled(), enabled[row]) << row;
    }
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtTarget")->text(), "http://server/base/m1/c.html");
}

TEST_F(PrintJob, AfterACompleteRunRowsSetThePreviewButtonButNotThePath)
{
    ScriptedModalDriver driver;
    frmPrint dialog;
    fill(dialog, {{"1", "m1/a.pdf", 1}, {"2", "m1/b.xls", 1}});
    dialog.findChild<QPushButton*>("cmInfo")->click();
    start(dialog);
    auto* target = dialog.findChild<QLineEdit*>("txtTarget");
    // After the run the path field holds the last row's path, and selecting rows afterwards leaves
    // it there while the preview action still follows the selection.
    EXPECT_EQ(target->text(), source("m1/b.xls"));
    auto* preview = dialog.findChild<QAction*>("PreviewSelectedItem");
    select(dialog, 0);
    EXPECT_TRUE(preview->isEnabled());
    select(dialog, 1);
    EXPECT_FALSE(preview->isEnabled());
    select(dialog, 0);
    EXPECT_EQ(target->text(), source("m1/b.xls"));
}

TEST_F(PrintJob, HeadersAndThePreviewButtonShowTheListsImages)
{
    ImageList images;
    fillImageList1(images);
    frmPrint dialog;
    dialog.setProperty("ImagesList", QVariant::fromValue<QObject*>(&images));
    const QTreeWidgetItem* header = dialog.findChild<QTreeWidget*>("theList")->headerItem();
    // Equal cache keys mean the header shows the list's own icons: the first two by index, the
    // third named "net", and the preview action's named "view".
    EXPECT_EQ(header->icon(0).cacheKey(), images.iconAt(0).cacheKey());
    EXPECT_EQ(header->icon(1).cacheKey(), images.iconAt(1).cacheKey());
    EXPECT_EQ(header->icon(2).cacheKey(), images.icon("net").cacheKey());
    EXPECT_EQ(dialog.findChild<QAction*>("PreviewSelectedItem")->icon().cacheKey(),
              images.icon("view").cacheKey());
}

TEST_F(PrintJob, HrefsLeavingTheSourceFolderAreNeitherPrintedNorPreviewed)
{
    writeFile(source("m1/a.pdf"), "inside");
    writePdf(sandbox.filePath("outside.pdf"));
    writeFile(sandbox.filePath("outside.xml"), "<secret/>");
    ScriptedModalDriver driver;
    // One Ignore answer for each of the two rows that leave the folder.
    driver.answerMessageBox(vbIgnore).answerMessageBox(vbIgnore);
    frmPrint dialog;
    fill(dialog,
         {{"1", "m1/../../outside.pdf", 1}, {"2", "m1/a.pdf", 1}, {"3", "..\\outside.xml", 1}});

    for (const int row : {0, 2}) {
        select(dialog, row);
        dialog.PreviewSelectedItem();
    }
    EXPECT_TRUE(driver.modalForms().empty());
    // The browser view stays empty, so outside.xml was never loaded into it.
    EXPECT_EQ(dialog.findChild<QObject*>("IE")->property("plainText").toString(), "");

    start(dialog);
    EXPECT_EQ(printed(driver), QStringList{source("m1/a.pdf")});
    const QStringList got = statuses(dialog);
    EXPECT_TRUE(got[0].contains("leaves its folder")) << got[0].toStdString();
    EXPECT_EQ(got[1], "Sent to printing host");
    EXPECT_TRUE(got[2].contains("leaves its folder")) << got[2].toStdString();
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    // The box names the href as given, its ".." included.
    EXPECT_TRUE(
        driver.messageBoxes()[0].text.endsWith("Source: " + source("m1/../../outside.pdf")));
}

TEST_F(PrintJob, PipesAndLinksLeavingTheSourceAreNeitherPrintedNorPreviewedNorWaitedOn)
{
    writePdf(sandbox.filePath("outside.pdf"));
    ASSERT_TRUE(QDir().mkpath(source("m1")));
    ASSERT_TRUE(QFile::link(sandbox.filePath("outside.pdf"), source("m1/linked.pdf")));
    PipeInPlaceOfADocument pdfPipe(source("m1/pipe.pdf"));
    PipeInPlaceOfADocument xmlPipe(source("m1/pipe.xml"));
    ScriptedModalDriver driver;
    // Both boxes are answered Ignore: the one for pipe.pdf and the one for linked.pdf.
    driver.answerMessageBox(vbIgnore, "File not found: ").answerMessageBox(vbIgnore);
    frmPrint dialog;
    fill(dialog, {{"1", "m1/pipe.pdf", 1},
                  {"2", "m1/pipe.xml", 1},
                  {"3", "m1/linked.pdf", 1},
                  {"4", "m1/a.pdf", 1}});

    for (const int row : {0, 1, 2}) {
        select(dialog, row);
        dialog.PreviewSelectedItem();
    }
    EXPECT_TRUE(driver.modalForms().empty());
    EXPECT_EQ(dialog.findChild<QObject*>("IE")->property("plainText").toString(), "");

    start(dialog);
    // A pipe opened by a reader would have blocked the run; the xml pipe is refused as an
    // unsupported print type without being opened.
    EXPECT_FALSE(pdfPipe.stop()) << "a pipe was waited on";
    EXPECT_FALSE(xmlPipe.stop()) << "a pipe was waited on";
    EXPECT_EQ(printed(driver), QStringList{source("m1/a.pdf")});
    // The link is refused for leading outside although its target is a real PDF.
    EXPECT_EQ(statuses(dialog),
              (QStringList{"File not found: " + source("m1/pipe.pdf") + " is not a regular file",
                           "Files of this type currently are not supported",
                           "File not found: " + source("m1/linked.pdf") +
                               " leads outside the source folder",
                           "Sent to printing host"}));
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_TRUE(driver.messageBoxes()[1].text.endsWith("Source: " + source("m1/linked.pdf")));
}

TEST_F(PrintJob, PdfPreviewShowsTheDocumentInItsOwnDialog)
{
    writePdf(source("m1/a.pdf"));
    ScriptedModalDriver driver;
    int pages = 0;
    driver.onModal(
        [&](QDialog& form) {
            pages = static_cast<frmPrintPreviewPDF&>(form).shownPageCount();
            form.reject();
        },
        "frmPrintPreviewPDF");
    frmPrint dialog;
    fill(dialog, {{"1", "m1/a.pdf", 1}});
    // With no row selected the first toolbar action opens nothing.
    dialog.findChild<QToolBar*>("Tool")->actions().first()->trigger(); // nothing selected
    EXPECT_TRUE(driver.modalForms().empty());
    select(dialog, 0);
    dialog.findChild<QToolBar*>("Tool")->actions().first()->trigger();
    ASSERT_EQ(driver.modalForms().size(), 1u);
    // The title carries the row's title and the dialog is owned by the print dialog; the two pages
    // are those writePdf drew.
    EXPECT_EQ(driver.modalForms()[0].windowTitle, "Print Preview: Title 1");
    EXPECT_EQ(driver.modalForms()[0].owner, &dialog);
    EXPECT_EQ(pages, 2);
}

// A document swapped for a link leading outside once it was checked: the preview shows what
// was checked, read from the open that checked it, never what now lies at its path.
TEST_F(PrintJob, PreviewShowsTheDocumentItCheckedNotWhatTookItsPlace)
{
    const QString outsidePdf = sandbox.filePath("outside.pdf");
    const QString outsideXml = sandbox.filePath("outside.xml");
    testing::writePagedPdf(outsidePdf, 3);
    writeFile(outsideXml, "<secret/>");
    testing::writePagedPdf(source("m1/a.pdf"), 2);
    writeFile(source("m1/a.xml"), "<inside/>");
    const struct {
        QString href;
        QString outside;
        QString modal;
    } rows[] = {{"m1/a.pdf", outsidePdf, "frmPrintPreviewPDF"},
                {"m1/a.xml", outsideXml, "PrintPreview"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.href.toStdString());
        // Installs the hook for this row and clears it in the destructor, so a failed assertion
        // cannot leave it set for the next row.
        struct SwapOnOpen {
            explicit SwapOnOpen(std::function<void(const QString&)> hook)
            {
                setConfinedOpenHookForTesting(std::move(hook));
            }
            ~SwapOnOpen() { setConfinedOpenHookForTesting({}); }
        } swap([&](const QString& path) {
            // Swaps only this row's own file, and only once it was removed.
            if (path.endsWith(row.href) && QFile::remove(path))
                QFile::link(row.outside, path);
        });
        ScriptedModalDriver driver;
        int pages = 0;
        QString text;
        driver.onModal(
            [&](QDialog& form) {
                if (auto* pdf = qobject_cast<frmPrintPreviewPDF*>(&form))
                    pages = pdf->shownPageCount();
                else
                    text = form.parentWidget()->findChild<QTextBrowser*>("IE")->toPlainText();
                form.reject();
            },
            row.modal);
        frmPrint dialog;
        fill(dialog, {{"1", row.href, 1}});
        select(dialog, 0);
        dialog.PreviewSelectedItem();
        // Confirms the swap really took place, otherwise the checks below would prove nothing.
        ASSERT_TRUE(QFileInfo(source(row.href)).isSymLink()) << "the hook swapped nothing";
        ASSERT_EQ(driver.modalForms().size(), 1u);
        // The two pages and "<inside/>" are what was checked; the outside PDF has three pages and
        // the outside XML holds "<secret/>".
        if (row.modal == "frmPrintPreviewPDF")
            EXPECT_EQ(pages, 2);
        else
            EXPECT_EQ(text, "<inside/>");
    }
}

TEST_F(PrintJob, OtherDocumentsOpenTheBrowsersPrintPreview)
{
    // Names with characters that an address has to escape.
    for (const QString& name : {QString("form data.xml"), QString("form#2.xml"),
                                QString("form?x=1.htm"), QString("100%25 done.xml")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray content = "<form>data of " + name.toUtf8() + "</form>";
        writeFile(source("m1/" + name), content);
        ScriptedModalDriver driver;
        QString shown;
        driver.onModal(
            [&](QDialog& form) {
                shown = form.parentWidget()->findChild<QTextBrowser*>("IE")->toPlainText();
                form.reject();
            },
            "PrintPreview");
        frmPrint dialog;
        fill(dialog, {{"1", "m1/" + name, 1}});
        // The browser is ready before any row is previewed.
        EXPECT_TRUE(dialog.browserReady());
        select(dialog, 0);
        dialog.PreviewSelectedItem();
        ASSERT_EQ(driver.modalForms().size(), 1u);
        EXPECT_EQ(driver.modalForms()[0].objectName, "PrintPreview");
        // The page previewed is the document's, not an empty one.
        const QString expected = name.endsWith(".htm") ? "data of " + name : QString(content);
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
} // namespace rv::test
