#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

namespace rv {

// The automation currency type: a 64-bit integer counting ten-thousandths.
struct Currency {
    std::int64_t scaled = 0; // value * 10000

    // Values beyond the type's range raise the overflow error (6), as its arithmetic does.
    static Currency fromDouble(double value);
    static Currency fromUnits(std::int64_t units);
    double toDouble() const noexcept { return static_cast<double>(scaled) / 10000.0; }
    // Whole units, rounded half to even like the runtime's conversion.
    std::int64_t toUnits() const noexcept;
    // Plain decimal text without grouping: "1234", "12.5".
    QString toString() const;

    friend auto operator<=>(const Currency&, const Currency&) = default;
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
};

} // namespace rv

Q_DECLARE_METATYPE(rv::Currency)
