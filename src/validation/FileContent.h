#pragma once

#include <QString>

class QFile;

namespace rv {

class ValidationLog;

// The whole file as text, one character per byte in the local encoding; empty, with an ERROR
// or WARNING line, when it cannot be read, is too large, or is empty. FileName is shown as
// handed in.
QString readFileContent(ValidationLog& log, const QString& FileName);

// The same for a file already open for reading.
QString readOpenFileContent(ValidationLog& log, QFile& file, const QString& FileName);

} // namespace rv
