/*
 * Remembers the overwrite prompt's answer between calls: the prompt writes it through Answer, and
 * DoOverwrite reads it back once the modal prompt returns.
 */
#include "CallBackOverwrite.h"

#include "frmOverwrite.h"
#include "platform/modal/ModalSeam.h"

#include <QWidget>

namespace rv {

CallBackOverwrite::CallBackOverwrite(QObject* parent) : QObject(parent) {}

bool CallBackOverwrite::DoOverwrite(const QVariant& FileName, QObject* win32)
{
    if (answer_ == YES_TO_ALL)
        return true;
    if (answer_ == NO_TO_ALL)
        return false;

    // Only a "to all" answer outlives its prompt.
    answer_ = UNKNOWN;
    auto* owner = qobject_cast<QWidget*>(win32);
    frmOverwrite prompt(owner);
    DoEvents();
    prompt.setFileName(FileName.toString());
    prompt.setCallBack(this);
    ShowModal(prompt, owner);
    return answer_ == YES || answer_ == YES_TO_ALL;
}

void CallBackOverwrite::Answer(int value)
{
    switch (value) {
    case YES:
    case no:
    case YES_TO_ALL:
    case NO_TO_ALL:
        answer_ = static_cast<OVERWRITE_OPTIONS>(value);
        break;
    // Any other value is stored as UNKNOWN, so DoOverwrite returns false and the next call prompts
    // again.
    default:
        answer_ = UNKNOWN;
        break;
    }
}

} // namespace rv
