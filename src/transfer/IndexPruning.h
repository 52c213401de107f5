#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <functional>
#include <optional>

namespace rv {

// Reduces a private copy of the submission model to the queued documents: leaves and
// records whose id is not queued (or that have no id) go, then empty "records", then
// headings left empty, level by level; the sequence nodes directly under "revisions" stay.
// Whitespace between elements does not count as content. Returns the copy's markup.
QString PruneDocument(XmlNode root, const std::function<bool(const QString& id)>& isQueued);

// The token of the sequence the index goes into: among "revisions/node" below root, the
// first with the greatest whole-number token (a 16-bit value, at least 0). Tokens that are
// not numbers are no candidates. Nothing when there is no candidate.
std::optional<QString> newestSequenceToken(const XmlNode& root);

// Writes the index as UTF-8 without a declaration, creating its folders; an existing file is
// replaced only once the new one is complete. Raises AutomationError on failure.
void writeIndexFile(const QString& path, const QString& xml);

} // namespace rv
