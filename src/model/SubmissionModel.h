#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <QStringList>

namespace rv {

class MessageHandler;

// The submission model built from an application folder's backbones: root "mirv" with
// "lifecycle", "snapshot" and "revisions", ready for MirvBar::DataObject.
struct SubmissionModel {
    XmlDocument document; // empty when error is set
    QString error;        // why no model could be built; empty when it was
    QStringList problems; // what was logged as a warning while building (the model stands)
    // Counted as the model was written: the documents in its snapshot, its sequences.
    qsizetype currentDocuments = 0;
    qsizetype sequences = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads every sequence's "index.xml" (and "m1/eu/eu-regional.xml") in number order and
// builds the model. Problems with single documents are logged as warnings through log
// (which may be null) and listed; input that allows no model at all (no sequence, a
// sequence without "index.xml", a backbone that is not well-formed) gives an error.
SubmissionModel buildSubmissionModel(const QString& applicationFolder, MessageHandler* log);

} // namespace rv
