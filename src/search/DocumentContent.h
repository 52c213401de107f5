#pragma once

#include <QString>
#include <stop_token>

namespace rv {

// Whether the document named by href below root contains the phrase (given in lower case
// with single blanks): PDF and RTF files by their text, the type taken from the last three
// letters of href in any case; other types never. A document that cannot be read (missing,
// broken, not a regular file, or lying outside root) is no hit. Safe on any thread: every
// call opens its own copy of the document. Once stop is requested it stops reading and
// answers false.
bool DocumentFileContainsPhrase(const QString& root, const QString& href, const QString& phrase,
                                std::stop_token stop = {});

} // namespace rv
