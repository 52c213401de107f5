/*
 * Reads typed numbers with the C locale, so "." is the decimal point whatever the user's locale.
 * longValue builds on numericValue and adds rounding and a range check.
 */
#include "NumericText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace rv {

std::optional<double> numericValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> longValue(const QString& text)
{
    const std::optional<double> value = numericValue(text);
    if (!value)
        return std::nullopt;
    // Under the default rounding mode halves go to even: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(*value);
    // Checked before the cast, since converting an out-of-range double to an integer is undefined.
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

} // namespace rv
