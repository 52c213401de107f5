#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rv {

// The paragraphs of an RTF document as plain text: groups that hold no visible text
// (font and colour tables, pictures, "\*" destinations...) are left out, control words
// dropped, "\'hh" read as Windows-1252 and "\uN" as Unicode. Never fails: malformed input
// gives what could be read.
QStringList rtfParagraphs(const QByteArray& rtf);

// Whether some paragraph of the RTF file, lower-cased, contains the phrase (given in lower
// case). An unreadable file raises AutomationError 53.
bool RtfContainsPhrase(const QString& path, const QString& phrase);

} // namespace rv
