/*
 * Rounds a count of ten-thousandths by integer division: the quotient is the truncated number of
 * steps, the remainder decides whether to go one step further from zero, and scaleBack()
 * multiplies the steps out again.
 */
#include "foundation/MathEx.h"

#include "foundation/ArgumentExceptions.h"

#include <limits>

namespace vendaria::TMathEx {

namespace {

constexpr const char* kClass = "TMathEx";

constexpr std::int64_t pow10(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// steps · divisor, or ExArgumentOutOfRange when that leaves the 64-bit range.
std::int64_t scaleBack(std::int64_t steps, std::int64_t divisor) {
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    // Compared by division because the product itself could overflow.
    if (steps > hi / divisor || steps < lo / divisor)
        throw ExArgumentOutOfRange(kClass, "RoundCurrency", "AValue",
                                   "The rounded value does not fit the currency range.");
    return steps * divisor;
}

} // namespace

std::int64_t RoundCurrency(int aPrecision, int aMode, std::int64_t aValue) {
    if (aPrecision < -14 || aPrecision > 4)
        throw ExArgumentOutOfRange(kClass, "RoundCurrency", "APrecision", "Value must be between -14 and 4.");
    // Values are stored to four decimals, so nothing is left to round. Going on with a divisor of
    // 1 would also make divisor / 10 zero, and the half-away rule divides by it.
    if (aPrecision == 4)
        return aValue;
    const std::int64_t divisor = pow10(4 - aPrecision); // 10 .. 10^18
    const std::int64_t quotient = aValue / divisor;     // truncates toward zero
    const std::int64_t remainder = aValue - quotient * divisor;
    const int sign = aValue < 0 ? -1 : 1;
    switch (aMode) {
    case rmBankers: {
        // |remainder| < divisor <= 10^18, so twice it still fits.
        const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
        // To 2 decimals the divisor is 100 and a remainder of 50 is a tie: 12350 has the odd
        // quotient 123 and goes to 12400, 12250 has 122 and goes to 12200.
        const bool away = twice > divisor || (twice == divisor && quotient % 2 != 0);
        return scaleBack(quotient + (away ? sign : 0), divisor);
    }
    case rmHalfAwayZero: {
        // The first dropped digit alone decides: to 2 decimals -12350 has remainder -50, digit -5
        // and carry -1, giving -12400.
        const std::int64_t digit = remainder / (divisor / 10); // -9..9, the sign of the value
        const std::int64_t carry = (2 * digit) / 10;           // 1 for 5..9, -1 for -5..-9
        return scaleBack(quotient + carry, divisor);
    }
    default:
        throw ExArgumentOutOfRange(kClass, "RoundCurrency", "AMode");
    }
}

} // namespace vendaria::TMathEx
