#pragma once

#include <QString>
#include <optional>

namespace rv {

// The application folder for a path: the folder itself, the folder above a sequence
// folder (four digits holding "index.xml"), or the folder above the sequence of an
// "index.xml". Nothing when the path is neither an existing folder nor such a file.
std::optional<QString> applicationFolderFor(const QString& path);

} // namespace rv
