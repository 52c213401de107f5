/*
 * Stands in for every modal step of a windowless run. The validate-all question is answered from
 * the constructor's flag, any other box gets its escape answer, forms are rejected, pickers return
 * empty text and no program starts. The constructor installs this driver and remembers the one in
 * force, and the destructor puts that one back, so nested drivers have to end in the reverse order
 * of their creation.
 */
#include "AnsweringModalDriver.h"

#include <QCoreApplication>
#include <QDialog>

namespace rv::app {

AnsweringModalDriver::AnsweringModalDriver(bool validateAll)
    : previous_(&modalDriver()), validateAll_(validateAll)
{
    setModalDriver(this);
}

AnsweringModalDriver::~AnsweringModalDriver()
{
    setModalDriver(previous_);
}

int AnsweringModalDriver::messageBox(const MessageBoxRequest& request)
{
    // Matched by its text alone: a box whose text contains the question gets Yes or No from
    // validateAll_, whatever its style.
    if (request.text.contains(QLatin1String("Would you like to validate all submissions?")))
        return validateAll_ ? vbYes : vbNo;
    // A box whose button part (style & 7) equals vbOKOnly is kept in notices_ for the caller to
    // print.
    if ((request.style & 7) == vbOKOnly)
        notices_ << request.text;
    return messageBoxEscapeResult(request.style);
}

int AnsweringModalDriver::showModal(QDialog&, QWidget*)
{
    return QDialog::Rejected;
}

QString AnsweringModalDriver::browseForFolder(const FolderPickerRequest&)
{
    return {};
}

QString AnsweringModalDriver::openFile(const OpenFileRequest&)
{
    return {};
}

void AnsweringModalDriver::pumpMessages()
{
    QCoreApplication::processEvents();
}

int AnsweringModalDriver::startProgram(const ProgramStart&)
{
    return -1;
}

} // namespace rv::app
