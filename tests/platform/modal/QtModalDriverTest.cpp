/*
 * Drives the real Qt modal driver from inside its own modal loops. Each test arms a WhenModal
 * poller before making a blocking call, and the poller inspects and closes the dialog that call
 * put up, so the call returns with the result under test. The message-box table checks that each
 * style gets the expected button set, default button, icon and result for a click, the Escape key
 * or the close box. The other tests cover plain message text, how ShowModal links a form to its
 * owner, the file picker's filter and mode, the event pump, and starting programs with or without
 * waiting.
 */
#include "platform/modal/QtModalDriver.h"
#include "platform/modal/ModalSeam.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rv {
namespace {

// Runs the action on the modal widget once it is up, from inside its own modal loop.
class WhenModal {
public:
    // Polls every 5 ms rather than waiting once, because the blocking call runs its own nested
    // event loop and the timer fires inside it. So the action runs while the dialog is up and
    // before the call returns. The poller must be made before the blocking call, and it must
    // outlive that call because the lambda captures this.
    explicit WhenModal(std::function<void(QWidget&)> action) : action_(std::move(action))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // The action runs only once a modal widget is both active and visible. Stopping the
            // timer first keeps it from running the action a second time, even while the action
            // itself sends events.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                poll_.stop();
                action_(*modal);
            }
        });
        poll_.start(5);
    }

private:
    std::function<void(QWidget&)> action_;
    // Owned by this object, so a WhenModal destroyed before it fires also stops polling.
    QTimer poll_;
};

// The three ways a test ends a message box: pressing one of its buttons, sending Escape, or
// closing the window as its title-bar box would.
enum class Close { Click, EscapeKey, CloseBox };

// One row of the message-box table: the style bits passed in, how the box is closed, the button to
// press (NoButton unless how is Click), the code messageBox must return, and the button the box
// must hold as its default.
struct BoxCase {
    int style;
    Close how;
    QMessageBox::StandardButton click; // with Close::Click
    int expected;
    QMessageBox::StandardButton expectedDefault;
};

TEST(QtModalDriver, MessageBoxesHaveTheOriginalButtonsDefaultsAndResults)
{
    using SB = QMessageBox;
    // Escape and the close box are mapped per button set. For example, vbOKOnly dismissed with
    // Escape returns vbOK, vbOKCancel closed by its box returns vbCancel, and vbAbortRetryIgnore
    // gives vbAbort either way. A default-button flag beyond the set's size, as vbDefaultButton3
    // on vbYesNo, leaves the first button as the default.
    const BoxCase cases[] = {
        {vbOKOnly, Close::Click, SB::Ok, vbOK, SB::Ok},
        {vbOKOnly, Close::EscapeKey, SB::NoButton, vbOK, SB::Ok},
        {vbOKCancel, Close::Click, SB::Ok, vbOK, SB::Ok},
        {vbOKCancel | vbDefaultButton2, Close::Click, SB::Cancel, vbCancel, SB::Cancel},
        {vbOKCancel, Close::CloseBox, SB::NoButton, vbCancel, SB::Ok},
        {vbAbortRetryIgnore, Close::Click, SB::Abort, vbAbort, SB::Abort},
        {vbAbortRetryIgnore | vbDefaultButton2, Close::Click, SB::Retry, vbRetry, SB::Retry},
        {vbAbortRetryIgnore | vbDefaultButton3, Close::Click, SB::Ignore, vbIgnore, SB::Ignore},
        {vbAbortRetryIgnore | vbDefaultButton3, Close::EscapeKey, SB::NoButton, vbAbort,
         SB::Ignore},
        {vbAbortRetryIgnore, Close::CloseBox, SB::NoButton, vbAbort, SB::Abort},
        {vbYesNoCancel, Close::Click, SB::Yes, vbYes, SB::Yes},
        {vbYesNoCancel | vbDefaultButton2, Close::Click, SB::No, vbNo, SB::No},
        {vbYesNoCancel | vbDefaultButton3, Close::EscapeKey, SB::NoButton, vbCancel, SB::Cancel},
        {vbYesNo, Close::Click, SB::Yes, vbYes, SB::Yes},
        {vbYesNo | vbDefaultButton2, Close::Click, SB::No, vbNo, SB::No},
        {vbYesNo | vbDefaultButton3, Close::EscapeKey, SB::NoButton, vbNo, SB::Yes},
        {vbYesNo, Close::CloseBox, SB::NoButton, vbNo, SB::Yes},
        {vbRetryCancel, Close::Click, SB::Retry, vbRetry, SB::Retry},
        {vbRetryCancel | vbDefaultButton2, Close::EscapeKey, SB::NoButton, vbCancel, SB::Cancel},
    };
    // Indexed by the style's low three bits (c.style & 7), so the driver must give each button-set
    // code the set at that position in this list.
    const QMessageBox::StandardButtons buttonSets[] = {SB::Ok,
                                                       SB::Ok | SB::Cancel,
                                                       SB::Abort | SB::Retry | SB::Ignore,
                                                       SB::Yes | SB::No | SB::Cancel,
                                                       SB::Yes | SB::No,
                                                       SB::Retry | SB::Cancel};
    // Indexed by iconBits / 16, so the driver must map 0, 16, 32, 48 and 64 in the style to these
    // icons in this order.
    const QMessageBox::Icon icons[] = {SB::NoIcon, SB::Critical, SB::Question, SB::Warning,
                                       SB::Information};

    // Every box must come back with this widget as its parent.
    QWidget owner;
    owner.show();
    QtModalDriver driver;
    int round = 0;
    for (const BoxCase& c : cases) {
        // Cycles the icon through all five entries, independent of the row. For example, round 7
        // gives 7 % 5 = 2, iconBits 32 and the Question icon.
        const int iconBits = (round++ % 5) * 16;
        const int style = c.style | iconBits;
        SCOPED_TRACE(style);
        // Set only once the poller has reached a QMessageBox, so the check after the call proves
        // the action ran for this row.
        QMessageBox* seen = nullptr;
        WhenModal act([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            seen = box;
            EXPECT_EQ(box->windowTitle(), "Title");
            EXPECT_EQ(box->text(), "Text");
            EXPECT_EQ(box->parentWidget(), &owner);
            EXPECT_EQ(box->icon(), icons[iconBits / 16]);
            // Rebuilds the shown set from each button's standard role, so an extra or missing
            // button changes the flags being compared.
            QMessageBox::StandardButtons shown;
            for (QAbstractButton* button : box->buttons())
                shown |= box->standardButton(button);
            EXPECT_EQ(shown, buttonSets[c.style & 7]);
            EXPECT_EQ(box->defaultButton(), box->button(c.expectedDefault));
            switch (c.how) {
            case Close::Click:
                box->button(c.click)->click();
                break;
            // Escape is sent straight to the box, so the box's own escape handling chooses the
            // result.
            case Close::EscapeKey: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
                break;
            }
            // close() takes the same path as the title-bar close box. Sets without Cancel still
            // expect a code, such as vbNo for vbYesNo.
            case Close::CloseBox:
                box->close();
                break;
            }
        });
        // The arguments are text, title, style and owner. The call blocks in the box's modal loop
        // until the poller closes it.
        EXPECT_EQ(driver.messageBox({"Text", "Title", style, &owner}), c.expected);
        EXPECT_NE(seen, nullptr);
    }
}

TEST(QtModalDriver, MessageTextIsPlainWithItsLineBreaks)
{
    QtModalDriver driver;
    WhenModal act([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        // The driver must turn CRLF into LF and show markup characters literally. As rich text,
        // '<leaf>' would be read as a tag and '&' as the start of an entity.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), "Error occured:\n<leaf> has no <title>\n\nSource: a & b");
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(driver.messageBox({"Error occured:\r\n<leaf> has no <title>\r\n\r\nSource: a & b",
                                 "Error", vbOKOnly, nullptr}),
              vbOK);
}

TEST(QtModalDriver, ShowModalKeepsTheFormAboveItsOwnerWithoutAdoptingIt)
{
    QWidget owner;
    owner.show();
    QDialog form;
    bool checked = false;
    // ShowModal must link the form's window to the owner only as its transient parent. The form's
    // QObject parent stays null while it is shown and afterwards, so the caller keeps ownership.
    WhenModal act([&](QWidget& modal) {
        EXPECT_EQ(&modal, &form);
        EXPECT_EQ(form.parentWidget(), nullptr);
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->transientParent(), owner.windowHandle());
        checked = true;
        // A result of 7 checks that ShowModal passes through any code, not only Accepted or
        // Rejected.
        form.done(7);
    });
    EXPECT_EQ(ShowModal(form, &owner), 7);
    EXPECT_TRUE(checked);
    EXPECT_EQ(form.parent(), nullptr);
}

TEST(QtModalDriver, OpenFileOffersOnlyExistingFilesOfTheFilter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile index(folder.filePath("index.xml"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();

    // Both paths run: choosing the file must return its path, and cancelling must return an empty
    // string.
    for (bool choose : {true, false}) {
        WhenModal act([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            // The description and the semicolon-separated patterns become one Qt name filter, with
            // the semicolons turned into spaces inside the parentheses.
            EXPECT_EQ(dialog->nameFilters(), QStringList{"eCTD backbones (index.xml *.xml)"});
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            // Compared as canonical paths, because the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                      QDir(folder.path()).canonicalPath());
            EXPECT_EQ(dialog->windowTitle(), "Pick");
            if (choose) {
                dialog->selectFile(folder.filePath("index.xml"));
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        // The fields are owner, initial folder, filter description, patterns and title.
        const QString chosen =
            BrowseForFile({nullptr, folder.path(), "eCTD backbones", "index.xml;*.xml", "Pick"});
        EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(),
                  choose ? QFileInfo(index).canonicalFilePath() : QString());
    }
}

TEST(QtModalDriver, PumpHandlesPendingEvents)
{
    bool handled = false;
    // singleShot(0) only queues the call, so handled becomes true only if DoEvents handles posted
    // events before it returns.
    QTimer::singleShot(0, [&] { handled = true; });
    DoEvents();
    EXPECT_TRUE(handled);
}

TEST(QtModalDriver, ProgramGetsItsArgumentsAsGivenAndReturnsItsExitCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A shell would split, expand or run these; the program must get them unchanged.
    const QString odd = dir.filePath(QStringLiteral("a b;touch $HOME|* `x`"));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    // The third argument asks the call to wait, so it returns the program's exit code, which is 0
    // for touch here.
    EXPECT_EQ(StartProgram(QStringLiteral("touch"), {odd, plain}, true), 0);
    // Exactly two files appear, so the odd name reached the program as one argument and was
    // neither split nor expanded.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QFileInfo(odd).fileName(), QStringLiteral("plain")}));

    // false exits with 1, which shows the code is passed through rather than reduced to success or
    // failure.
    EXPECT_EQ(StartProgram(QStringLiteral("false"), {}, true), 1);
}

TEST(QtModalDriver, ProgramThatCannotStartGivesMinusOne)
{
    // A path that cannot exist, so starting fails whether or not the call waits.
    const QString missing = QStringLiteral("/nonexistent/roradivod-no-such-program");
    EXPECT_EQ(StartProgram(missing, {"a b", "c"}, false), -1);
    EXPECT_EQ(StartProgram(missing, {}, true), -1);
    bool told = false;
    // A watched start that fails returns -1 at once and must never call its callback, even after
    // events are pumped.
    EXPECT_EQ(StartWatchedProgram(missing, {}, [&](int) { told = true; }), -1);
    DoEvents();
    EXPECT_FALSE(told);
}

// Not waited for: the call returns at once, and its exit status comes from the event loop.
TEST(QtModalDriver, WatchedProgramTellsItsExitStatusLater)
{
    // true and false exit with 0 and 1, so both statuses are seen through the callback.
    for (const auto& [program, status] : {std::pair{"true", 0}, std::pair{"false", 1}}) {
        SCOPED_TRACE(program);
        int told = -2;
        EXPECT_EQ(StartWatchedProgram(QString::fromLatin1(program), {},
                                      [&](int exitStatus) { told = exitStatus; }),
                  0);
        // Still the sentinel right after the call, which proves the callback is not run during the
        // start itself.
        EXPECT_EQ(told, -2);
        // Pumps events 50 ms at a time for up to a minute, because the exit is reported only from
        // the event loop. The deadline keeps a program that never ends from holding the test for
        // ever.
        QDeadlineTimer deadline(60000);
        while (told == -2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(told, status);
    }
}

} // namespace
} // namespace rv
