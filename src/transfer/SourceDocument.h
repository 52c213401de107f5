#pragma once

#include <QFile>
#include <QString>
#include <memory>

namespace rv {

class ConfinedFiles;

// Opens a document of a local source folder the way the validator reads one: only where it
// really lies inside the folder, only a regular file, and without waiting (a pipe or a
// device is refused at once). Raises AutomationError 53 ("File not found") for anything
// else, 70 when the file is there but cannot be read.
std::unique_ptr<QFile> openSourceDocument(const ConfinedFiles& folder, const QString& path);

} // namespace rv
