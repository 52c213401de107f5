// The download job as the user runs it: Start, prompts, error boxes, Cancel, the index and
// the util files.
#include "HeldCopies.h"
#include "TransferFixture.h"
#include "listitems/CreateDownloadItem.h"
#include "platform/automation/AutomationError.h"
#include "platform/files/SafeFileCopy.h"
#include "support/FullFileSystem.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedModalDriver.h"
#include "transfer/frmDownload.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv::test {
namespace {

// Two documents share m1/eu and one sits in m3. Tests queue subsets so that copied and untouched
// destinations can be told apart.
const std::vector<Doc> threeDocs = {
    {"1", "m1/eu/cover.pdf", 100},
    {"2", "m1/eu/form.pdf", 200},
    {"3", "m3/quality.pdf", 300},
};

// Each test gets a sandbox whose source tree holds the three documents and one util DTD, a dest
// folder that the jobs make, and a freshly loaded sample model.
class DownloadJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        for (const Doc& doc : threeDocs)
            writeFile(source(doc.href), "content of " + doc.href.toUtf8());
        // This is the util file the jobs below expect to find copied when they run far enough.
        writeFile(source("util/dtd/ich-ectd-3-2.dtd"), "<!ELEMENT dtd>");
    }

    // A plain concatenation after the slash, so an empty argument gives the folder itself with a
    // trailing slash.
    QString source(const QString& relative = {}) const
    {
        return sandbox.filePath("source/") + relative;
    }
    QString destination(const QString& relative = {}) const
    {
        return sandbox.filePath("dest/") + relative;
    }

    // Fills the dialog the way the document list does, in the same order.
    void fill(frmDownload& dialog, const std::vector<Doc>& docs, const QString& from = {})
    {
        dialog.setProperty("DestinationFolder", sandbox.filePath("dest"));
        // An empty from means the sandbox's source folder; tests pass a server URL or a
        // backslashed path here instead.
        dialog.setProperty("SourceFolder", from.isEmpty() ? sandbox.filePath("source") : from);
        dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
        dialog.setProperty("DownloadList", QVariant::fromValue(queueOf(docs)));
    }

    static QPushButton* closeButton(frmDownload& dialog)
    {
        // The button is found by object name because it reads Cancel while a job runs and Close
        // afterwards; its Tag property tells which.
        return dialog.findChild<QPushButton*>("cmClose");
    }

    QTemporaryDir sandbox;
    XmlDocument model = loadModel(sampleModel());
};

// The returned action clicks the named button inside the form's modal loop.
ScriptedModalDriver::FormAction press(const char* button)
{
    return [button](QDialog& form) {
        form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
}

// Only the first and third documents are queued, so form.pdf must stay absent. The util file is
// still copied, since it does not depend on the queue.
TEST_F(DownloadJob, CopiesQueuedDocumentsWritesTheIndexAndUtilFiles)
{
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, {threeDocs[0], threeDocs[2]});
    EXPECT_EQ(statuses(dialog), (QStringList{"In queue", "In queue"}));
    EXPECT_EQ(dialog.windowTitle(), "Download");
    start(dialog);

    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", "Downloaded"}));
    EXPECT_EQ(readFile(destination("m1/eu/cover.pdf")), "content of m1/eu/cover.pdf");
    EXPECT_EQ(readFile(destination("m3/quality.pdf")), "content of m3/quality.pdf");
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/form.pdf")));
    EXPECT_EQ(readFile(destination("util/dtd/ich-ectd-3-2.dtd")), "<!ELEMENT dtd>");
    EXPECT_EQ(statusLine(dialog), "Handled 2 of 2");
    EXPECT_EQ(closeButton(dialog)->text(), "&Close");
    EXPECT_EQ(closeButton(dialog)->property("Tag").toString(), "close");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("cmStart")->isEnabled());
    // The bar runs to 10000 steps and must stand at its end once the last row is done.
    auto* progress = dialog.findChild<QProgressBar*>("Progress");
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_EQ(progress->maximum(), 10000);

    // The index goes into the newest sequence's folder and lists what was queued.
    const QByteArray index = readFile(destination("0003/CTOCindex.xml"));
    EXPECT_TRUE(index.startsWith("<mirv>")) << index.left(50).toStdString();
    XmlDocument reduced = loadModel(QString::fromUtf8(index));
    QStringList leaves;
    for (const XmlNode& leaf : reduced.selectNodes("/mirv/revisions//leaf"))
        leaves.append(leaf.attributeText("id"));
    EXPECT_EQ(leaves, (QStringList{"1", "3"}));
    // No box was shown: the driver would have failed the test on any box it had no answer for.
    EXPECT_TRUE(driver.messageBoxes().empty());

    // The page's model is untouched.
    EXPECT_EQ(model.selectNodes("//leaf").size(), 6u);
    EXPECT_EQ(model.xml(), loadModel(sampleModel()).xml());
}

TEST_F(DownloadJob, EachRowAdvancesTheBarByItsShareWithinTheBar)
{
    // Seven rows of equal size add up to 10003 steps, beyond the bar's 10000; the eighth row
    // (size 0) asks when the bar is to stand at its end.
    std::vector<Doc> docs;
    for (int i = 0; i < 8; ++i) {
        const QString href = QStringLiteral("m2/row-%1.pdf").arg(i);
        writeFile(source(href), "new");
        // Every destination already exists, so every row stops at an overwrite prompt; the action
        // reads the bar there before pressing Yes.
        writeFile(destination(href), "old");
        docs.push_back({QString::number(20 + i), href, i < 7 ? 1 : 0});
    }
    ScriptedModalDriver driver;
    frmDownload dialog;
    auto* progress = dialog.findChild<QProgressBar*>("Progress");
    QList<int> atPrompts;
    // One modal step is queued per row. The driver fails the test if any of the eight is left
    // unused.
    for (std::size_t i = 0; i < docs.size(); ++i) {
        driver.onModal(
            [&](QDialog& form) {
                atPrompts << progress->value();
                press("cmYes")(form);
            },
            "frmOverwrite");
    }
    fill(dialog, docs);
    start(dialog);
    // Each size-1 row is worth 10000 / 7 = 1428.57, taken as 1429, so the prompt of row n sees n ×
    // 1429. That gives 0 up to 6 × 1429 = 8574, and the eighth row sees the bar at its end, 10000.
    EXPECT_EQ(atPrompts, (QList<int>{0, 1429, 2858, 4287, 5716, 7145, 8574, 10000}));
    EXPECT_EQ(progress->value(), progress->maximum());
}

TEST_F(DownloadJob, ProgressStaysWithinTheBarAndAllZeroSizesStillEndFull)
{
    const struct {
        const char* name;
        std::vector<qint64> sizes;
    } cases[] = {{"seven equal", {1, 1, 1, 1, 1, 1, 1}}, {"all zero", {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        frmDownload dialog;
        std::vector<Doc> docs;
        // Every row copies the same href, so the later rows find the file already placed and
        // prompt.
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            docs.push_back({QString::number(i + 10), "m1/eu/cover.pdf", c.sizes[i]});
        // The values the rows give the bar are checked where prompts show them (above).
        auto* progress = dialog.findChild<QProgressBar*>("Progress");
        fill(dialog, docs);
        // Yes to All answers every later prompt at once. allowUnusedAnswers covers a run in which
        // no prompt came at all.
        driver.allowUnusedAnswers();
        driver.onModal(press("cmYesToAll"));
        start(dialog);
        EXPECT_EQ(progress->value(), progress->maximum());
    }
}

// Every destination is reset to old before each case, so each case starts with three prompts to
// answer.
TEST_F(DownloadJob, OverwriteAnswersDecideEachExistingFile)
{
    const struct {
        const char* name;
        std::vector<const char*> buttons;
        QStringList statuses;
        std::vector<QByteArray> contents;
    } cases[] = {
        {"no then yes",
         {"cmNo", "cmYes", "cmNo"},
         {"Skipped", "Downloaded", "Skipped"},
         {"old", "content of m1/eu/form.pdf", "old"}},
        {"no to all", {"cmNoToAll"}, {"Skipped", "Skipped", "Skipped"}, {"old", "old", "old"}},
        {"yes to all",
         {"cmYes", "cmYesToAll"},
         {"Downloaded", "Downloaded", "Downloaded"},
         {"content of m1/eu/cover.pdf", "content of m1/eu/form.pdf", "content of m3/quality.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Doc& doc : threeDocs)
            writeFile(destination(doc.href), "old");
        ScriptedModalDriver driver;
        // Yes to All and No to All also answer the rows after them, so fewer buttons than rows are
        // queued: one for No to All, two for the case ending in Yes to All.
        for (const char* button : c.buttons)
            driver.onModal(press(button), "frmOverwrite");
        frmDownload dialog;
        fill(dialog, threeDocs);
        start(dialog);
        EXPECT_EQ(statuses(dialog), c.statuses);
        for (std::size_t i = 0; i < threeDocs.size(); ++i)
            EXPECT_EQ(readFile(destination(threeDocs[i].href)), c.contents[i]) << i;
        // One form per button shows that the to-all answers stopped any further prompts. Each
        // prompt is owned by the download dialog.
        EXPECT_EQ(driver.modalForms().size(), c.buttons.size());
        EXPECT_EQ(driver.modalForms().front().owner, &dialog);
    }
}

// Only the second document exists at the destination, so the only prompt comes for it. Its row
// must be selected at the prompt, and the last row must be selected once the job ends.
TEST_F(DownloadJob, TheRowInHandIsSelectedWhenThePromptAsksAndWhenTheJobEnds)
{
    writeFile(destination(threeDocs[1].href), "old");
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, threeDocs);
    auto* list = dialog.findChild<QTreeWidget*>("theList");
    QString selectedAtPrompt;
    driver.onModal(
        [&](QDialog& form) {
            selectedAtPrompt = list->currentItem() ? list->currentItem()->text(0) : "<none>";
            press("cmNo")(form);
        },
        "frmOverwrite");
    start(dialog);
    EXPECT_EQ(selectedAtPrompt, "Title 2");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});
}

TEST_F(DownloadJob, ADocumentQueuedTwiceIsAskedAboutTheSecondTime)
{
    ScriptedModalDriver driver;
    driver.onModal(press("cmNo"), "frmOverwrite");
    frmDownload dialog;
    // The second entry spells the same path with backslashes. After the first copy places the
    // file, the second entry finds it and is asked, and No keeps the first copy.
    fill(dialog, {threeDocs[0], {"9", "m1\\eu\\cover.pdf", 100}});
    start(dialog);
    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", "Skipped"}));
    ASSERT_EQ(driver.modalForms().size(), 1u);
    EXPECT_EQ(readFile(destination("m1/eu/cover.pdf")), "content of m1/eu/cover.pdf");
}

TEST_F(DownloadJob, ListEntriesOfTheModelAreReadByMemberName)
{
    ScriptedModalDriver driver;
    QueuedListItems queue;
    for (const XmlNode& leaf : model.selectNodes("/mirv/revisions//leaf[@id]")) {
        const std::shared_ptr<DownloadItem> entry = CreateDownloadItem(leaf, false);
        // The queue is built from the model's leaves with CreateDownloadItem instead of queueOf,
        // so the dialog works with real list entries and reads their members by name. The third
        // field is left empty.
        queue.append(
            {entry->GetKey(), entry->GetTitle(), QString(), entry->GetSize().toString(), entry});
    }
    frmDownload dialog;
    dialog.setProperty("DestinationFolder", destination());
    dialog.setProperty("SourceFolder", source());
    dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
    dialog.setProperty("DownloadList", QVariant::fromValue(queue));
    start(dialog);
    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", "Downloaded", "Downloaded"}));
    for (const Doc& doc : threeDocs)
        EXPECT_EQ(readFile(destination(doc.href)), "content of " + doc.href.toUtf8());
    EXPECT_TRUE(QFileInfo::exists(destination("0003/CTOCindex.xml")));
}

// Every entry below a folder: a file's content, a folder, or where a link points.
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    // Keys are paths relative to the folder. A link is recorded as its target and not followed, so
    // comparing two snapshots shows any file written, folder made or link changed.
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = base.relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            tree[name] = "-> " + entry.symLinkTarget().toUtf8();
        else if (entry.isDir())
            tree[name] = "<folder>";
        else
            tree[name] = readFile(entry.filePath());
    }
    return tree;
}

// Five spellings of a destination that is, lies inside, or holds the source. Each must be refused
// with one exclamation box naming the relation, and the whole sandbox must stay the same.
TEST_F(DownloadJob, ADestinationInTheSubmissionIsRefusedBeforeAnythingIsWritten)
{
    // Into the submission, documents would be replaced with copies of themselves and the
    // index put into one of its sequences: nothing may be written at all.
    QDir().mkpath(sandbox.filePath("elsewhere"));
    ASSERT_TRUE(QFile::link(source(), sandbox.filePath("elsewhere/link")));
    const struct {
        const char* name;
        QString destination;
        const char* relation;
    } cases[] = {
        {"the submission's folder", source(), " is the submission's folder"},
        {"its folder written another way", sandbox.filePath("source/m1/.."),
         " is the submission's"},
        {"a link to it", sandbox.filePath("elsewhere/link"), " is the submission's"},
        {"a folder inside it", source("0003/copy"), " lies inside the submission's"},
        {"the folder that holds it", sandbox.path(), " holds the submission's"},
    };
    // The snapshot already includes the link made above, so a write through it would also show in
    // the comparison.
    const QMap<QString, QByteArray> before = treeOf(sandbox.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        // Giving the expected text makes the driver fail the test if the box says anything else.
        driver.answerMessageBox(vbOK, "Choose a destination outside the submission");
        frmDownload dialog;
        fill(dialog, threeDocs);
        dialog.setProperty("DestinationFolder", c.destination);
        start(dialog);
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        const MessageBoxRequest& box = driver.messageBoxes()[0];
        EXPECT_EQ(box.title, "Download");
        EXPECT_EQ(box.style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(box.text.contains(c.relation)) << box.text.toStdString();
        EXPECT_TRUE(driver.modalForms().empty());
        EXPECT_EQ(statuses(dialog), (QStringList{"In queue", "In queue", "In queue"}));
        EXPECT_EQ(statusLine(dialog), "Operation was aborted");
        EXPECT_EQ(closeButton(dialog)->text(), "&Close");
        // The job is not running and every row is still In queue, so the refusal came before any
        // row started.
        EXPECT_FALSE(dialog.jobRunning());
        EXPECT_EQ(treeOf(sandbox.path()), before);
    }
}

// An empty destination must not be taken as the root, which would aim at /m1/eu/cover.pdf. Abort
// in the first row's box stops the job, so the other two rows stay queued.
TEST_F(DownloadJob, MissingDestinationIsAnItemErrorNotTheRootFolder)
{
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbAbort);
    frmDownload dialog;
    dialog.setProperty("DestinationFolder", QString());
    dialog.setProperty("SourceFolder", source());
    dialog.setProperty("DownloadList", QVariant::fromValue(queueOf(threeDocs)));
    start(dialog);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_TRUE(driver.messageBoxes()[0].text.contains("No destination folder"));
    EXPECT_EQ(statuses(dialog),
              (QStringList{"No destination folder was given", "In queue", "In queue"}));
    EXPECT_FALSE(QFileInfo::exists("/m1/eu/cover.pdf"));
}

// An entry that knows its size but not its href.
class SizeOnlyEntry : public QObject {
    Q_OBJECT
public:
    // This entry answers GetSize but has no href member, so a job that reads members by name gets
    // past the sizes and fails only in this entry's row.
    Q_INVOKABLE rv::Currency GetSize() const { return Currency::fromUnits(5); }
};

// A plain QObject has no GetSize, so the job fails while summing sizes before any row starts.
// SizeOnlyEntry gets past that and fails in its own row, which is left In progress.
TEST_F(DownloadJob, AJobErrorEndsTheJobWhereItCanBeSeen)
{
    const struct {
        const char* name;
        std::function<std::shared_ptr<QObject>()> brokenEntry;
        QStringList statuses;
    } cases[] = {
        {"no size, fails before the rows",
         [] { return std::make_shared<QObject>(); },
         {"In queue", "In queue"}},
        {"no href, fails in its row",
         [] { return std::make_shared<SizeOnlyEntry>(); },
         {"Downloaded", "In progress"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        QueuedListItems queue = queueOf({threeDocs[0]});
        queue.append({"L9", "Not an entry", QString(), "0", c.brokenEntry()});
        frmDownload dialog;
        dialog.setProperty("DestinationFolder", destination());
        dialog.setProperty("SourceFolder", source());
        dialog.setProperty("DownloadList", QVariant::fromValue(queue));
        start(dialog);
        EXPECT_TRUE(statusLine(dialog).startsWith("Error occured: "))
            << statusLine(dialog).toStdString();
        EXPECT_EQ(statuses(dialog), c.statuses);
        EXPECT_EQ(closeButton(dialog)->text(), "&Close");
        EXPECT_EQ(closeButton(dialog)->property("Tag").toString(), "close");
        EXPECT_FALSE(dialog.jobRunning());

        // The user's own selection holds from here on.
        auto* list = dialog.findChild<QTreeWidget*>("theList");
        // After the job has ended, a repaint must leave the current item where the user put it,
        // not move it back to the failing row.
        list->setCurrentItem(list->topLevelItem(0));
        QEvent repaint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&dialog, &repaint);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    }
}

// The working folder is switched to an empty temporary one, so anything written to a relative path
// would land there and show up.
TEST_F(DownloadJob, WithoutADestinationNoIndexIsWrittenIntoTheWorkingFolder)
{
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // The guard restores the working folder even when an ASSERT returns early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    ScriptedModalDriver driver;
    // The row, the index and the util file each show the missing folder.
    for (int i = 0; i < 3; ++i)
        driver.answerMessageBox(vbIgnore, "No destination folder was given");
    frmDownload dialog;
    dialog.setProperty("DestinationFolder", QString());
    dialog.setProperty("SourceFolder", source());
    dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
    dialog.setProperty("DownloadList", QVariant::fromValue(queueOf({threeDocs[0]})));
    start(dialog);
    EXPECT_EQ(driver.messageBoxes().size(), 3u);
    EXPECT_EQ(statusLine(dialog), "Error occured: No destination folder was given");
    EXPECT_TRUE(QDir(working.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(DownloadJob, AnIndexThatCannotBeWrittenLeavesTheUtilFilesToAnswer)
{
    // A file where the sequence folder should be: the index has nowhere to go.
    writeFile(destination("0003"), "in the way");
    for (const int answer : {vbIgnore, vbAbort}) {
        SCOPED_TRACE(answer);
        // Both files are removed before each answer's run, so their presence afterwards reflects
        // this run alone.
        QFile::remove(destination("util/dtd/ich-ectd-3-2.dtd"));
        QFile::remove(destination(threeDocs[0].href));
        ScriptedModalDriver driver;
        // Only the index's box is expected. The document still copies because its own folder,
        // m1/eu, is not blocked.
        driver.answerMessageBox(answer, "CTOCindex.xml");
        frmDownload dialog;
        fill(dialog, {threeDocs[0]});
        start(dialog);
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        EXPECT_EQ(statuses(dialog), QStringList{"Downloaded"});
        // Ignore goes on with the util files; Abort ends the job.
        EXPECT_EQ(readFile(destination("util/dtd/ich-ectd-3-2.dtd")),
                  answer == vbIgnore ? "<!ELEMENT dtd>" : "<missing>");
        // The index's failure is what the job ends with.
        if (answer == vbIgnore) {
            EXPECT_TRUE(statusLine(dialog).startsWith("Error occured: "))
                << statusLine(dialog).toStdString();
        } else {
            EXPECT_EQ(statusLine(dialog), "Operation was aborted");
        }
        // The file in the way is left untouched, whichever answer is given.
        EXPECT_EQ(readFile(destination("0003")), "in the way");
    }
}

// The destination lies below a folder named util. A document there still gets its overwrite
// prompt, and Yes replaces it.
TEST_F(DownloadJob, ADestinationInsideAUtilFolderStillAsksBeforeReplacing)
{
    const QString under = sandbox.filePath("util/dest/");
    writeFile(under + threeDocs[0].href, "old");
    writeFile(under + "util/dtd/ich-ectd-3-2.dtd", "local edit");
    ScriptedModalDriver driver;
    driver.onModal(press("cmYes"), "frmOverwrite");
    frmDownload dialog;
    fill(dialog, {threeDocs[0]});
    dialog.setProperty("DestinationFolder", under);
    start(dialog);
    ASSERT_EQ(driver.modalForms().size(), 1u);
    EXPECT_EQ(statuses(dialog), QStringList{"Downloaded"});
    EXPECT_EQ(readFile(under + threeDocs[0].href), "content of " + threeDocs[0].href.toUtf8());
    // The submission's own util files are still left as they are.
    EXPECT_EQ(readFile(under + "util/dtd/ich-ectd-3-2.dtd"), "local edit");
}

// Util files that already exist at the destination are kept without a prompt. A queued document
// whose href lies under util is not copied, and its row's status is left empty.
TEST_F(DownloadJob, ExistingUtilFilesAreLeftWithoutAsking)
{
    writeFile(destination("util/dtd/ich-ectd-3-2.dtd"), "local edit");
    writeFile(source("util/style/a.xsl"), "xsl");
    writeFile(destination("util/style/a.xsl"), "mine");
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, {threeDocs[0], {"9", "util/style/a.xsl", 3}});
    start(dialog);
    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", ""}));
    EXPECT_EQ(readFile(destination("util/dtd/ich-ectd-3-2.dtd")), "local edit");
    EXPECT_EQ(readFile(destination("util/style/a.xsl")), "mine");
    EXPECT_TRUE(driver.modalForms().empty());
}

// The middle document has no source file, so its copy fails with an Abort/Retry/Ignore box. Retry
// fails the same way and shows a second box.
TEST_F(DownloadJob, ErrorBoxAnswers)
{
    const std::vector<Doc> docs = {threeDocs[0], {"5", "m1/eu/missing.pdf", 10}, threeDocs[2]};
    const struct {
        const char* name;
        std::vector<int> answers;
        QStringList statuses;
        bool indexWritten;
        const char* statusLine;
    } cases[] = {
        {"ignore", {vbIgnore}, {"Downloaded", "<error>", "Downloaded"}, true, "Handled 3 of 3"},
        {"retry then ignore",
         {vbRetry, vbIgnore},
         {"Downloaded", "<error>", "Downloaded"},
         true,
         "Handled 3 of 3"},
        {"abort", {vbAbort}, {"Downloaded", "<error>", "In queue"}, false, "Operation was aborted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is removed between cases, so the index and util checks see only this
        // case's writes.
        QDir(destination()).removeRecursively();
        ScriptedModalDriver driver;
        for (int answer : c.answers)
            driver.answerMessageBox(answer);
        frmDownload dialog;
        fill(dialog, docs);
        start(dialog);

        QStringList got = statuses(dialog);
        ASSERT_EQ(driver.messageBoxes().size(), c.answers.size());
        const MessageBoxRequest& box = driver.messageBoxes().front();
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.style, vbAbortRetryIgnore | vbCritical);
        EXPECT_TRUE(box.text.startsWith("Error occured:\n")) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("\n\nSource: " + source("m1/eu/missing.pdf") +
                                      "\nDestination: " + destination("m1/eu/missing.pdf")))
            << box.text.toStdString();
        // The failing row's status is the error text. It must appear in the box, and is then
        // masked so the rest of the list can be compared exactly.
        EXPECT_FALSE(got[1].isEmpty());
        EXPECT_TRUE(box.text.contains(got[1])) << got[1].toStdString();
        got[1] = "<error>";
        EXPECT_EQ(got, c.statuses);
        EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/missing.pdf")));
        // Abort ends the job before the index is written. Ignore, and Retry followed by Ignore, go
        // on and write it.
        EXPECT_EQ(QFileInfo::exists(destination("0003/CTOCindex.xml")), c.indexWritten);
        EXPECT_EQ(statusLine(dialog), c.statusLine);
        EXPECT_EQ(closeButton(dialog)->text(), "&Close");
        // Abort ends the job: the util files are copied only when it goes on.
        EXPECT_EQ(QFileInfo::exists(destination("util/dtd/ich-ectd-3-2.dtd")), c.indexWritten);
    }
}

// A source document whose copy cannot finish until the job pumps messages while waiting
// for it: once the document is open, its copy holds until a pump lets it go, and then fails.
class HeldSource {
public:
    // The hook runs when a source file is opened. For this path it marks the file reached, blocks
    // that thread until a pump releases it, and then throws File not found, so the copy fails only
    // after the job has pumped.
    HeldSource(ScriptedModalDriver& driver, const QString& path) : path_(path)
    {
        writeFile(path, "held");
        setSourceOpenedHookForTesting([this](const QString& opened) {
            if (opened != path_)
                return;
            std::unique_lock lock(mutex_);
            reached_ = true;
            // The predicate covers both spurious wakeups and a release that came before the wait
            // started.
            let_go_.wait(lock, [this] { return released_; });
            throw AutomationError(ErrFileNotFound, QStringLiteral("File not found: ") + path_);
        });
        releaseOnceReached(driver);
    }
    // The destructor releases first, so a copy still blocked in the hook can finish. Clearing the
    // hook afterwards lets later tests open files normally.
    ~HeldSource()
    {
        release();
        setSourceOpenedHookForTesting({});
    }
    HeldSource(const HeldSource&) = delete;
    HeldSource& operator=(const HeldSource&) = delete;

private:
    // Each pump action is used only once. If the copy has not reached the hook yet, the action
    // queues a fresh one for a later pump; without that, the copy would never be released.
    void releaseOnceReached(ScriptedModalDriver& driver)
    {
        driver.onPump([this, &driver] {
            bool reached = false;
            {
                // reached_ is set on the thread that opened the file, so it is read here under the
                // same mutex.
                const std::lock_guard lock(mutex_);
                reached = reached_;
            }
            if (reached)
                release();
            else
                releaseOnceReached(driver); // its copy has not started yet
        });
    }
    // released_ is set under the lock before notifying, so a waiter either sees it at once or is
    // woken by the notify.
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        let_go_.notify_all();
    }

    const QString path_;
    std::mutex mutex_;
    std::condition_variable let_go_;
    bool reached_ = false;
    bool released_ = false;
};

// Thirty later documents give the job copies to run while the held one waits. After Abort in the
// held row's box, none of them may appear, the index is not written, and the later rows are back
// In queue.
TEST_F(DownloadJob, AbortWritesNothingOfTheDocumentsAfterTheFailingOne)
{
    // The later documents are copying while the held one waits; none of them may appear.
    ScriptedModalDriver driver;
    const HeldSource held(driver, source("m1/eu/held.pdf"));
    std::vector<Doc> docs = {threeDocs[0], {"5", "m1/eu/held.pdf", 10}};
    for (int i = 0; i < 30; ++i) {
        const QString href = QStringLiteral("m2/later-%1.pdf").arg(i);
        writeFile(source(href), "later");
        docs.push_back({QString::number(100 + i), href, 5});
    }
    driver.answerMessageBox(vbAbort, "held.pdf");
    frmDownload dialog;
    fill(dialog, docs);
    start(dialog);

    const QStringList got = statuses(dialog);
    // The held row's status is its error text. It is taken as it is here and checked below for the
    // file name.
    QStringList expected{"Downloaded", got[1]};
    for (int i = 0; i < 30; ++i)
        expected.append("In queue");
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(got[1].contains("held.pdf")) << got[1].toStdString();
    EXPECT_EQ(statusLine(dialog), "Operation was aborted");
    EXPECT_EQ(readFile(destination(threeDocs[0].href)), "content of " + threeDocs[0].href.toUtf8());
    // m2 is empty, hidden entries included, so no partial or temporary file of the later copies
    // was left behind.
    EXPECT_TRUE(QDir(destination("m2"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/held.pdf")));
    EXPECT_FALSE(QFileInfo::exists(destination("0003/CTOCindex.xml")));
    // The failing row stays selected, as in a job that copies one row after the other.
    auto* list = dialog.findChild<QTreeWidget*>("theList");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
}

// The held first row's error box must come before the last row's overwrite prompt. At the prompt
// one box has been counted, and the first row no longer reads In progress.
TEST_F(DownloadJob, AnErrorBoxComesBeforeTheNextRowsPrompt)
{
    // The held copy is still under way when the last row finds its target already there.
    writeFile(destination(threeDocs[2].href), "old");
    ScriptedModalDriver driver;
    const HeldSource held(driver, source("m1/eu/held.pdf"));
    driver.answerMessageBox(vbIgnore, "held.pdf");
    std::size_t boxesAtPrompt = 0;
    QStringList statusesAtPrompt;
    frmDownload dialog;
    driver.onModal(
        [&](QDialog& form) {
            boxesAtPrompt = driver.messageBoxes().size();
            statusesAtPrompt = statuses(dialog);
            press("cmYes")(form);
        },
        "frmOverwrite");
    fill(dialog, {{"5", "m1/eu/held.pdf", 10}, threeDocs[1], threeDocs[2]});
    start(dialog);

    EXPECT_EQ(boxesAtPrompt, 1u);
    ASSERT_EQ(statusesAtPrompt.size(), 3);
    // The first row's status is its error text at that point, so the test only rules out In
    // progress.
    EXPECT_NE(statusesAtPrompt[0], "In progress");
    EXPECT_EQ(statusesAtPrompt.mid(1), (QStringList{"Downloaded", "In progress"}));
    EXPECT_EQ(statuses(dialog).mid(1), (QStringList{"Downloaded", "Downloaded"}));
    EXPECT_EQ(readFile(destination(threeDocs[2].href)), "content of m3/quality.pdf");
    EXPECT_EQ(statusLine(dialog), "Handled 3 of 3");
}

TEST_F(DownloadJob, HostileHrefsFailWithoutWritingOutsideTheFolders)
{
    writeFile(sandbox.filePath("secret.txt"), "secret");
    writeFile(sandbox.filePath("victim.txt"), "keep me");
    const QString absolute = sandbox.filePath("secret.txt");
    // From dest, ../secret.txt and ..\\victim.txt name the real files beside it. The source is a
    // subfolder, so the hrefs are tried from there as well. Each href must end as Unsafe path,
    // with one Ignore per box.
    const std::vector<Doc> docs = {
        {"1", "../secret.txt", 1},  {"2", "m1/../../secret.txt", 1},
        {"3", absolute, 1},         {"4", "", 1},
        {"5", "..\\victim.txt", 1},
    };
    ScriptedModalDriver driver;
    for (std::size_t i = 0; i < docs.size(); ++i)
        driver.answerMessageBox(vbIgnore);
    frmDownload dialog;
    // The destination sits next to the files a hostile href would reach.
    dialog.setProperty("DestinationFolder", sandbox.filePath("dest"));
    dialog.setProperty("SourceFolder", sandbox.filePath("source/sub"));
    dialog.setProperty("DownloadList", QVariant::fromValue(queueOf(docs)));
    start(dialog);

    ASSERT_EQ(driver.messageBoxes().size(), docs.size());
    const QStringList got = statuses(dialog);
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].startsWith("Unsafe path")) << got[i].toStdString();
        EXPECT_TRUE(driver.messageBoxes()[i].text.contains(got[i]));
    }
    EXPECT_TRUE(QDir(sandbox.filePath("dest"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(readFile(sandbox.filePath("victim.txt")), "keep me");
    EXPECT_EQ(readFile(sandbox.filePath("secret.txt")), "secret");
    // Only the two files written here are in the sandbox's root, so nothing new was written beside
    // them.
    EXPECT_EQ(QDir(sandbox.path()).entryList(QDir::Files),
              (QStringList{"secret.txt", "victim.txt"}));
}

TEST_F(DownloadJob, HostileUtilHrefAndSequenceTokenWriteNothingOutside)
{
    // From the source folder the util href reaches a real file; from the destination it
    // would write beside the sandbox.
    const QString escaped = QFileInfo(sandbox.path()).fileName() + "-escaped.dtd";
    writeFile(sandbox.filePath("a/" + escaped), "outside");
    model = loadModel(QStringLiteral("<mirv><revisions><node id=\"R1\" token=\"../escape\"/>"
                                     "</revisions><util href=\"../../%1\"/></mirv>")
                          .arg(escaped));
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbIgnore);
    frmDownload dialog;
    dialog.setProperty("DestinationFolder", sandbox.filePath("dest"));
    dialog.setProperty("SourceFolder", sandbox.filePath("a/b/c"));
    dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
    // The queue is empty, so only the index and the util file are attempted, and exactly one box
    // is expected.
    dialog.setProperty("DownloadList", QVariant::fromValue(queueOf({})));
    start(dialog);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_TRUE(driver.messageBoxes()[0].text.contains("../../" + escaped));
    EXPECT_FALSE(QFileInfo::exists(QDir(sandbox.path()).absoluteFilePath("../" + escaped)));
    EXPECT_FALSE(QFileInfo::exists(sandbox.filePath("escape")));
    EXPECT_TRUE(QDir(sandbox.filePath("dest"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// m1, 0003 and util in the destination are links to one folder outside. The first two documents,
// the index and the util file each get a box. m3 is a real folder, so its document still copies.
TEST_F(DownloadJob, NothingIsCreatedThroughALinkInsideTheDestination)
{
    // Folders of the documents, of the index and of the util file lead elsewhere.
    const QString elsewhere = sandbox.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(destination());
    for (const char* folder : {"m1", "0003", "util"})
        ASSERT_TRUE(QFile::link(elsewhere, destination(folder)));
    ScriptedModalDriver driver;
    for (int i = 0; i < 4; ++i)
        driver.answerMessageBox(vbIgnore, "leads outside the destination folder");
    frmDownload dialog;
    fill(dialog, threeDocs);
    start(dialog);

    const QStringList got = statuses(dialog);
    ASSERT_EQ(got.size(), 3);
    EXPECT_TRUE(got[0].contains("leads outside the destination folder")) << got[0].toStdString();
    EXPECT_TRUE(got[1].contains("leads outside the destination folder")) << got[1].toStdString();
    // The third document lives in m3, which is not a link, so it is copied.
    EXPECT_EQ(got[2], "Downloaded");
    EXPECT_EQ(readFile(destination(threeDocs[2].href)), "content of m3/quality.pdf");
    EXPECT_EQ(driver.messageBoxes().size(), 4u); // two documents, the index, the util file
    EXPECT_TRUE(treeOf(elsewhere).isEmpty()) << treeOf(elsewhere).keys().join(' ').toStdString();
}

// Four boxes are expected: the pipe and the linked document among the rows, then the util pipe and
// the util file reached through a linked folder. The real util DTD after them still copies.
TEST_F(DownloadJob, PipesAndLinksLeavingTheSourceAreNotFoundAndNeverWaitedOn)
{
    // A pipe among the documents and among the util files, a document linked to a file
    // outside and a util folder linked to a folder outside the submission.
    writeFile(sandbox.filePath("secret.pdf"), "secret");
    writeFile(sandbox.filePath("etc/passwd"), "root:x:0:0");
    QDir().mkpath(source("0000"));
    ASSERT_TRUE(QFile::link(sandbox.filePath("secret.pdf"), source("m1/eu/secret.pdf")));
    ASSERT_TRUE(QFile::link(sandbox.filePath("etc"), source("0000/util")));
    // stop() reports whether the job waited on the pipe, as the messages below say.
    PipeInPlaceOfADocument pipe(source("m1/eu/pipe.pdf"));
    PipeInPlaceOfADocument utilPipe(source("util/pipe.dtd"));
    model =
        loadModel(QStringLiteral("<mirv><revisions><node id=\"R1\" token=\"0003\"/></revisions>"
                                 "<util href=\"util/pipe.dtd\"/><util href=\"0000/util/passwd\"/>"
                                 "<util href=\"util/dtd/ich-ectd-3-2.dtd\"/></mirv>"));
    ScriptedModalDriver driver;
    for (int i = 0; i < 4; ++i)
        driver.answerMessageBox(vbIgnore, "File not found: ");
    frmDownload dialog;
    fill(dialog,
         {threeDocs[0], {"5", "m1/eu/pipe.pdf", 1}, {"6", "m1/eu/secret.pdf", 6}, threeDocs[2]});
    start(dialog);
    EXPECT_FALSE(pipe.stop()) << "the job waited on a pipe among the documents";
    EXPECT_FALSE(utilPipe.stop()) << "the job waited on a pipe among the util files";

    const QStringList got = statuses(dialog);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0], "Downloaded");
    // Each failure keeps the File not found prefix and adds its reason: not a regular file, or
    // leading outside the source folder.
    EXPECT_EQ(got[1], "File not found: " + source("m1/eu/pipe.pdf") + " is not a regular file");
    EXPECT_EQ(got[2],
              "File not found: " + source("m1/eu/secret.pdf") + " leads outside the source folder");
    EXPECT_EQ(got[3], "Downloaded");
    ASSERT_EQ(driver.messageBoxes().size(), 4u);
    EXPECT_TRUE(driver.messageBoxes()[2].text.contains(source("util/pipe.dtd")));
    EXPECT_TRUE(driver.messageBoxes()[3].text.contains(source("0000/util/passwd")));
    EXPECT_EQ(statusLine(dialog), "Handled 4 of 4");
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/pipe.pdf")));
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/secret.pdf")));
    EXPECT_FALSE(QFileInfo::exists(destination("util/pipe.dtd")));
    EXPECT_FALSE(QFileInfo::exists(destination("0000/util/passwd")));
    EXPECT_EQ(readFile(destination("util/dtd/ich-ectd-3-2.dtd")), "<!ELEMENT dtd>");
}

// Abort ends the job in three places: at a document, at a util file, and at the first of several
// steps that all fail. None of the util files may be written, and the index exists only in the
// util case, where it came before the Abort.
TEST_F(DownloadJob, AbortEndsTheJobUtilFilesIncluded)
{
    const QStringList utils = {"util/a.dtd", "util/b.dtd", "util/c.dtd"};
    for (const QString& util : utils)
        writeFile(source(util), "util");
    const struct {
        const char* name;
        std::vector<Doc> docs;
        QString missingUtil;      // a util file the source does not have
        bool destinationInTheWay; // a file where the destination folder should be
        const char* boxText;
        bool indexWritten;
    } cases[] = {
        {"on a document",
         {{"5", "m1/eu/missing.pdf", 10}, threeDocs[2]},
         {},
         false,
         "File not found",
         false},
        {"on a util file", {threeDocs[0]}, "util/0-missing.dtd", false, "File not found", true},
        // Every step fails, as with a destination that cannot be written.
        {"on the first of steps that all fail",
         threeDocs,
         {},
         true,
         "Cannot make the folder",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(destination()).removeRecursively();
        // removeRecursively leaves a plain file alone, so QFile::remove clears the file that the
        // previous case put in place of dest.
        QFile::remove(sandbox.filePath("dest"));
        if (c.destinationInTheWay)
            writeFile(sandbox.filePath("dest"), "in the way");
        QString xml = QStringLiteral("<mirv><revisions><node id=\"R1\" token=\"0003\"/>"
                                     "</revisions>");
        // The missing util is listed first, so its box comes before any of the real util files is
        // copied.
        for (const QString& util : QStringList{c.missingUtil} + utils)
            if (!util.isEmpty())
                xml += QStringLiteral("<util href=\"%1\"/>").arg(util);
        model = loadModel(xml + QStringLiteral("</mirv>"));
        ScriptedModalDriver driver;
        driver.answerMessageBox(vbAbort, c.boxText);
        frmDownload dialog;
        fill(dialog, c.docs);
        start(dialog);
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        // The box must give the real reason, File not found or Cannot make the folder, and not
        // Path not found.
        EXPECT_FALSE(driver.messageBoxes()[0].text.contains("Path not found"))
            << driver.messageBoxes()[0].text.toStdString();
        EXPECT_EQ(statusLine(dialog), "Operation was aborted");
        EXPECT_FALSE(dialog.jobRunning());
        for (const QString& util : utils)
            EXPECT_FALSE(QFileInfo::exists(destination(util))) << util.toStdString();
        EXPECT_EQ(QFileInfo::exists(destination("0003/CTOCindex.xml")), c.indexWritten);
    }
}

// The old index must survive both a full disk and a close that reports EIO. For each, Ignore and
// Abort are tried, and no temporary file may remain next to the index.
TEST_F(DownloadJob, AnIndexThatCannotBeWrittenShowsItsBoxAndKeepsTheOldOne)
{
    FullFileSystem disk;
    ASSERT_TRUE(disk.isValid());
    const QString index = disk.filePath("0003/CTOCindex.xml");
    writeFile(index, "<mirv>old index</mirv>");
    writeFile(disk.filePath("util/dtd/ich-ectd-3-2.dtd"), "kept");
    const struct {
        const char* name;
        std::function<void(bool)> fail;
    } failures[] = {
        {"a full disk", [&](bool on) { on ? disk.fill() : disk.release(); }},
        // As a network drive reports a write that failed late.
        {"a close that reports a failed write",
         [](bool on) { setCloseErrorForTesting(on ? EIO : 0); }},
    };

    for (const auto& failure : failures) {
        for (const int answer : {vbIgnore, vbAbort}) {
            SCOPED_TRACE(failure.name);
            SCOPED_TRACE(answer);
            failure.fail(true);
            // The guard turns the failure off even when an ASSERT returns early, so later runs get
            // a working disk.
            const auto recover = qScopeGuard([&] { failure.fail(false); });
            ScriptedModalDriver driver;
            driver.answerMessageBox(answer);
            frmDownload dialog;
            // The destination is the root of the full file system, where the old index and util
            // file were written.
            dialog.setProperty("DestinationFolder", disk.filePath(""));
            dialog.setProperty("SourceFolder", source());
            dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
            dialog.setProperty("DownloadList", QVariant::fromValue(queueOf({})));
            start(dialog);
            ASSERT_EQ(driver.messageBoxes().size(), 1u);
            EXPECT_TRUE(driver.messageBoxes()[0].text.startsWith("Error occured:\n"));
            EXPECT_TRUE(driver.messageBoxes()[0].text.endsWith("\n\nDestination: " + index))
                << driver.messageBoxes()[0].text.toStdString();
            EXPECT_EQ(statusLine(dialog).startsWith("Error occured: "), answer == vbIgnore)
                << statusLine(dialog).toStdString();
            EXPECT_EQ(readFile(index), "<mirv>old index</mirv>");
            // Only CTOCindex.xml remains in 0003, hidden files included, so the failed write left
            // nothing behind.
            EXPECT_EQ(QDir(disk.filePath("0003")).entryList(QDir::Files | QDir::Hidden),
                      QStringList{"CTOCindex.xml"});
        }
    }
}

// A link at the index's name must be replaced by a regular file, and the file it pointed to keeps
// its content.
TEST_F(DownloadJob, ALinkAtTheIndexNameIsReplacedNotWrittenThrough)
{
    writeFile(sandbox.filePath("outside.txt"), "outside");
    QDir().mkpath(destination("0003"));
    ASSERT_TRUE(QFile::link(sandbox.filePath("outside.txt"), destination("0003/CTOCindex.xml")));
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, threeDocs);
    start(dialog);
    EXPECT_TRUE(driver.messageBoxes().empty());
    EXPECT_EQ(readFile(sandbox.filePath("outside.txt")), "outside");
    const QFileInfo index(destination("0003/CTOCindex.xml"));
    EXPECT_FALSE(index.isSymLink());
    EXPECT_TRUE(readFile(index.filePath()).startsWith("<mirv>"));
}

// The hook cuts form.pdf to three bytes once the job has opened it. That row must fail with a text
// mentioning shorter, nothing is placed for it, and the rows around it still copy.
TEST_F(DownloadJob, ASourceThatShrinksWhileItIsCopiedIsAnItemError)
{
    // The source loses most of its content once it is open, as one rewritten meanwhile.
    setSourceOpenedHookForTesting([](const QString& path) {
        if (path.endsWith("m1/eu/form.pdf"))
            QFile::resize(path, 3);
    });
    const auto unhook = qScopeGuard([] { setSourceOpenedHookForTesting({}); });
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbIgnore);
    frmDownload dialog;
    fill(dialog, threeDocs);
    start(dialog);
    const QStringList got = statuses(dialog);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], "Downloaded");
    EXPECT_TRUE(got[1].contains("shorter")) << got[1].toStdString();
    EXPECT_EQ(got[2], "Downloaded");
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_TRUE(driver.messageBoxes()[0].text.contains("Source: " + source("m1/eu/form.pdf")));
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/form.pdf")));
}

// The pump action clicks Cancel during the first row. Yes ends the job after that row, so neither
// the index nor any util file follows.
TEST_F(DownloadJob, CancelAnsweredYesStopsAfterTheRowInHand)
{
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, threeDocs);
    driver.onPump([&] { closeButton(dialog)->click(); });
    driver.answerMessageBox(vbYes);
    start(dialog);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].text, "Are you sure to cancel the current operation?");
    EXPECT_EQ(driver.messageBoxes()[0].title, "Cancel job");
    EXPECT_EQ(driver.messageBoxes()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", "In queue", "In queue"}));
    EXPECT_EQ(statusLine(dialog), "Operation was cancelled by the user.");
    EXPECT_FALSE(QFileInfo::exists(destination("0003/CTOCindex.xml")));
    // Cancel ends the job: no util file follows.
    EXPECT_FALSE(QFileInfo::exists(destination("util")));
    EXPECT_EQ(closeButton(dialog)->text(), "&Close");
    EXPECT_FALSE(dialog.jobRunning());
}

// Cancel, or Abort on a failing row, while large documents behind the row in hand are
// copying: their copies stop at their next chunk, nothing of them is written and their rows
// go back to the queue. The row in hand is finished first, however large: only then does the
// job end. A large util file stops at Cancel too, the index having been written before it,
// and so does one copied again at Retry in its error box.
TEST_F(DownloadJob, CancelAndAbortStopLargeCopiesUnderWay)
{
    // These are the ways the job is stopped. Each one decides which rows are queued, which copies
    // are held and which answer ends the job.
    enum class Stop {
        CancelOnASmallRow,
        CancelOnALargeRow,
        Abort,
        CancelInUtil,
        CancelInUtilAtRetry
    };
    const struct {
        const char* name;
        Stop stop;
        const char* statusLine;
    } cases[] = {
        {"Cancel while a small row is in hand", Stop::CancelOnASmallRow,
         "Operation was cancelled by the user."},
        {"Cancel while a large row is in hand", Stop::CancelOnALargeRow,
         "Operation was cancelled by the user."},
        {"Abort in the first row's box", Stop::Abort, "Operation was aborted"},
        {"Cancel during a util file", Stop::CancelInUtil, "Operation was cancelled by the user."},
        {"Cancel during a util file copied again at Retry", Stop::CancelInUtilAtRetry,
         "Operation was cancelled by the user."},
    };
    const QString large = QStringLiteral("m2/large-%1.pdf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(destination()).removeRecursively();
        const bool inUtil = c.stop == Stop::CancelInUtil || c.stop == Stop::CancelInUtilAtRetry;
        std::vector<Doc> docs;
        // Abort queues a failing first row. CancelOnALargeRow starts with large-0 as the row in
        // hand, and the other cases start with a small row.
        if (c.stop == Stop::Abort)
            docs.push_back({"5", "m1/eu/failing.pdf", 10});
        else if (c.stop != Stop::CancelOnALargeRow)
            docs.push_back(threeDocs[0]);
        writeFile(source("m1/eu/failing.pdf"), "fails");
        if (!inUtil) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(writeLargeFile(source(large.arg(i))));
                docs.push_back({QString::number(100 + i), large.arg(i), LargeFileBytes});
            }
        }
        const QString util = QStringLiteral("util/dtd/ich-ectd-3-2.dtd");
        ASSERT_TRUE(writeLargeFile(source(util)));
        // A temporary file left behind would show.
        setUnnamedFilesForTesting(false);
        const auto unnamed = qScopeGuard([] { setUnnamedFilesForTesting(true); });
        // Every copy whose path contains the given fragment is held at its first chunk, so the
        // large copies, or the util copy, stay under way until released.
        HeldCopies held(HeldCopies::At::FirstChunk,
                        inUtil ? QStringLiteral("/ich-ectd") : QStringLiteral("/large-"));
        // Told once the job no longer runs.
        std::promise<void> ended;
        // The future is shared so the source hook can hold its own copy and wait on it, without
        // touching the promise.
        const std::shared_future<void> whenEnded = ended.get_future().share();
        bool toldEnded = false;
        // std::exchange makes set_value run only once; a second call on the promise would throw.
        const auto tellEnded = [&] {
            if (!std::exchange(toldEnded, true))
                ended.set_value();
        };
        // On any way out, including a failed ASSERT, this releases the held copies and signals the
        // end, so no copying thread stays blocked after the test.
        const auto letGo = qScopeGuard([&] {
            held.release();
            tellEnded();
        });
        // The first row fails only once a large copy is under way, so that its box comes
        // then; a small first row is copied only after Cancel, so that it is in hand then.
        std::atomic<bool> utilFailed = false;
        setSourceOpenedHookForTesting([&, whenEnded](const QString& path) {
            // At Retry, the util file's first open fails once; utilFailed lets the second open
            // through.
            if (c.stop == Stop::CancelInUtilAtRetry && path.endsWith(util) &&
                !utilFailed.exchange(true))
                throw AutomationError(ErrFileNotFound, QStringLiteral("File not found: ") + path);
            if (path.endsWith("failing.pdf")) {
                // The failing row waits until one large copy is held before it throws, so its
                // Abort box comes while copies are under way.
                held.waitUntilHeld(1);
                throw AutomationError(ErrFileNotFound, QStringLiteral("File not found: ") + path);
            }
            // The small first row waits until the job has ended, or for a minute at most, so it is
            // still in hand when Cancel is clicked.
            if (c.stop == Stop::CancelOnASmallRow && path.endsWith(threeDocs[0].href))
                whenEnded.wait_for(std::chrono::minutes(1));
        });
        ScriptedModalDriver driver;
        if (c.stop == Stop::CancelInUtilAtRetry)
            driver.answerMessageBox(vbRetry, "File not found");
        // This box is the Abort for the failing row, or otherwise the Yes to the Cancel question.
        driver.answerMessageBox(c.stop == Stop::Abort ? vbAbort : vbYes);
        frmDownload dialog;
        fill(dialog, docs);
        // Cancel while a large copy is under way, during the first row or, for the util file,
        // after it; the held copies go on once the job no longer runs.
        const QString firstRowAtCancel =
            inUtil ? QStringLiteral("Downloaded") : QStringLiteral("In progress");
        bool asked = false;
        // Every 10 ms while the job pumps, the poll does one of two things. Once the job stops, it
        // releases the held copies and signals the end. Otherwise it clicks Cancel once, when the
        // first row shows the expected status and at least one copy is held.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&] {
            if (!dialog.jobRunning()) {
                held.release();
                tellEnded();
            } else if (c.stop != Stop::Abort && !asked && statuses(dialog)[0] == firstRowAtCancel &&
                       held.held() > 0) {
                asked = true;
                postClick(closeButton(dialog));
                // Right after the click, before the job's own loop looks again: a util copy
                // still running then would write on.
                if (inUtil)
                    QMetaObject::invokeMethod(
                        &dialog,
                        [&] {
                            if (dialog.jobRunning())
                                return;
                            held.release();
                            held.allowChunksAfterRelease(2, std::chrono::seconds(2));
                        },
                        Qt::QueuedConnection);
            }
        });
        poll->start(10);
        start(dialog);

        const QStringList got = statuses(dialog);
        ASSERT_EQ(got.size(), int(docs.size()));
        // Every row after the first must be back In queue, whatever it was doing.
        EXPECT_EQ(got.mid(1), QStringList(got.size() - 1, "In queue"));
        QStringList placed; // in m2
        if (c.stop == Stop::Abort) {
            EXPECT_TRUE(got[0].startsWith("File not found")) << got[0].toStdString();
        } else if (c.stop == Stop::CancelOnALargeRow) {
            EXPECT_EQ(got[0], "Downloaded");
            // With a large row in hand, that row is finished in full and is the only file in m2.
            EXPECT_EQ(QFileInfo(destination(large.arg(0))).size(), LargeFileBytes);
            placed = QStringList{"large-0.pdf"};
        } else {
            EXPECT_EQ(got[0], "Downloaded");
            EXPECT_EQ(readFile(destination(threeDocs[0].href)), "content of m1/eu/cover.pdf");
        }
        EXPECT_EQ(statusLine(dialog), c.statusLine);
        ASSERT_EQ(driver.messageBoxes().size(), c.stop == Stop::CancelInUtilAtRetry ? 2u : 1u);
        // At most the chunk one was writing when it was dropped: none behind the row in hand
        // runs to its end.
        EXPECT_LE(held.mostChunksAfterRelease(c.stop == Stop::CancelOnALargeRow ? large.arg(0)
                                                                                : QString()),
                  1);
        const auto entries = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        EXPECT_EQ(entries(destination("m2")), placed);
        EXPECT_EQ(entries(destination("util/dtd")), QStringList());
        // The index is written only in the util cases, where the documents were done before
        // Cancel.
        EXPECT_EQ(QFileInfo::exists(destination("0003/CTOCindex.xml")), inUtil);
    }
}

// No to the Cancel question lets the job go on: every row is copied and the index is written.
// While the job runs, the button reads &Cancel.
TEST_F(DownloadJob, CancelAnsweredNoGoesOn)
{
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, threeDocs);
    QString captionWhileRunning;
    driver.onPump([&] {
        closeButton(dialog)->click();
        captionWhileRunning = closeButton(dialog)->text();
    });
    driver.answerMessageBox(vbNo);
    start(dialog);
    EXPECT_EQ(captionWhileRunning, "&Cancel");
    EXPECT_EQ(statuses(dialog), (QStringList{"Downloaded", "Downloaded", "Downloaded"}));
    EXPECT_TRUE(QFileInfo::exists(destination("0003/CTOCindex.xml")));
}

// The dialog is shown through ShowModal under the driver, and Start is clicked inside its modal
// action. A pump during the job closes the window, and Yes answers the Cancel question. The window
// must still be open right after the close, then hidden once the job loop ends, with the dialog
// returning Rejected.
TEST_F(DownloadJob, ClosingWhileRunningWaitsForTheJobLoop)
{
    ScriptedModalDriver driver;
    auto* dialog = new frmDownload;
    fill(*dialog, threeDocs);
    bool stillOpenAfterClose = false;
    driver.onModal([&](QDialog& form) {
        // This pump action is queued from inside the modal action, so it runs at the job's first
        // pump after Start.
        driver.onPump([&] {
            form.close(); // the window's close box
            stillOpenAfterClose = form.isVisible();
        });
        driver.answerMessageBox(vbYes);
        form.findChild<QPushButton*>("cmStart")->click();
    });
    const int result = ShowModal(*dialog, nullptr);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_EQ(statuses(*dialog), (QStringList{"Downloaded", "In queue", "In queue"}));
    EXPECT_FALSE(dialog->isVisible());
    delete dialog;
}

// The source is the server's base URL with its slashes turned into backslashes. The fourth
// document does not exist, so its 404 becomes that row's error, and the overwrite prompt is
// answered Yes for form.pdf.
TEST_F(DownloadJob, WebSourceFetchesEachDocumentAndTreatsErrorStatusAsAnError)
{
    LocalHttpServer server(source());
    ASSERT_TRUE(server.isListening());
    writeFile(destination("m1/eu/form.pdf"), "old");
    ScriptedModalDriver driver;
    driver.onModal(press("cmYes"), "frmOverwrite");
    driver.answerMessageBox(vbIgnore);
    frmDownload dialog;
    std::vector<Doc> docs = threeDocs;
    docs.push_back({"8", "m5/absent.pdf", 50});
    QString base = server.baseUrl();
    // Forward slashes become backslashes here; the expected requests below show the job still
    // fetches proper URL paths.
    base.replace('/', '\\');
    fill(dialog, docs, base);
    start(dialog);

    const QStringList got = statuses(dialog);
    EXPECT_EQ(got.mid(0, 3), (QStringList{"Downloaded", "Downloaded", "Downloaded"}));
    EXPECT_TRUE(got[3].contains("404")) << got[3].toStdString();
    EXPECT_EQ(readFile(destination("m1/eu/form.pdf")), "content of m1/eu/form.pdf");
    EXPECT_FALSE(QFileInfo::exists(destination("m5/absent.pdf")));
    EXPECT_EQ(server.requests(),
              (QStringList{"/m1/eu/cover.pdf", "/m1/eu/form.pdf", "/m3/quality.pdf",
                           "/m5/absent.pdf", "/util/dtd/ich-ectd-3-2.dtd"}));
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_TRUE(
        driver.messageBoxes()[0].text.contains("Source: " + server.baseUrl() + "m5/absent.pdf"));
}

// The server stalls form.pdf after its head. Cancel, and then the close box, must each end the
// fetch long before it would end by itself, with no error box after the Cancel question.
TEST_F(DownloadJob, CancelAndTheCloseBoxEndAFetchThatStalls)
{
    LocalHttpServer server(source());
    server.setMisbehaviour("/m1/eu/form.pdf", LocalHttpServer::Misbehaviour::StallAfterHead);
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        QDir(destination()).removeRecursively();
        ScriptedModalDriver driver;
        driver.answerMessageBox(vbYes);
        frmDownload dialog;
        fill(dialog, threeDocs, server.baseUrl());
        QElapsedTimer clock;
        // Once this round has asked for the stalled document.
        const qsizetype asked = server.requests().count("/m1/eu/form.pdf");
        // The server's request log spans both rounds, so this round waits for a request beyond the
        // count taken just before.
        stopByTheUserWhen(
            dialog, closeBox, [&] { return server.requests().count("/m1/eu/form.pdf") > asked; },
            clock);
        start(dialog);
        // Far sooner than the stalled fetch would end by itself, after 60 s.
        EXPECT_LT(clock.elapsed(), 30000);
        const QStringList got = statuses(dialog);
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[0], "Downloaded");
        EXPECT_TRUE(got[1].contains("cancelled")) << got[1].toStdString();
        EXPECT_EQ(got[2], "In queue");
        ASSERT_EQ(driver.messageBoxes().size(), 1u); // the question, no error box
        EXPECT_EQ(driver.messageBoxes()[0].title, "Cancel job");
        EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/form.pdf")));
    }
}

// An endless body for form.pdf must be cut off with a text mentioning larger than expected, with
// nothing placed for it; the next row still copies.
TEST_F(DownloadJob, ABodyFarLargerThanTheModelSaysIsStopped)
{
    LocalHttpServer server(source());
    server.setMisbehaviour("/m1/eu/form.pdf", LocalHttpServer::Misbehaviour::EndlessBody);
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbIgnore);
    frmDownload dialog;
    fill(dialog, threeDocs, server.baseUrl());
    start(dialog);
    const QStringList got = statuses(dialog);
    ASSERT_EQ(got.size(), 3);
    EXPECT_TRUE(got[1].contains("larger than expected")) << got[1].toStdString();
    EXPECT_EQ(got[2], "Downloaded");
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(destination("m1/eu/form.pdf")));
}

// Before any job runs, clicking a row fills the target and destination boxes. The backslashed
// source is shown with forward slashes.
TEST_F(DownloadJob, SelectingARowShowsItsPathsUntilAJobHasRun)
{
    ScriptedModalDriver driver;
    frmDownload dialog;
    fill(dialog, threeDocs, "http:\\\\server\\sub");
    auto* list = dialog.findChild<QTreeWidget*>("theList");
    auto* target = dialog.findChild<QLineEdit*>("txtTarget");
    auto* destinationBox = dialog.findChild<QLineEdit*>("txtDestination");
    list->setCurrentItem(list->topLevelItem(2));
    // setCurrentItem does not emit itemClicked, so the signal is emitted by hand, as a mouse click
    // would emit it.
    emit list->itemClicked(list->topLevelItem(2), 0);

    // The boxes are seen in extended mode only.
    auto* info = dialog.findChild<QPushButton*>("cmInfo");
    EXPECT_EQ(info->text(), ">>");
    info->click();
    EXPECT_EQ(info->text(), "<<");
    EXPECT_EQ(target->text(), "http://server/sub/m3/quality.pdf");
    EXPECT_EQ(destinationBox->text(), destination("m3/quality.pdf"));

    list->setCurrentItem(list->topLevelItem(0));
    emit list->itemClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(target->text(), "http://server/sub/m1/eu/cover.pdf");
    info->click();
    EXPECT_EQ(info->text(), ">>");
}

// After a job that ran to its end, clicking the first row leaves the boxes on the last row's
// paths. After a cancelled job, the click shows the clicked row's paths again.
TEST_F(DownloadJob, AfterAJobRowsShowTheirPathsOnlyIfItWasCancelled)
{
    const struct {
        const char* name;
        bool cancel;
        const char* shownAfterClick; // relative to the source folder
    } cases[] = {{"ran to its end", false, "m3/quality.pdf"},
                 {"cancelled", true, "m1/eu/cover.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(destination()).removeRecursively();
        ScriptedModalDriver driver;
        frmDownload dialog;
        fill(dialog, threeDocs);
        dialog.findChild<QPushButton*>("cmInfo")->click();
        // Five empty pump actions come before the one that clicks Cancel, so the click happens at
        // the sixth pump, and Yes answers the question it raises.
        if (c.cancel) {
            // Cancelled while the last row is in hand: the job has shown every path.
            for (int pump = 0; pump < 5; ++pump)
                driver.onPump([] {});
            driver.onPump([&] { closeButton(dialog)->click(); });
            driver.answerMessageBox(vbYes);
        }
        start(dialog);
        EXPECT_EQ(dialog.jobRunning(), !c.cancel);
        auto* list = dialog.findChild<QTreeWidget*>("theList");
        list->setCurrentItem(list->topLevelItem(0));
        emit list->itemClicked(list->topLevelItem(0), 0);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("txtTarget")->text(), source(c.shownAfterClick));
    }
}

} // namespace
} // namespace rv::test

#include "DownloadJobTest.moc"
