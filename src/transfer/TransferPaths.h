#pragma once

#include "shared/DocumentPaths.h"

#include <QString>

namespace rv {

// True when the root is a base address the documents are fetched from.
bool isWebAddress(const QString& path);

} // namespace rv
