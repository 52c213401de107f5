/*
 * Checks the scripted driver that stands in for the real modal driver while it lives. Answers
 * queued with answerMessageBox, answerFolder, answerOpenFile, onModal and onPump are used in order
 * by MsgBox, BrowseForFolder, BrowseForFile, ShowModal and DoEvents, and each request is recorded
 * for later checks. A request without a matching answer raises a non-fatal test failure and gets
 * the cautious result, and a form left open by its action is rejected by a watchdog. Program
 * starts are recorded but never run, and answers still unused at destruction fail the test unless
 * they are allowed. Drivers nest, each putting back the one before it.
 */
#include "support/ScriptedModalDriver.h"

#include "platform/modal/QtModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace rv {
namespace {

// A small form with a name field and OK/Cancel, as the forms under test have.
class NameForm : public QDialog {
    Q_OBJECT
public:
    // The object name lets scripted actions and failure messages match the form as frmName. Wiring
    // the button box's accepted and rejected signals to the dialog means pressing OK ends it with
    // Accepted.
    NameForm()
    {
        setObjectName("frmName");
        setWindowTitle("Name");
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(field);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Public so that scripted actions can type into the field and press the buttons directly.
    QLineEdit* field;
    QDialogButtonBox* buttons;
};

TEST(ScriptedModalDriver, AnswersInOrderAndRecordsWhatWasShown)
{
    ScriptedModalDriver script;
    // Answers chain, and answers of each kind are used in the order they were given.
    script.answerMessageBox(vbYes).answerMessageBox(vbCancel).answerFolder("/data/sub");
    script.answerOpenFile("/data/sub/0000/index.xml");
    QWidget owner;

    // The arguments are text, style, title and owner. The later calls show that the title and
    // owner can be left out.
    EXPECT_EQ(MsgBox("Remove?", vbYesNo | vbQuestion, "Confirmation", &owner), vbYes);
    EXPECT_EQ(MsgBox("Go on?", vbYesNoCancel), vbCancel);
    EXPECT_EQ(BrowseForFolder(&owner, "Choose a folder"), "/data/sub");
    EXPECT_EQ(BrowseForFile({&owner, "/data", "eCTD backbones", "index.xml", {}}),
              "/data/sub/0000/index.xml");

    ASSERT_EQ(script.messageBoxes().size(), 2u);
    EXPECT_EQ(script.messageBoxes()[0].title, "Confirmation");
    EXPECT_EQ(script.messageBoxes()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(script.messageBoxes()[0].owner, &owner);
    // A box shown without a title is recorded with the driver's default title.
    EXPECT_EQ(script.messageBoxes()[1].title, "Varnolet");
    EXPECT_EQ(script.messageBoxTexts(), QStringList({"Remove?", "Go on?"}));
    ASSERT_EQ(script.folderRequests().size(), 1u);
    EXPECT_EQ(script.folderRequests()[0].title, "Choose a folder");
    // A folder request made with only an owner and a title is recorded with flags of 1.
    EXPECT_EQ(script.folderRequests()[0].flags, 1);
    ASSERT_EQ(script.openFileRequests().size(), 1u);
    EXPECT_EQ(script.openFileRequests()[0].filterPattern, "index.xml");
    EXPECT_EQ(script.openFileRequests()[0].initialFolder, "/data");
}

TEST(ScriptedModalDriver, UnexpectedWaitsFailAndGetTheSafeAnswer)
{
    // Each button set paired with the answer an unanswered box gets: Cancel where the set has it,
    // otherwise No or Abort, and OK for a box that has only OK.
    const std::pair<int, int> boxes[] = {
        {vbOKOnly, vbOK},          {vbOKCancel, vbCancel},       {vbAbortRetryIgnore, vbAbort},
        {vbYesNoCancel, vbCancel}, {vbYesNo | vbCritical, vbNo}, {vbRetryCancel, vbCancel},
    };
    ScriptedModalDriver script;
    for (const auto& [style, safe] : boxes) {
        int result = 0;
        // EXPECT_NONFATAL_FAILURE captures the failure the driver reports, so the test itself
        // passes. The message must quote both the box's text and its title.
        EXPECT_NONFATAL_FAILURE(result = MsgBox("Delete everything?", style, "Careful"),
                                "\"Delete everything?\" titled \"Careful\"");
        EXPECT_EQ(result, safe) << style;
    }
    // Seeded with a non-empty value, so the check proves that the unanswered picker returned an
    // empty string.
    QString folder = "x";
    EXPECT_NONFATAL_FAILURE(folder = BrowseForFolder(nullptr, "Pick"), "folder picker");
    EXPECT_EQ(folder, "");
    QString file = "x";
    // The failure names the filter as its description followed by its pattern in parentheses.
    EXPECT_NONFATAL_FAILURE(file = BrowseForFile({nullptr, "/d", "Logs", "*.log", {}}),
                            "Logs (*.log)");
    EXPECT_EQ(file, "");
    NameForm form;
    int result = -1;
    // An unscripted form fails with its object name in the message, is closed, and is reported as
    // Rejected.
    EXPECT_NONFATAL_FAILURE(result = ShowModal(form, nullptr), "frmName");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    // Unanswered boxes are still recorded, one per row of the table.
    EXPECT_EQ(script.messageBoxes().size(), std::size(boxes));
}

TEST(ScriptedModalDriver, AnswerForAnotherBoxFailsAndGetsTheSafeAnswer)
{
    ScriptedModalDriver script;
    // A text given with an answer must match the box. 'Error occured:' is still accepted for a box
    // whose text goes on after it.
    script.answerMessageBox(vbYes).answerMessageBox(vbYes, "Please confirm.");
    script.answerMessageBox(vbRetry, "Error occured:");
    int result = 0;
    // vbYes is not a button of vbOKCancel, so the answer is used up, the failure says so, and the
    // box gets Cancel.
    EXPECT_NONFATAL_FAILURE(result = MsgBox("Done.", vbOKCancel), "not a button");
    EXPECT_EQ(result, vbCancel);
    // The next answer expects other text, so it is also used up and this box gets No. The third
    // answer is then free for the box that follows.
    EXPECT_NONFATAL_FAILURE(result = MsgBox("Validate all?", vbYesNo),
                            "Expected a message box with \"Please confirm.\"");
    EXPECT_EQ(result, vbNo);
    EXPECT_EQ(MsgBox("Error occured:\r\nlocked", vbAbortRetryIgnore | vbCritical, "Error"),
              vbRetry);
}

TEST(ScriptedModalDriver, ModalActionRunsInsideTheShownForm)
{
    ScriptedModalDriver script;
    QWidget owner;
    NameForm form;
    // The action runs while the form is visible and is the active modal widget, so it can type and
    // click as a user would. The second argument names the form the action expects.
    script.onModal(
        [&](QDialog& shown) {
            EXPECT_EQ(&shown, &form);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &shown);
            form.field->setText("typed");
            form.buttons->button(QDialogButtonBox::Ok)->click();
        },
        "frmName");
    EXPECT_EQ(ShowModal(form, &owner), QDialog::Accepted);
    EXPECT_EQ(form.field->text(), "typed");
    ASSERT_EQ(script.modalForms().size(), 1u);
    // The recorded class name is the meta-object name, namespace included.
    EXPECT_EQ(script.modalForms()[0].className, "rv::NameForm");
    EXPECT_EQ(script.modalForms()[0].objectName, "frmName");
    EXPECT_EQ(script.modalForms()[0].windowTitle, "Name");
    EXPECT_EQ(script.modalForms()[0].owner, &owner);
}

TEST(ScriptedModalDriver, FormLeftOpenRunsUntilItClosesItself)
{
    ScriptedModalDriver script;
    NameForm form;
    // The form closes itself from its own loop, as a form driven by a timer does.
    script.onModal([&](QDialog&) { QTimer::singleShot(20, &form, &QDialog::accept); });
    // After the action returns, ShowModal keeps the form's loop running until the form closes
    // itself.
    EXPECT_EQ(ShowModal(form, nullptr), QDialog::Accepted);
}

TEST(ScriptedModalDriver, FormThatNeverClosesIsRejectedByTheWatchdog)
{
    ScriptedModalDriver script;
    // Shortens the watchdog to 50 ms. An action that never closes the form makes ShowModal report
    // that the form is still open and reject it.
    script.setWatchdog(std::chrono::milliseconds(50)).onModal([](QDialog&) {});
    NameForm form;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = ShowModal(form, nullptr), "still open");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ScriptedModalDriver, WrongFormIsRejectedWithoutRunningTheAction)
{
    ScriptedModalDriver script;
    bool ran = false;
    // The name is checked before the action runs, so a mismatch rejects the form and leaves the
    // action unrun.
    script.onModal([&](QDialog&) { ran = true; }, "frmFavorites");
    NameForm form;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = ShowModal(form, nullptr), "Expected modal form frmFavorites");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(ran);
}

TEST(ScriptedModalDriver, MessageBoxFromInsideAModalFormIsAnsweredInTurn)
{
    ScriptedModalDriver script;
    NameForm form;
    int answer = 0;
    script.onModal([&](QDialog& shown) {
        answer = MsgBox("Really?", vbYesNo);
        shown.reject();
    });
    // Queued after onModal, yet used by the box that the modal action opens, because answers of
    // each kind keep their own order.
    script.answerMessageBox(vbNo);
    EXPECT_EQ(ShowModal(form, nullptr), QDialog::Rejected);
    EXPECT_EQ(answer, vbNo);
}

TEST(ScriptedModalDriver, PumpActionsRunOnePerPumpInOrder)
{
    ScriptedModalDriver script;
    QStringList log;
    bool cancelled = false;
    // Each DoEvents call runs at most one queued pump action. The loop counts the pumps needed to
    // reach the cancelling action, capped at 10.
    script.onPump([&] { log << "first"; }).onPump([&] {
        log << "cancel";
        cancelled = true;
    });
    int steps = 0;
    while (!cancelled && steps < 10) {
        ++steps;
        DoEvents();
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(log, QStringList({"first", "cancel"}));
    DoEvents(); // no action left: just pumps
    // pumpCount also counts the pump that had no action left, which makes three.
    EXPECT_EQ(script.pumpCount(), 3);
}

TEST(ScriptedModalDriver, ProgramStartsAreRecordedNeverRun)
{
    ScriptedModalDriver script;
    // Queues one exit code for the next start that waits. A start that does not wait returns 0 and
    // leaves the code queued, and once the code is used, later waiting starts get 0.
    script.programExitCode(3);
    EXPECT_EQ(StartProgram("xdg-open", {"/tmp/validation.log"}), 0);
    EXPECT_EQ(StartProgram("/opt/lib/tarrowin", {"-x", "a b"}, true), 3);
    EXPECT_EQ(StartProgram("/opt/lib/tarrowin", {}, true), 0);
    ASSERT_EQ(script.programStarts().size(), 3u);
    EXPECT_EQ(script.programStarts()[0].program, "xdg-open");
    EXPECT_EQ(script.programStarts()[0].arguments, QStringList{"/tmp/validation.log"});
    EXPECT_FALSE(script.programStarts()[0].waitForExit);
    EXPECT_EQ(script.programStarts()[1].arguments, QStringList({"-x", "a b"}));
    EXPECT_TRUE(script.programStarts()[1].waitForExit);
}

// A watched start is told the queued exit status (0 when none is queued) at a later pump,
// as a real program's end comes from the event loop.
TEST(ScriptedModalDriver, WatchedProgramsAreToldTheirStatusAtALaterPump)
{
    ScriptedModalDriver script;
    script.programExitCode(3);
    QList<int> told;
    // Both callbacks run at the next pump in start order. Only the first gets the queued 3; the
    // second gets 0.
    EXPECT_EQ(StartWatchedProgram("xdg-open", {"a.rtf"}, [&](int status) { told << status; }), 0);
    EXPECT_EQ(StartWatchedProgram("xdg-open", {"b.rtf"}, [&](int status) { told << status; }), 0);
    EXPECT_TRUE(told.isEmpty());
    DoEvents();
    EXPECT_EQ(told, QList<int>({3, 0}));
    ASSERT_EQ(script.programStarts().size(), 2u);
    EXPECT_FALSE(script.programStarts()[0].waitForExit);
}

TEST(ScriptedModalDriver, InstallsItselfAndPutsThePreviousDriverBack)
{
    // With no scripted driver alive, modalDriver() is the real Qt driver.
    EXPECT_NE(dynamic_cast<QtModalDriver*>(&modalDriver()), nullptr);
    {
        ScriptedModalDriver outer;
        outer.answerMessageBox(vbOK);
        {
            ScriptedModalDriver inner;
            inner.answerMessageBox(vbRetry);
            // Creating a driver installs it at once. Its destructor puts back the one before it,
            // so drivers stack.
            EXPECT_EQ(&modalDriver(), &inner);
            EXPECT_EQ(MsgBox("inner", vbRetryCancel), vbRetry);
        }
        EXPECT_EQ(&modalDriver(), &outer);
        EXPECT_EQ(MsgBox("outer"), vbOK);
    }
    EXPECT_NE(dynamic_cast<QtModalDriver*>(&modalDriver()), nullptr);
}

TEST(ScriptedModalDriver, AnswersLeftOverFailTheTestUnlessAllowed)
{
    // The failure is raised when the driver is destroyed at the end of the block, and its message
    // counts each kind of unused answer.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedModalDriver script;
            script.answerMessageBox(vbOK).onPump([] {});
        },
        "never used: 1 message box, 0 folder, 0 open file, 0 modal form, 1 pump");
    ScriptedModalDriver lenient;
    // allowUnusedAnswers lets the queued folder answer go unused without failing the test.
    lenient.answerFolder("/x").allowUnusedAnswers();
}

} // namespace
} // namespace rv

#include "ScriptedModalDriverTest.moc"
