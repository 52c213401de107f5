#include "TransferPaths.h"

namespace rv {

bool isWebAddress(const QString& path)
{
    return path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"));
}

} // namespace rv
