/*
 * Checks the rounding of currency amounts held as 64-bit integers in ten-thousandths of a unit.
 * Precision counts the decimals kept and may be negative, down to -14; mode 1 rounds halves away
 * from zero and mode 0 rounds them to the even neighbour. The tests cover ordinary amounts, both
 * ends of the integer range, and arguments that must be refused with an exception naming the
 * culprit.
 */
#include "foundation/MathEx.h"

#include "foundation/ArgumentExceptions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vendaria;

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max(); //  922337203685477.5807
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min(); // -922337203685477.5808
} // namespace

// The rounding step is 10 to the power of 4 minus the precision. At precision 2 it is 100, so
// 12450 is a tie: mode 1 gives 12500, mode 0 gives 12400. At precision -14 it is 10 to the 18th.
TEST(MathEx, RoundCurrency) {
    struct Case {
        int precision, mode;
        std::int64_t value, expected;
    } cases[] = {
        // Two decimals, half away from zero.
        {2, 1, 12449, 12400},
        {2, 1, 12450, 12500},
        {2, 1, -12450, -12500},
        {2, 1, -12449, -12400},
        {2, 1, 19950, 20000},
        {2, 1, -19999, -20000},
        {2, 1, -49, 0},
        // Two decimals, ties to even.
        {2, 0, 12450, 12400},
        {2, 0, 12550, 12600},
        {2, 0, -12450, -12400},
        {2, 0, -12550, -12600},
        {2, 0, 12451, 12500},
        {2, 0, 12449, 12400},
        {2, 0, 50, 0},
        {2, 0, 150, 200},
        // Other precisions.
        {4, 1, 12345, 12345},
        {4, 0, -12345, -12345},
        {3, 1, 12345, 12350},
        {3, 0, 12345, 12340},
        {0, 1, 25000, 30000},
        {0, 0, 25000, 20000},
        {0, 0, 35000, 40000},
        {-2, 1, 1234499999, 1234000000}, // 123449.9999 to hundreds
        {-2, 1, 1234500000, 1235000000},
        {-2, 0, 1234500000, 1234000000},
        {-2, 0, 1235500000, 1236000000},
        {-14, 1, 4500000000000000000, 5000000000000000000},
        {-14, 0, 4500000000000000000, 4000000000000000000},
        {-14, 1, -8500000000000000000, -9000000000000000000},
        // The ends of the 64-bit range, where the result still fits.
        {2, 1, kMax, 9223372036854775800},
        {2, 0, kMax, 9223372036854775800},
        {2, 1, kMin, -9223372036854775800},
        {2, 0, kMin, -9223372036854775800},
        {-3, 1, kMax, 9223372036850000000},
        {-14, 1, kMax, 9000000000000000000},
        {-14, 0, kMin, -9000000000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMathEx::RoundCurrency(c.precision, c.mode, c.value), c.expected)
            << c.precision << " " << c.mode << " " << c.value;
}

// At precision 3 the step is 10, and the last digit 7 of kMax rounds up to ...5810, which is past
// the limit ...5807. At precision 2 the same value rounds down to ...5800 and fits, which is why
// that case stands in the previous test.
TEST(MathEx, RoundingPastTheRangeIsRefusedNotWrapped) {
    struct Case {
        int precision, mode;
        std::int64_t value;
    } cases[] = {
        {3, 1, kMax}, {3, 0, kMax}, {1, 1, kMax}, {0, 1, kMax}, {-2, 1, kMax}, {3, 1, kMin}, {3, 0, kMin},
    };
    for (const auto& c : cases) {
        try {
            TMathEx::RoundCurrency(c.precision, c.mode, c.value);
            ADD_FAILURE() << c.precision << " " << c.mode << " " << c.value;
        } catch (const ExArgumentOutOfRange& e) {
            EXPECT_EQ(e.argumentName(), "AValue");
        }
    }
}

TEST(MathEx, RefusesBadPrecisionAndRule) {
    // -15 and 5 lie just outside the allowed ends. Mode and value are legal, so only the precision
    // can be blamed.
    for (int precision : {-15, 5, 100}) {
        try {
            TMathEx::RoundCurrency(precision, 1, 100);
            ADD_FAILURE() << precision;
        } catch (const ExArgumentOutOfRange& e) {
            EXPECT_STREQ(e.what(),
                         "ExArgumentOutOfRange thrown at TMathEx.RoundCurrency: Argument 'APrecision' is "
                         "out of range. Value must be between -14 and 4.");
        }
    }
    // The two neighbours of the valid modes 0 and 1.
    for (int mode : {-1, 2}) {
        try {
            TMathEx::RoundCurrency(2, mode, 100);
            ADD_FAILURE() << mode;
        } catch (const ExArgumentOutOfRange& e) {
            EXPECT_EQ(e.argumentName(), "AMode");
            EXPECT_EQ(e.info(0).operation, "RoundCurrency");
        }
    }
}
