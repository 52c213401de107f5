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
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("DocumentNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->hide();
    view_ = new DocumentView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(title_);
    layout->addWidget(note_);
    layout->addWidget(view_, 1);
    setFocusProxy(view_);
    title_->setText(tr("Open a document from the list on the left."));
}

DocumentPane::Outcome DocumentPane::showDocument(const QString& path, const QString& title)
{
    ++shown_;
    title_->setText(title.isEmpty() ? QFileInfo(path).fileName() : title);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        view_->clear();
        setNote(tr("The document is not on disk: %1").arg(shown));
        return Outcome::Missing;
    }
    if (DocumentView::canShow(path)) {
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

QString DocumentPane::note() const
{
    return note_->text();
}

void DocumentPane::setNote(const QString& text)
{
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

} // namespace rv::app
