#pragma once

#include <QString>

namespace rv {

class ValidationLog;

// Findings that several steps of a sequence's check write, worded once.

// The href (or layout name) reaches a file outside the application folder.
void logOutside(ValidationLog& log, const QString& href);
// The file cannot be opened; path is shown as handed in.
void logUnableToOpen(ValidationLog& log, const QString& path);
// The file holds no bytes.
void logEmptyFile(ValidationLog& log, const QString& path);

} // namespace rv
