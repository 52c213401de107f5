#pragma once

#include "ModelContent.h"
#include "platform/xml/XmlDocument.h"

namespace rv::model {

// Writes the content read from the backbones as the submission model: every version under
// its module in "lifecycle", the current ones in the "snapshot" headings, each sequence's
// headings and versions in "revisions".
struct WrittenModel {
    XmlDocument document;
    qsizetype currentDocuments = 0; // leaves in "snapshot"
    qsizetype sequences = 0;        // nodes in "revisions"
};
WrittenModel writeModel(const ModelContent& content);

} // namespace rv::model
