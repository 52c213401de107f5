/*
 * Shows one document in a pane: a bold heading, a line with the relative path and a note line, all
 * above a DocumentView. showDocument picks a route by file: missing, shown in the view,
 * unreadable, or handed to the desktop's opener, whose late failure is written into the note. Each
 * clear or show bumps shown_, and the opener's callback compares against it. A failure that
 * arrives after another document was shown therefore leaves that document's note alone, and a
 * QPointer covers the pane being gone.
 */
#include "DocumentPane.h"

#include "DesktopOpen.h"
#include "platform/widgets/DocumentView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace rv::app {

DocumentPane::DocumentPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentPane"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("DocumentTitle"));
    // Plain text, so a title or path holding markup is shown as typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    location_ = new QLabel(this);
    location_->setObjectName(QStringLiteral("DocumentLocation"));
    location_->setTextFormat(Qt::PlainText);
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut at the pane's edge (the tool tip holds it whole) rather than
    // widening the pane.
    location_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("DocumentNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    view_ = new DocumentView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(title_);
    layout->addWidget(location_);
    layout->addWidget(note_);
    layout->addWidget(view_, 1);
    // Focus given to the pane goes on to the view.
    setFocusProxy(view_);
    // Starts in the empty state, which also bumps shown_.
    clear();
}

void DocumentPane::clear()
{
    // From here on, any pending answer from the opener for the previous document is ignored.
    ++shown_;
    view_->clear();
    title_->setText(tr("Open a document from the list on the left."));
    location_->clear();
    location_->setToolTip(QString());
    location_->hide();
    setNote({});
}

DocumentPane::Outcome DocumentPane::showDocument(const QString& path,
                                                 const DocumentCaption& caption)
{
    ++shown_;
    DocumentCaption shownCaption = caption;
    // A default caption has no title, so the file name stands in here.
    if (shownCaption.title.isEmpty())
        shownCaption.title = QFileInfo(path).fileName();
    title_->setText(shownCaption.heading());
    location_->setText(shownCaption.relativePath);
    location_->setToolTip(shownCaption.relativePath);
    location_->setVisible(!shownCaption.relativePath.isEmpty());
    const QString shown = QDir::toNativeSeparators(path);
    // Checked before canShow, so a missing file is reported as missing and never handed to the
    // opener; a folder counts as missing too.
    if (!QFileInfo(path).isFile()) {
        view_->clear();
        setNote(tr("The document is not on disk: %1").arg(shown));
        return Outcome::Missing;
    }
    if (DocumentView::canShow(path)) {
        // On success the note is emptied. On failure the heading set above still names the file.
        if (view_->open(path)) {
            setNote({});
            return Outcome::Shown;
        }
        setNote(tr("The document cannot be read: %1").arg(shown));
        return Outcome::Unreadable;
    }
    view_->clear();
    setNote(tr("Handed to the desktop's program for this kind of file: %1").arg(shown));
    const QPointer<DocumentPane> pane(this);
    // Captured by value; the callback compares it with shown_ when it finally runs.
    const quint64 request = shown_;
    if (!openWithDesktop(path, [pane, request, path](int status) {
            if (pane && pane->shown_ == request)
                pane->setNote(desktopOpenFailure(path, status));
        }))
        setNote(desktopOpenFailure(path, -1));
    return Outcome::OpenedOutside;
}

QString DocumentPane::title() const
{
    return title_->text();
}

QString DocumentPane::location() const
{
    return location_->text();
}

QString DocumentPane::note() const
{
    return note_->text();
}

void DocumentPane::setNote(const QString& text)
{
    note_->setText(text);
    // An empty note hides the line, so it takes no space.
    note_->setVisible(!text.isEmpty());
}

} // namespace rv::app
