/*
 * Replaces the program's modal driver with scripted answers for a test's lifetime: the constructor
 * installs it and keeps the previous driver, which the destructor restores. Tests queue answers
 * with the chainable methods. Each message box, folder picker, open-file picker, modal form, pump
 * and program start records its request and takes the front of its own queue. A call with nothing
 * queued, or one that fails its expectation, adds a test failure and returns a fallback result
 * instead of blocking. Answers left over at destruction fail the test unless allowUnusedAnswers
 * was called.
 */
#include "support/ScriptedModalDriver.h"

#include "platform/modal/QtModalDriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <exception>

namespace rv {

namespace {

std::string describe(const MessageBoxRequest& request)
{
    return "message box \"" + request.text.toStdString() + "\" titled \"" +
           request.title.toStdString() + "\" (style " + std::to_string(request.style) + ")";
}

std::string describe(const QDialog& form)
{
    return std::string("form ") + form.metaObject()->className() + " \"" +
           form.objectName().toStdString() + "\" titled \"" + form.windowTitle().toStdString() +
           "\"";
}

// Matches by exact class name, by a namespaced class name such as "rv::Form" for "Form", or by
// object name.
bool isForm(const QDialog& form, const QString& expected)
{
    const QString className = QString::fromLatin1(form.metaObject()->className());
    return className == expected || className.endsWith(QStringLiteral("::") + expected) ||
           form.objectName() == expected;
}

} // namespace

ScriptedModalDriver::ScriptedModalDriver() : previous_(&modalDriver())
{
    setModalDriver(this);
}

ScriptedModalDriver::~ScriptedModalDriver()
{
    // The previous driver is back before any leftover answers are reported.
    setModalDriver(previous_);
    if (allowUnused_)
        return;
    // Every answer queue counts; a leftover entry in any of them fails the test.
    const std::size_t unused = messageBoxAnswers_.size() + folderAnswers_.size() +
                               openFileAnswers_.size() + modalSteps_.size() + pumpActions_.size() +
                               exitCodes_.size();
    if (unused > 0)
        ADD_FAILURE() << "Scripted answers never used: " << messageBoxAnswers_.size()
                      << " message box, " << folderAnswers_.size() << " folder, "
                      << openFileAnswers_.size() << " open file, " << modalSteps_.size()
                      << " modal form, " << pumpActions_.size() << " pump, " << exitCodes_.size()
                      << " exit code";
}

ScriptedModalDriver& ScriptedModalDriver::answerMessageBox(int result, const QString& expectedText)
{
    messageBoxAnswers_.push_back(BoxAnswer{result, expectedText});
    // Returning *this lets a test chain its whole script in one expression, as the other setters
    // do.
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::answerFolder(const QString& folder)
{
    folderAnswers_.push_back(folder);
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::answerOpenFile(const QString& path)
{
    openFileAnswers_.push_back(path);
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::onModal(FormAction action, const QString& expectedForm)
{
    modalSteps_.push_back(ModalStep{std::move(action), expectedForm});
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::onPump(std::function<void()> action)
{
    pumpActions_.push_back(std::move(action));
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::programExitCode(int code)
{
    exitCodes_.push_back(code);
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::allowUnusedAnswers()
{
    allowUnused_ = true;
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::startProgramsForReal()
{
    realPrograms_ = true;
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::setWatchdog(std::chrono::milliseconds limit)
{
    watchdog_ = limit;
    return *this;
}

QStringList ScriptedModalDriver::messageBoxTexts() const
{
    QStringList texts;
    for (const MessageBoxRequest& request : messageBoxes_)
        texts.append(request.text);
    return texts;
}

int ScriptedModalDriver::messageBox(const MessageBoxRequest& request)
{
    // Recorded before any check, so messageBoxTexts also lists unexpected boxes.
    messageBoxes_.push_back(request);
    if (messageBoxAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected " << describe(request);
        return messageBoxEscapeResult(request.style);
    }
    const BoxAnswer answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
    // The expected text is matched as a substring; an empty one accepts any box.
    if (!answer.expectedText.isEmpty() && !request.text.contains(answer.expectedText)) {
        ADD_FAILURE() << "Expected a message box with \"" << answer.expectedText.toStdString()
                      << "\", got " << describe(request);
        return messageBoxEscapeResult(request.style);
    }
    // A result that is no button of the box's style is refused instead of being returned to the
    // caller.
    if (!messageBoxHasResult(request.style, answer.result)) {
        ADD_FAILURE() << "Scripted answer " << answer.result << " is not a button of the "
                      << describe(request);
        return messageBoxEscapeResult(request.style);
    }
    return answer.result;
}

int ScriptedModalDriver::showModal(QDialog& form, QWidget* owner)
{
    modalForms_.push_back(ShownForm{QString::fromLatin1(form.metaObject()->className()),
                                    form.objectName(), form.windowTitle(), owner});
    if (modalSteps_.empty()) {
        ADD_FAILURE() << "Unexpected modal " << describe(form);
        // An unscripted form is rejected without being shown.
        return QDialog::Rejected;
    }
    ModalStep step = std::move(modalSteps_.front());
    modalSteps_.pop_front();
    if (!step.expectedForm.isEmpty() && !isForm(form, step.expectedForm)) {
        ADD_FAILURE() << "Expected modal form " << step.expectedForm.toStdString() << ", got "
                      << describe(form);
        return QDialog::Rejected;
    }

    // The guard turns null if the action deletes the form, so later steps do not touch a deleted
    // dialog.
    QPointer<QDialog> guard(&form);
    const std::string shown = describe(form);
    const std::chrono::milliseconds limit = watchdog_;
    // Both timers belong to this call, so neither can fire once it has returned.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The watchdog only rejects a form that is still visible, so one the action already closed
    // passes quietly.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!guard || !guard->isVisible())
            return;
        ADD_FAILURE() << "Modal " << shown << " still open " << limit.count()
                      << " ms after its scripted action";
        guard->reject();
    });
    // Stays false when exec returns before the starter fires, which the check after exec reports.
    bool acted = false;
    QTimer starter;
    starter.setSingleShot(true);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        acted = true;
        if (!guard)
            return;
        // Exceptions are caught inside the slot so none escapes through exec's event loop; the
        // form is rejected so that exec returns.
        try {
            step.action(*guard);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "Scripted action on " << shown << " threw: " << e.what();
            if (guard)
                guard->reject();
        } catch (...) {
            ADD_FAILURE() << "Scripted action on " << shown << " threw";
            if (guard)
                guard->reject();
        }
        // Started only when the action left the form open, giving it limit milliseconds to close.
        if (guard && guard->isVisible())
            watchdog.start(limit);
    });
    // With a delay of 0 the starter fires from inside exec's loop, once the form is open.
    starter.start(0);

    form.setWindowModality(Qt::ApplicationModal);
    const int result = form.exec();
    if (!acted)
        ADD_FAILURE() << "Modal " << shown << " closed before its scripted action ran";
    return result;
}

QString ScriptedModalDriver::browseForFolder(const FolderPickerRequest& request)
{
    folderRequests_.push_back(request);
    if (folderAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected folder picker titled \"" << request.title.toStdString()
                      << "\"";
        // An unscripted picker returns an empty path.
        return {};
    }
    const QString answer = folderAnswers_.front();
    folderAnswers_.pop_front();
    return answer;
}

QString ScriptedModalDriver::openFile(const OpenFileRequest& request)
{
    openFileRequests_.push_back(request);
    if (openFileAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected open-file picker for \""
                      << request.filterDescription.toStdString() << " ("
                      << request.filterPattern.toStdString() << ")\" in \""
                      << request.initialFolder.toStdString() << "\"";
        return {};
    }
    const QString answer = openFileAnswers_.front();
    openFileAnswers_.pop_front();
    return answer;
}

void ScriptedModalDriver::pumpMessages()
{
    ++pumpCount_;
    // At most one queued action runs per pump, before processEvents, so events it posts are
    // handled in the same pump.
    if (!pumpActions_.empty()) {
        const std::function<void()> action = std::move(pumpActions_.front());
        pumpActions_.pop_front();
        action();
    }
    QCoreApplication::processEvents();
}

int ScriptedModalDriver::startProgram(const ProgramStart& start)
{
    programStarts_.push_back(start);
    // Programs then start through QtModalDriver; the start is still recorded above.
    if (realPrograms_)
        return QtModalDriver().startProgram(start);
    if (start.onExit) {
        // Told later, from the event loop, as a real program's end is.
        const int code = exitCodes_.empty() ? 0 : exitCodes_.front();
        if (!exitCodes_.empty())
            exitCodes_.pop_front();
        QTimer::singleShot(0, qApp, [onExit = start.onExit, code] { onExit(code); });
        return 0;
    }
    // Without an onExit callback, a queued code is used only when the caller waits for the exit;
    // otherwise the queue is left as it is.
    if (!start.waitForExit || exitCodes_.empty())
        return 0;
    const int code = exitCodes_.front();
    exitCodes_.pop_front();
    return code;
}

} // namespace rv
