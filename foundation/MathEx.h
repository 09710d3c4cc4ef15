#pragma once
// TMathEx: rounding of currency values. A currency value is a signed 64-bit count of
// ten-thousandths (1.2345 is 12345), the representation amounts have in the database layer.

#include <cstdint>

namespace vendaria::TMathEx {

// Rounding rules of RoundCurrency.
enum TRoundingMode : int {
    rmBankers = 0,      // to nearest, ties to even
    rmHalfAwayZero = 1, // to nearest, ties away from zero
};

// Rounds a currency value to aPrecision decimals (-14 to 4; -2 rounds to hundreds) and
// returns it in the same representation. Both rules work exactly in integers.
// Throws ExArgumentOutOfRange for a precision outside -14..4 ("APrecision"), a rule other
// than 0 or 1 ("AMode"), and a result that does not fit 64 bits ("AValue").
std::int64_t RoundCurrency(int aPrecision, int aMode, std::int64_t aValue);

} // namespace vendaria::TMathEx
