#pragma once

#include <QByteArray>
#include <QString>

namespace rv {

// Copies a file onto a target path without ever leaving a partial target: the data goes to
// a temporary file in the target's folder, which replaces the target only when the copy is
// complete. On failure the old target is untouched and the temporary file is removed, so a
// source equal to its target is never emptied. Raises AutomationError: 53 when the source
// is missing or not a file, 76 when the target folder is missing, 70 when the copy or the
// rename fails.
void copyFileReplacing(const QString& sourcePath, const QString& targetPath);

// True when the path names a regular file (or a link to one); one status query.
bool isRegularFile(const QString& path);

// Writes bytes as the whole content of a file the same way.
void writeFileReplacing(const QString& targetPath, const QByteArray& content);

} // namespace rv
