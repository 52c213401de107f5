// The validator control: its confirmation and result boxes, validating all sequences or
// one, opening the log, its stored settings and the submission picker.
#include "validation/Validator.h"
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "support/ScriptedModalDriver.h"
#include "support/StubProgram.h"
#include "validation/frmApplicationSelect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rv {
namespace {

// Builds the exact text of the first, Yes/No confirmation box; the sequence is the four-digit
// folder name of the backbone handed to Validate, and the log path is spliced in unchanged.
QString firstBoxText(const QString& log, const QString& sequence)
{
    return "Validation will run in the background.  You will receive a notification when "
           "validation is completed.\n\nThe log will be saved to: " +
           log +
           "\n\nWould you like to validate all submissions?\nPress Yes to validate all "
           "submissions.  Press No to validate only the " +
           sequence + " submission.";
}

// Builds the exact text of the closing box; ok chooses between the success wording and the
// warnings wording, and both end with the question that decides whether the log is opened.
QString endBoxText(bool ok, const QString& log)
{
    return (ok ? QStringLiteral("Validation completed successfully.")
               : QStringLiteral("Validation completed with warnings or errors.  Check log for "
                                "more information.")) +
           "\n\nThe log was saved to: " + log + "\n\nWould you like to view the log file now?";
}

// Keeps, in their original order, the log lines holding the text. Each kept line is trimmed at its
// ends only, so the spacing inside a line, tabs included, still has to match the expected strings.
QStringList linesContaining(const QStringList& lines, const QString& text)
{
    QStringList kept;
    for (const QString& line : lines)
        if (line.contains(text))
            kept << line.trimmed();
    return kept;
}

// The logger is built at the trace threshold so the ENTRY, EXIT and TRACE lines that the tests
// filter on reach the log file. The validator is pointed at that logger in the body, after both
// members exist.
struct ValidatorRun : PrivateLogger {
    ValidatorRun() : PrivateLogger(MessageHandler::SCORE_TRACE) { validator.setLogger(&logger); }
    Validator validator;
};

// Three sequences exist and the backbone is the highest one, so Yes on the first box should walk
// 0002, then 0001, then 0000, and Yes on the closing box should open the log.
TEST(Validator, YesValidatesEverySequenceDownToTheFirstAndOpensTheLog)
{
    SubmissionFixture fixture;
    for (const char* sequence : {"0000", "0001", "0002"})
        fixture.writeValidSequence(QLatin1String(sequence));
    ValidatorRun run;
    ScriptedModalDriver driver;
    // Answers are used in the order the boxes appear: the first goes to the validate-all question,
    // the second to the view-the-log question.
    driver.answerMessageBox(vbYes).answerMessageBox(vbYes);

    EXPECT_TRUE(run.validator.Validate(fixture.backbone(QStringLiteral("0002"))));

    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_EQ(driver.messageBoxes()[0].text, firstBoxText(run.logFile(), QStringLiteral("0002")));
    EXPECT_EQ(driver.messageBoxes()[1].text, endBoxText(true, run.logFile()));
    for (const MessageBoxRequest& box : driver.messageBoxes()) {
        EXPECT_EQ(box.style, vbYesNo);
        EXPECT_EQ(box.title, QStringLiteral("Varnolet"));
    }
    // Viewing the log starts xdg-open with the log path as its only argument, without waiting for
    // it to exit.
    ASSERT_EQ(driver.programStarts().size(), 1u);
    EXPECT_EQ(driver.programStarts()[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(driver.programStarts()[0].arguments, QStringList({run.logFile()}));
    EXPECT_FALSE(driver.programStarts()[0].waitForExit);

    const QStringList lines = logLines(run.logFile());
    // The Submission Number lines come out as 2, 1, 0, which shows the run counts down from the
    // given sequence to the first one.
    EXPECT_EQ(linesContaining(lines, QStringLiteral("Validator.Validate - ")),
              QStringList({"TRACE:   TRACE: Validator.Validate - Application Path = \"" +
                               fixture.application() + '"',
                           "TRACE:   TRACE: Validator.Validate - Submission Path = \"" +
                               fixture.sequenceFolder(QStringLiteral("0002")) + '"',
                           "TRACE:   TRACE: Validator.Validate - Submission Number = 2",
                           "TRACE:   TRACE: Validator.Validate - Submission Number = 1",
                           "TRACE:   TRACE: Validator.Validate - Submission Number = 0"}));
    // One ValidateSubmission exit per sequence, three in all.
    EXPECT_EQ(linesContaining(lines, QStringLiteral("EXIT: Validator.ValidateSubmission")).size(),
              3);
}

// Yes to viewing the log hands it to the desktop's opener; when that ends with an error
// status (no program for text files) or cannot run, a box says the log was not opened.
TEST(Validator, LogThatNothingCouldOpenIsSaid)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence(QStringLiteral("0000"));
    QTemporaryDir noPrograms;
    // Each case gives a label for the trace, a step that shapes the environment before the run,
    // and a phrase the failure box must contain.
    const struct {
        const char* opener;
        std::function<void()> place;
        QString said;
    } cases[] = {
        {"ends with status 3", [] {}, QStringLiteral("ended with status 3")},
        {"is not there", [&] { qputenv("PATH", noPrograms.path().toLocal8Bit()); },
         QStringLiteral("could not be run")},
    };
    // Every case gets its own stub opener, logger and driver, so one case leaves no boxes or log
    // lines in the next.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.opener);
        // The stub stands in for xdg-open and ends with status 3, the status the first case
        // expects to see reported.
        testing::StubProgram opener(QStringLiteral("xdg-open"), 3);
        // In the second case PATH is pointed at an empty temporary folder, so no xdg-open can be
        // found at all.
        each.place();
        ValidatorRun run;
        ScriptedModalDriver driver;
        // Programs really start here, so the log opener runs for real and its outcome only comes
        // back later.
        driver.startProgramsForReal()
            .answerMessageBox(vbNo)
            .answerMessageBox(vbYes, QStringLiteral("Would you like to view the log file now?"))
            .answerMessageBox(vbOK,
                              QStringLiteral("Nothing could open the log file: ") + run.logFile());
        EXPECT_TRUE(run.validator.Validate(fixture.backbone(QStringLiteral("0000"))));
        // The failure box only arrives once the started opener has finished, so events are pumped
        // in 50 ms slices for up to 60 s until a third box shows up.
        QDeadlineTimer deadline(60000);
        while (driver.messageBoxes().size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(driver.messageBoxes().size(), 3u);
        EXPECT_TRUE(driver.messageBoxes()[2].text.contains(each.said))
            << driver.messageBoxes()[2].text.toStdString();
        // The failure box has only an OK button and carries the exclamation icon.
        EXPECT_EQ(driver.messageBoxes()[2].style, vbOKOnly | vbExclamation);
    }
}

// No on the first box limits the run to sequence 0003, and No on the closing box means no program
// is started. Exactly one ENTRY line, naming that backbone, shows the single submission run.
TEST(Validator, NoValidatesOnlyTheGivenSequence)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence(QStringLiteral("0003"));
    ValidatorRun run;
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbNo).answerMessageBox(vbNo);

    EXPECT_TRUE(run.validator.Validate(fixture.backbone(QStringLiteral("0003"))));
    EXPECT_TRUE(driver.programStarts().empty());
    EXPECT_EQ(linesContaining(logLines(run.logFile()),
                              QStringLiteral("ENTRY: Validator.ValidateSubmission")),
              QStringList({"TRACE:   ENTRY: Validator.ValidateSubmission(\"" +
                           fixture.backbone(QStringLiteral("0003")) + "\")"}));
}

// Sequence 0001 is missing between two valid ones. The overall result is false and the closing box
// uses the warnings wording, yet 0000 is still validated after 0001 fails, as the True, False,
// True exit lines show.
TEST(Validator, MissingLowerSequenceFailsTheRunButEverySequenceRuns)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence(QStringLiteral("0000"));
    fixture.writeValidSequence(QStringLiteral("0002"));
    ValidatorRun run;
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbYes).answerMessageBox(vbNo);

    EXPECT_FALSE(run.validator.Validate(fixture.backbone(QStringLiteral("0002"))));
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_EQ(driver.messageBoxes()[1].text, endBoxText(false, run.logFile()));
    const QStringList lines = logLines(run.logFile());
    EXPECT_EQ(linesContaining(lines, QStringLiteral("does not exist.")),
              QStringList({"ERROR:   \t    \"app/0001/index.xml\" does not exist."}));
    EXPECT_EQ(linesContaining(lines, QStringLiteral("EXIT: Validator.ValidateSubmission")),
              QStringList({"TRACE:   EXIT: Validator.ValidateSubmission = True",
                           "TRACE:   EXIT: Validator.ValidateSubmission = False",
                           "TRACE:   EXIT: Validator.ValidateSubmission = True"}));
}

// The default sequence is 0000, so Yes to validating everything still finds nothing below it and
// validates just one submission.
TEST(Validator, YesOnTheFirstSequenceValidatesExactlyOne)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    ValidatorRun run;
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbYes).answerMessageBox(vbNo);

    EXPECT_TRUE(run.validator.Validate(fixture.backbone()));
    EXPECT_EQ(driver.messageBoxes()[0].text, firstBoxText(run.logFile(), QStringLiteral("0000")));
    EXPECT_EQ(linesContaining(logLines(run.logFile()), QStringLiteral("Submission Number")),
              QStringList({"TRACE:   TRACE: Validator.Validate - Submission Number = 0"}));
}

// At the usual threshold a clean run writes no line; the log offered for viewing must
// still be there to open.
TEST(Validator, CleanRunAtTheUsualThresholdStillLeavesALogToOpen)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    // At the warning threshold a clean run produces no lines, yet the log file must still exist,
    // be empty and be offered for opening.
    PrivateLogger logs(MessageHandler::SCORE_WARNING);
    logs.logger.SetLogFilePath(logs.logs.filePath(QStringLiteral("Logs")));
    Validator validator;
    validator.setLogger(&logs.logger);
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbNo).answerMessageBox(vbYes);

    EXPECT_TRUE(validator.Validate(fixture.backbone()));
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_EQ(driver.messageBoxes()[1].text, endBoxText(true, logs.logFile()));
    ASSERT_EQ(driver.programStarts().size(), 1u);
    EXPECT_TRUE(QFileInfo(logs.logFile()).isFile());
    EXPECT_TRUE(logLines(logs.logFile()).isEmpty());
}

// Every failure gives back an empty string and leaves one line in the log. A successful read logs
// nothing, so the log lines follow the order of the three failing calls.
TEST(Validator, GetFileContentReadsTheWholeFileAndLogsWhatItCannotRead)
{
    SubmissionFixture fixture;
    const QString text = fixture.write(QStringLiteral("0000"), QStringLiteral("a.txt"), "abc\r\n");
    const QString empty = fixture.write(QStringLiteral("0000"), QStringLiteral("b.txt"), "");
    const QString missing = fixture.sequenceFolder(QStringLiteral("0000")) + "/c.txt";
    // Sparse, one byte past what is ever read into memory.
    const QString huge = fixture.write(QStringLiteral("0000"), QStringLiteral("d.txt"), "");
    // Growing the empty file with truncate makes it sparse: (64 << 20) + 1 = 67108865 bytes, one
    // more than the 67108864 limit named in the error, without using that much disk.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), (qint64(64) << 20) + 1), 0);
    ValidatorRun run;
    // Called by name through dispatch, the method returns the bytes unchanged, CR LF included.
    EXPECT_EQ(callByName(&run.validator, QStringLiteral("GetFileContent"), {text}).toString(),
              QStringLiteral("abc\r\n"));
    EXPECT_EQ(run.validator.GetFileContent(empty), QString());
    EXPECT_EQ(run.validator.GetFileContent(missing), QString());
    EXPECT_EQ(run.validator.GetFileContent(huge), QString());
    EXPECT_EQ(logLines(run.logFile()), QStringList({"WARNING:     File [" + empty + "] is empty.",
                                                    "ERROR:       Unable to open " + missing + ".",
                                                    "ERROR:       Unable to open " + huge +
                                                        ": it holds more than 67108864 bytes."}));
}

// Each of these paths is refused: the parent folder is not exactly four digits (-001, 01, 00001),
// or there is no application folder above the sequence. Each one throws before any box is shown.
TEST(Validator, BackbonePathOutsideAFourDigitSequenceFolderIsRefused)
{
    SubmissionFixture fixture;
    ValidatorRun run;
    ScriptedModalDriver driver;
    for (const QString& index :
         {fixture.application() + "/-001/index.xml", fixture.application() + "/01/index.xml",
          fixture.application() + "/00001/index.xml", QStringLiteral("index.xml"),
          QStringLiteral("0000/index.xml")}) {
        try {
            run.validator.Validate(index);
            ADD_FAILURE() << "accepted " << index.toStdString();
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), ErrInvalidProcedureCall);
        }
    }
    EXPECT_TRUE(driver.messageBoxes().empty());
}

// A plain file sits where the log folder would be created, so the log cannot be written.
// Validation still succeeds, but the closing box becomes an OK-only notice with no view question,
// and nothing is started.
TEST(Validator, ResultBoxSaysWhenTheLogCouldNotBeWritten)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    ValidatorRun run;
    const QString blocker = run.logs.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    run.logger.SetLogFilePath(blocker + QStringLiteral("/logs"));
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbNo).answerMessageBox(vbOK);

    EXPECT_TRUE(run.validator.Validate(fixture.backbone()));
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_EQ(driver.messageBoxes()[1].text,
              "Validation completed successfully.\n\nThe log could not be written to: " +
                  run.logger.GetLogFile());
    EXPECT_EQ(driver.messageBoxes()[1].style, vbOKOnly);
    EXPECT_TRUE(driver.programStarts().empty());
}

// SubmissionFolder defaults to a Submissions folder in the library folder. A backbone path is
// reduced to the repository three levels above index.xml, and backslashes become forward slashes.
// A relative backbone with no repository above it throws.
TEST(Validator, SettingsAndFixedAnswers)
{
    Validator validator;
    EXPECT_EQ(validator.SubmissionFolder(), libraryFolder() + QStringLiteral("/Submissions"));
    validator.setSubmissionFolder(QStringLiteral("/data/repository/app/0003/index.xml"));
    EXPECT_EQ(validator.SubmissionFolder(), QStringLiteral("/data/repository"));
    validator.setSubmissionFolder(QStringLiteral("C:\\Submissions\\Repository"));
    EXPECT_EQ(validator.SubmissionFolder(), QStringLiteral("C:/Submissions/Repository"));
    EXPECT_THROW(validator.setSubmissionFolder(QStringLiteral("0000/index.XML")), AutomationError);

    EXPECT_FALSE(validator.AutoResolve());
    validator.setAutoResolve(true);
    EXPECT_TRUE(getByName(&validator, QStringLiteral("AutoResolve")).toBool());
    validator.setAutoResolve(false);
    EXPECT_FALSE(validator.AutoResolve());

    // The logger set through dispatch comes back as the same object when read through dispatch.
    MessageHandler pageLogger;
    callByName(&validator, QStringLiteral("setLogger"), {variantFromObject(&pageLogger)});
    EXPECT_EQ(objectFromVariant(callByName(&validator, QStringLiteral("getLogger"))), &pageLogger);

    // CheckState always answers Ok, DefaultRepository drops whatever is written to it, and
    // BrowseForBackbone returns an empty string.
    EXPECT_EQ(callByName(&validator, QStringLiteral("CheckState")).toString(),
              QStringLiteral("Ok"));
    setByName(&validator, QStringLiteral("DefaultRepository"), QStringLiteral("/x"));
    EXPECT_EQ(getByName(&validator, QStringLiteral("DefaultRepository")).toString(), QString());
    EXPECT_EQ(callByName(&validator, QStringLiteral("BrowseForBackbone"), {QStringLiteral("/x")})
                  .toString(),
              QString());
}

// Entries are separated by tildes, and the doubled and trailing tildes produce no extra rows.
// Fields split on ^ are shown joined by two spaces. Choosing row 1 returns that entry's first
// field.
TEST(Validator, GetApplicationShowsOneRowPerEntryAndReturnsTheChosenFirstField)
{
    Validator validator;
    ScriptedModalDriver driver;
    QStringList rows;
    driver.onModal(
        [&](QDialog& dialog) {
            auto& picker = dynamic_cast<frmApplicationSelect&>(dialog);
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("Browse for submission"));
            for (int i = 0; i < picker.theList->topLevelItemCount(); ++i)
                rows << picker.theList->topLevelItem(i)->text(0);
            picker.theList->topLevelItem(1)->setSelected(true);
            // OK is enabled before clicking because Qt ignores clicks on a disabled button.
            picker.cmOk->setEnabled(true);
            picker.cmOk->click();
        },
        QStringLiteral("frmApplicationSelect"));
    EXPECT_EQ(validator.GetApplication(QStringLiteral("app1^EU^MAA~~app2^US~")),
              QStringLiteral("app2"));
    EXPECT_EQ(rows, QStringList({"app1  EU  MAA", "app2  US"}));

    // Cancel returns an empty string even though a row is selected.
    driver.onModal([](QDialog& dialog) {
        auto& picker = dynamic_cast<frmApplicationSelect&>(dialog);
        picker.theList->topLevelItem(0)->setSelected(true);
        picker.cmCancel->click();
    });
    EXPECT_EQ(validator.GetApplication(QStringLiteral("app1^EU")), QString());
}

// OK with no selected row sends nothing and keeps the receiver attached. After one string is
// delivered the receiver is cleared, so the second OK sends nothing and the count stays at 1.
TEST(Validator, PickerSendsNothingWithoutASelectedRow)
{
    frmApplicationSelect picker;
    int received = 0;
    struct Counter : IStringReceiverDelegate {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool ReceiveString(const QString&) override
        {
            ++*count;
            return true;
        }
    } receiver(&received);
    picker.StringReceiver = &receiver;
    picker.cmOk_Click();
    EXPECT_EQ(received, 0);
    EXPECT_FALSE(picker.StringReceiver.isNull());

    picker.addEntry(QStringLiteral("a  b"), QStringLiteral("a"));
    picker.theList->topLevelItem(0)->setSelected(true);
    picker.cmOk_Click();
    picker.cmOk_Click();
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(picker.StringReceiver.isNull());
}

} // namespace
} // namespace rv
