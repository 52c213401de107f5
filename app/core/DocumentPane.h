#pragma once

#include "DocumentCaption.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace rv {
class DocumentView;
}

namespace rv::app {

// The document area: which document is shown (title, sequence, lifecycle status and file),
// its view, and a line saying what happened when it could not be shown here.
class DocumentPane : public QWidget {
    Q_OBJECT
public:
    enum class Outcome { Shown, OpenedOutside, Missing, Unreadable };

    explicit DocumentPane(QWidget* parent = nullptr);

    // PDF and text files are shown here; any other existing file goes to the desktop's
    // default program, and the note says so when nothing could open it. Without a title
    // the file's name stands for it.
    Outcome showDocument(const QString& path, const DocumentCaption& caption = {});
    // Back to showing nothing, as before the first document.
    void clear();
    DocumentView* view() const { return view_; }
    QString title() const;
    // The file's place within the application folder, as shown under the title.
    QString location() const;
    QString note() const;
    void setNote(const QString& text);

private:
    QLabel* title_;
    QLabel* location_;
    QLabel* note_;
    DocumentView* view_;
    // Tells a late answer from the desktop's opener apart from the document shown now.
    quint64 shown_ = 0;
};

} // namespace rv::app
