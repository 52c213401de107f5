#include "platform/automation/Currency.h"

#include "platform/automation/AutomationError.h"

#include <cmath>
#include <limits>

namespace rv {
namespace {

// Error 6 has no ErrorNumber entry, so it and its description are defined here.
constexpr int kOverflow = 6;
constexpr std::int64_t kScale = 10000;

// So that QVariant holds currencies and converts them like the runtime does.
[[maybe_unused]] const bool registered = [] {
    QMetaType::registerConverter<Currency, double>(
        [](const Currency& value) { return value.toDouble(); });
    QMetaType::registerConverter<Currency, QString>(
        [](const Currency& value) { return value.toString(); });
    return true;
}();

[[noreturn]] void overflow()
{
    throw AutomationError(kOverflow, QStringLiteral("Overflow"));
}

} // namespace

Currency operator+(Currency a, Currency b)
{
    Currency sum;
    // The builtin returns true when the true sum does not fit, leaving a wrapped value in sum;
    // overflow() throws before that value can escape.
    if (__builtin_add_overflow(a.scaled, b.scaled, &sum.scaled))
        overflow();
    return sum;
}

Currency operator-(Currency a, Currency b)
{
    Currency difference;
    if (__builtin_sub_overflow(a.scaled, b.scaled, &difference.scaled))
        overflow();
    return difference;
}

Currency Currency::fromUnits(std::int64_t units)
{
    Currency value;
    // 5 units become 50000; more than about 9.22e14 units overflows.
    if (__builtin_mul_overflow(units, kScale, &value.scaled))
        overflow();
    return value;
}

Currency Currency::fromDouble(double value)
{
    // Ten-thousandths, rounded half to even like the runtime's conversion.
    const double scaled = std::nearbyint(value * static_cast<double>(kScale));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // overflows.
    if (!(scaled > -limit && scaled < limit))
        overflow();
    return Currency{static_cast<std::int64_t>(scaled)};
}

std::int64_t Currency::toUnits() const noexcept
{
    // Division truncates toward zero. rest carries the dropped ten-thousandths: 25000 gives 2 with
    // rest 5000, and -15000 gives -1 with rest -5000.
    std::int64_t units = scaled / kScale;
    const std::int64_t rest = scaled % kScale; // same sign as scaled
    // |rest| is below 10000, so doubling it cannot overflow. A tie is twice == kScale: 25000 stays
    // 2 because 2 is even, 35000 becomes 4, and -15000 moves away from zero to -2.
    const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
    const std::int64_t away = rest < 0 ? -1 : 1;
    if (twice > kScale || (twice == kScale && units % 2 != 0))
        units += away;
    return units;
}

QString Currency::toString() const
{
    const bool negative = scaled < 0;
    // Unsigned, so the smallest value has a magnitude too.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(scaled)
                                             : static_cast<std::uint64_t>(scaled);
    QString text = QString::number(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        // The fraction is padded to four digits before trailing zeros are chopped: scaled 120050
        // gives whole part "12", fraction 50, "0050", then "005", and finally "12.005".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace rv
