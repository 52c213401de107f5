#include "platform/modal/QtModalDriver.h"

#include "platform/automation/HandlerBoundary.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace rv {

namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

// The buttons of each button set in their order on the box, with the result each gives.
std::vector<Button> buttonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtModalDriver::messageBox(const MessageBoxRequest& request)
{
    // Texts are plain, whatever they hold ("<leaf>" in a validation message is no markup),
    // and keep the Windows line breaks they were written with.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(iconOf(request.style), request.title, text, QMessageBox::NoButton,
                    request.owner);
    box.setTextFormat(Qt::PlainText);
    const std::vector<Button> buttons = buttonsOf(request.style);
    std::vector<QPushButton*> added;
    const int escapeResult = messageBoxEscapeResult(request.style);
    for (const auto& [standard, result] : buttons) {
        added.push_back(box.addButton(standard));
        if (result == escapeResult)
            box.setEscapeButton(added.back());
    }
    const std::size_t defaultIndex = static_cast<std::size_t>((request.style >> 8) & 3);
    box.setDefaultButton(added[defaultIndex < added.size() ? defaultIndex : 0]);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [standard, result] : buttons) {
        if (standard == clicked)
            return result;
    }
    return escapeResult;
}

int QtModalDriver::showModal(QDialog& form, QWidget* owner)
{
    // The owner only keeps the form above it; who owns the form does not change.
    if (owner && !form.parentWidget()) {
        form.winId(); // makes the form's window, so it can be tied to the owner's
        if (QWindow* ownerWindow = owner->window()->windowHandle())
            form.windowHandle()->setTransientParent(ownerWindow);
    }
    form.setWindowModality(Qt::ApplicationModal);
    return form.exec();
}

QString QtModalDriver::browseForFolder(const FolderPickerRequest& request)
{
    return QFileDialog::getExistingDirectory(request.owner, request.title, QString(),
                                             QFileDialog::ShowDirsOnly);
}

QString QtModalDriver::openFile(const OpenFileRequest& request)
{
    QString filter;
    if (!request.filterPattern.isEmpty())
        filter = request.filterDescription + QStringLiteral(" (") +
                 QString(request.filterPattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                 QStringLiteral(")");
    // The static picker only lets an existing file be chosen.
    return QFileDialog::getOpenFileName(request.owner, request.title, request.initialFolder,
                                        filter);
}

void QtModalDriver::pumpMessages()
{
    QCoreApplication::processEvents();
}

int QtModalDriver::startProgram(const ProgramStart& start)
{
    if (!start.waitForExit && !start.onExit)
        return QProcess::startDetached(start.program, start.arguments) ? 0 : -1;
    if (!start.waitForExit) {
        // Left running when the program outlives the window: it owns nothing but itself.
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, onExit = start.onExit](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             runHandler(
                                 [&] { onExit(status == QProcess::NormalExit ? code : -1); });
                         });
        process->start(start.program, start.arguments);
        if (!process->waitForStarted()) {
            delete process;
            return -1;
        }
        return 0;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(start.program, start.arguments);
    if (!process.waitForStarted())
        return -1;
    // Windows keep being repainted and answered while the program runs; the timer only
    // makes sure the wait wakes up now and then.
    QTimer wakeUp;
    wakeUp.start(100);
    while (process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace rv
