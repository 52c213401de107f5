#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace rv {

// A number typed as text, read the way the runtime's conversions read it: blanks around it
// are allowed, "." is the decimal point, an exponent is allowed. Empty, blank, infinite or
// malformed text is not a number.
std::optional<double> numericValue(const QString& text);

// The text as a 32-bit integer, a fraction rounded to the nearest integer with halves to
// even; none when it is not a number or is out of range.
std::optional<qint32> longValue(const QString& text);

} // namespace rv
