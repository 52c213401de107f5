/*
 * Wraps one DocumentPane in a top-level window that deletes itself on close and takes its title
 * from the document shown.
 */
#include "DocumentWindow.h"

#include "DocumentPane.h"
#include "platform/automation/Environment.h"
#include "platform/widgets/DocumentView.h"

#include <QVBoxLayout>

namespace rv::app {

DocumentWindow::DocumentWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    pane_ = new DocumentPane(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    // Sized for the parent's screen when there is a parent, else for the window's own screen.
    resize(DocumentView::sensibleWindowSize(parent ? parent->screen() : screen()));
}

void DocumentWindow::showDocument(const QString& path, const DocumentCaption& caption)
{
    pane_->showDocument(path, caption);
    // Read back from the pane, so it holds the full heading, or the file name when no title was
    // known.
    setWindowTitle(pane_->title() + QStringLiteral(" - ") + applicationTitle());
}

} // namespace rv::app
