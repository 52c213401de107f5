#pragma once

#include <QString>

namespace rv {
class XmlDocument;
}

namespace rv::app {

// What the pane says about the document it shows: which version of which document it is
// and where its file lies, since several versions can share a title.
struct DocumentCaption {
    QString title;
    QString sequence;     // the sequence that brought this version ("0000")
    QString status;       // its lifecycle status ("current", "replaced", …)
    QString relativePath; // its file within the application folder

    // "Clinical Overview — 0000 — replaced"; the parts that are known.
    QString heading() const;
};

// The caption of the document at path: its leaf in the model found by id, or by its file
// when no id is given; without a leaf, the title (or the file's name) and the path within
// the application folder.
DocumentCaption captionFor(const XmlDocument& model, const QString& applicationFolder,
                           const QString& path, const QString& title, const QString& id);

} // namespace rv::app
