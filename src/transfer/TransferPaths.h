#pragma once

#include "submission/DocumentPaths.h"

#include <QString>

namespace rv {

// True when the root is a base address the documents are fetched from.
bool isWebAddress(const QString& path);

// Why a download from the local source folder into the destination folder would write into
// the submission itself: the destination's real path equals, holds or lies inside the
// source's. Empty when it does not, and for a web source or a root not given.
QString destinationOverlap(const QString& source, const QString& destination);

} // namespace rv
