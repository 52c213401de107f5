#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rv {

// The paragraphs of an RTF document as plain text: groups that hold no visible text
// (font and colour tables, pictures, headers and footers, "\*" destinations...) are left
// out, control words dropped, "\'hh" read in the document's code page ("\ansicpgN",
// Windows-1252 when not given) and "\uN" as Unicode. Never fails: malformed input gives
// what could be read.
QStringList rtfParagraphs(const QByteArray& rtf);

// Whether some paragraph of the RTF file, lower-cased, contains the phrase (given in lower
// case). An unreadable file raises AutomationError 53.
bool RtfContainsPhrase(const QString& path, const QString& phrase);

} // namespace rv
