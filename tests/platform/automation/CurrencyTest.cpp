/*
 * Checks Currency, a signed 64-bit count of ten-thousandths. It covers conversion from double
 * rounded to four decimals, whole units rounded half to even, and text without trailing zeros. It
 * also checks that overflow raises error 6 described as "Overflow", and that values travel in a
 * QVariant and support comparison and arithmetic.
 */
#include "platform/automation/Currency.h"
#include "platform/automation/AutomationError.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace rv {
namespace {

TEST(Currency, RoundsToFourDecimalsAndWholeUnitsHalfToEven)
{
    // Each row gives a double, the scaled value fromDouble must produce, the result of toUnits and
    // the text of toString; for example 0.12345678 scales to 1234.5678 and rounds to 1235.
    const struct {
        double value;
        std::int64_t scaled;
        std::int64_t units;
        const char* text;
    } cases[] = {
        {0.0, 0, 0, "0"},
        {1234.0, 12340000, 1234, "1234"},
        {12.5, 125000, 12, "12.5"},
        {13.5, 135000, 14, "13.5"},
        {-2.5, -25000, -2, "-2.5"},
        {-3.5, -35000, -4, "-3.5"},
        {-0.25, -2500, 0, "-0.25"},
        {0.00004, 0, 0, "0"},
        {0.12345678, 1235, 0, "0.1235"},
        {1.23456, 12346, 1, "1.2346"},
        {2.6, 26000, 3, "2.6"},
        {-2.6, -26000, -3, "-2.6"},
        {0.0001, 1, 0, "0.0001"},
    };
    for (const auto& c : cases) {
        const Currency currency = Currency::fromDouble(c.value);
        EXPECT_EQ(currency.scaled, c.scaled) << c.value;
        // toUnits rounds halves to the even neighbour: 12.5 gives 12, 13.5 gives 14, -2.5 gives
        // -2, while 2.6 gives 3 as usual.
        EXPECT_EQ(currency.toUnits(), c.units) << c.value;
        EXPECT_EQ(currency.toString(), QString::fromLatin1(c.text)) << c.value;
        // A value already on the four-decimal grid must map back to itself, so repeated conversion
        // never drifts.
        EXPECT_DOUBLE_EQ(Currency::fromDouble(currency.toDouble()).toDouble(), currency.toDouble());
    }
    // The least int64 has no positive counterpart in int64, yet its text must still come out in
    // full.
    const Currency smallest{std::numeric_limits<std::int64_t>::min()};
    EXPECT_EQ(smallest.toString(), QStringLiteral("-922337203685477.5808"));
    // 1e15 scaled by 10000 is 1e19, above the int64 maximum of about 9.22e18, so fromDouble raises
    // 6; NaN raises the same.
    EXPECT_EQ(resumeNext([] { Currency::fromDouble(1e15); }).number, 6);
    EXPECT_EQ(resumeNext([] { Currency::fromDouble(std::nan("")); }).number, 6);
}

TEST(Currency, ArithmeticBeyondTheRangeRaisesOverflow)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    const Currency largest{most};
    const Currency smallest{least};
    const Currency tick{1};
    // Each lambda passes one end of the range by a single tick. fromUnits multiplies by 10000, so
    // most / 10000 + 1 units is just one unit too many.
    const std::function<Currency()> overflowing[] = {
        [&] { return largest + tick; },
        [&] { return smallest - tick; },
        [&] { return smallest + Currency{-1}; },
        [&] { return Currency{0} - smallest; },
        [&] { return Currency::fromUnits(most / 10000 + 1); },
        [&] { return Currency::fromUnits(least / 10000 - 1); },
    };
    for (std::size_t i = 0; i < std::size(overflowing); ++i) {
        const ErrorInfo error = resumeNext(overflowing[i]);
        EXPECT_EQ(error.number, 6) << "case " << i;
        EXPECT_EQ(error.description, QStringLiteral("Overflow")) << "case " << i;
    }
    // Right at the edges nothing overflows.
    EXPECT_EQ((largest - tick + tick), largest);
    EXPECT_EQ((smallest + tick - tick), smallest);
    // most / 10000 is the largest whole number of units that still fits once scaled.
    EXPECT_EQ(Currency::fromUnits(most / 10000).scaled, most / 10000 * 10000);
}

TEST(Currency, TravelsInAVariantAndConverts)
{
    const QVariant held = QVariant::fromValue(Currency::fromDouble(1234.5));
    EXPECT_EQ(held.value<Currency>(), Currency::fromDouble(1234.5));
    // Beyond holding the value, the variant converts to double and to the same text toString
    // gives.
    EXPECT_TRUE(held.canConvert<double>());
    EXPECT_DOUBLE_EQ(held.toDouble(), 1234.5);
    EXPECT_EQ(held.toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(QVariant::fromValue(Currency::fromUnits(3)), QVariant::fromValue(Currency{30000}));
    // One unit is scaled 10000, one tick less than 1.0001's 10001.
    EXPECT_LT(Currency::fromUnits(1), Currency::fromDouble(1.0001));
    EXPECT_EQ((Currency::fromUnits(2) - Currency::fromDouble(0.5)).toString(),
              QStringLiteral("1.5"));
}

} // namespace
} // namespace rv
