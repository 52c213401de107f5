#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stop_token>

class QIODevice;

namespace rv {

// The paragraphs of an RTF document as plain text: groups that hold no visible text
// (font and colour tables, pictures, headers and footers, "\*" destinations...) are left
// out, control words dropped, "\'hh" read in the document's code page ("\ansicpgN",
// Windows-1252 when not given) and "\uN" as Unicode. Never fails: malformed input gives
// what could be read.
QStringList rtfParagraphs(const QByteArray& rtf);

// Whether some paragraph of the RTF read from the device, lower-cased, contains the phrase.
// Reads piece by piece, holding little more than a piece whatever the file's size, and no
// further than the phrase's first place. Once stop is requested it reads no further piece
// and answers false.
bool RtfContainsPhrase(QIODevice& rtf, const QString& phrase, std::stop_token stop = {});

} // namespace rv
