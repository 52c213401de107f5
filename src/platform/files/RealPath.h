#pragma once

#include <QString>

namespace rv {

// Where opening the path would really lead: symbolic links and ".." resolved in the order
// the system resolves them (a link to a folder before the ".." after it). When the whole path
// does not exist, its longest existing beginning is resolved and the rest is appended, cleaned
// as text. Empty only for an empty path.
QString realLocation(const QString& path);

// The path made absolute without cleaning it: "link/.." must stay for the system to resolve.
QString absoluteUncleaned(const QString& path);

// True when the real location lies inside the real folder (the folder itself excluded).
bool isInsideRealFolder(const QString& realPath, const QString& realFolder);

} // namespace rv
