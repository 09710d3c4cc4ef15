#pragma once
// TNumberVerbalizer: money amounts, counts and areas in Bulgarian words ("сто двадесет и
// пет лева и петдесет стотинки"), as document templates print them. TVerbalUnitInfo says
// how the whole and fractional parts are named; TCurrencyInfo carries the full and the
// abbreviated naming of a currency. All text is UTF-8.

#include "foundation/StringBuilder.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vendaria {

// Grammatical gender of a unit; it decides "един"/"една"/"едно" and "два"/"две".
enum TGender : int {
    gdMasculine = 0,
    gdFeminine = 1,
    gdNeuter = 2,
};

struct TVerbalUnitInfo {
    int decimals = 2;
    std::string wholeOne;  // name of one whole unit
    std::string wholeMany; // name of several whole units
    int wholeGender = gdMasculine;
    std::string fractionOne;
    std::string fractionMany;
    int fractionGender = gdMasculine;
};

struct TCurrencyInfo {
    std::string code;
    std::string name;
    int ordinal = 0;
    TVerbalUnitInfo full;
    TVerbalUnitInfo abbreviated;
};

extern const TCurrencyInfo CurrencyBGN;
extern const TCurrencyInfo CurrencyEUR;
extern const TCurrencyInfo CurrencyUSD;
// Square metres and square centimetres.
extern const TVerbalUnitInfo AreaUnitInfo;
// A bare number: two decimals, no unit names.
extern const TVerbalUnitInfo PlainNumberUnitInfo;

// Options of the verbalizer, combined with "|".
enum TVerbalizerOption : unsigned {
    voWholePart = 1,        // write the whole part
    voFractionPart = 2,     // write the fractional part
    voOmitZeroWhole = 4,    // no zero whole part when a non-zero fraction is written
    voOmitZeroFraction = 8, // no zero fraction after a written whole part
    voAll = 15,
};

namespace TNumberVerbalizer {

// Appends the words for a currency value (ten-thousandths) to the builder: an optional
// "минус ", then the value rounded half away from zero to the unit's decimals, as the whole
// part, " и " and the fraction, each followed by a space and its unit name.
// Throws ExArgumentNil when aBuilder is null.
void CurrencyToStringInPlace(TMrvStringBuilder* aBuilder, const TVerbalUnitInfo& aUnitInfo, unsigned aOptions,
                             std::int64_t aValue);
// The same words as a new text.
std::string CurrencyToString(const TVerbalUnitInfo& aUnitInfo, unsigned aOptions, std::int64_t aValue);
// An area (ten-thousandths of a square metre) with all options: "дванадесет кв.м. и петдесет кв.см.".
std::string AreaToString(std::int64_t aValue);

// Writes the group of one scale of aValue: 1 thousands, 2 millions, 3 billions, 4 trillions
// (so every 64-bit amount has words); 0 is the group below a thousand, in the masculine and
// without a scale word. aWrittenBefore says whether words precede it (then a conjunction may
// be needed). Returns whether it wrote anything. Throws ExArgumentOutOfRange for a scale
// order outside 0..4.
bool HandleThousandsAndAbove(TMrvStringBuilder& aBuilder, int aScaleOrder, bool aWrittenBefore,
                             std::uint64_t aValue);

// The word for 0..19 in the gender. Throws ExArgumentIndexOutOfBounds for another index and
// ExArgumentInvalid for another gender.
std::string_view ResolveSmallNumber(int aGender, int aIndex);

} // namespace TNumberVerbalizer
} // namespace vendaria
