#include "HitWindow.h"

#include "DesktopOpen.h"
#include "DocumentPane.h"
#include "platform/automation/Environment.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/DocumentView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace rv::app {

HitWindow::HitWindow(QWidget* parent) : DocumentWindow(parent)
{
    setObjectName(QStringLiteral("HitWindow"));
}

bool HitWindow::openHit(const QString& path, const QString& phrase)
{
    // The list hands over "folder/href", which may still carry "\" from an href.
    const QString file = QDir::fromNativeSeparators(path);
    if (QFileInfo(file).isFile() && !DocumentView::canShow(file)) {
        // No window of ours to say it in later: the opener is waited for.
        openedOutside_ = true;
        if (const int status = openWithDesktopAndWait(file))
            MsgBox(desktopOpenFailure(file, status), vbOKOnly | vbExclamation, applicationTitle());
        return false;
    }
    const DocumentPane::Outcome outcome = pane()->showDocument(file);
    setWindowTitle(QFileInfo(file).fileName() + QStringLiteral(" - ") + applicationTitle());
    if (outcome != DocumentPane::Outcome::Shown) {
        MsgBox(pane()->note(), vbOKOnly | vbExclamation, applicationTitle());
        return false;
    }
    if (!phrase.trimmed().isEmpty()) {
        // Looked for while the window shows the document: a long report is not read through
        // before anything is shown.
        const QString title = windowTitle();
        connectHandler(pane()->view(), &DocumentView::phraseSearched, this, [=, this](int page) {
            firstHitPage_ = page;
            if (page < 0) {
                setWindowTitle(title + QStringLiteral(" (\"%1\" not found)").arg(phrase));
                pane()->setNote(
                    tr("\"%1\" does not occur in this document.").arg(phrase.trimmed()));
            }
        });
        pane()->view()->markPhrase(phrase);
    }
    return true;
}

} // namespace rv::app
