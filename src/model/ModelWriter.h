#pragma once

#include "ModelContent.h"
#include "platform/XmlDocument.h"

namespace rv::model {

// Writes the content read from the backbones as the submission model: every version under
// its module in "lifecycle", the current ones in the "snapshot" headings, each sequence's
// headings and versions in "revisions".
XmlDocument writeModel(const ModelContent& content);

} // namespace rv::model
