/*
 * Spells amounts in Bulgarian words. CurrencyToStringInPlace() rounds the value, splits it into
 * whole and fraction and has writeInteger() spell each, going through the groups of three digits
 * from trillions down. The words are appended to one builder; a flag telling whether words already
 * stand before a group travels along, because the joining blank or " и " depends on it. Gender is
 * handed down too, since one and two change with the noun that follows.
 */
#include "foundation/NumberVerbalizer.h"

#include "foundation/ArgumentExceptions.h"
#include "foundation/MathEx.h"

#include <array>

namespace vendaria {

// The first name serves exactly one unit, the second the other counts; the gender beside them
// picks the numeral: "два лева" but "две стотинки".
const TCurrencyInfo CurrencyBGN{
    "BGN",
    "Български лев",
    0,
    {2, "лев", "лева", gdMasculine, "стотинка", "стотинки", gdFeminine},
    {2, "лв.", "лв.", gdMasculine, "ст-ка", "ст-ки", gdFeminine},
};
const TCurrencyInfo CurrencyEUR{
    "EUR",
    "Евро",
    1,
    {2, "евро", "евро", gdNeuter, "цент", "цента", gdMasculine},
    {2, "евро", "евро", gdNeuter, "цент", "цента", gdMasculine},
};
const TCurrencyInfo CurrencyUSD{
    "USD",
    "Долар",
    2,
    {2, "долар", "долара", gdMasculine, "цент", "цента", gdMasculine},
    {2, "долар", "долара", gdMasculine, "цент", "цента", gdMasculine},
};
const TVerbalUnitInfo AreaUnitInfo{2, "кв.м.", "кв.м.", gdMasculine, "кв.см.", "кв.см.", gdMasculine};
const TVerbalUnitInfo PlainNumberUnitInfo{2, "", "", gdMasculine, "", "", gdMasculine};

namespace TNumberVerbalizer {

namespace {

constexpr const char* kClass = "TNumberVerbalizer";

// Words 0..19 by gender (masculine, feminine, neuter); only 1 and 2 differ.
constexpr std::array<std::array<std::string_view, 3>, 20> kSmall = {{
    {"нула", "нула", "нула"},
    {"един", "една", "едно"},
    {"два", "две", "две"},
    {"три", "три", "три"},
    {"четири", "четири", "четири"},
    {"пет", "пет", "пет"},
    {"шест", "шест", "шест"},
    {"седем", "седем", "седем"},
    {"осем", "осем", "осем"},
    {"девет", "девет", "девет"},
    {"десет", "десет", "десет"},
    {"единадесет", "единадесет", "единадесет"},
    {"дванадесет", "дванадесет", "дванадесет"},
    {"тринадесет", "тринадесет", "тринадесет"},
    {"четиринадесет", "четиринадесет", "четиринадесет"},
    {"петнадесет", "петнадесет", "петнадесет"},
    {"шестнадесет", "шестнадесет", "шестнадесет"},
    {"седемнадесет", "седемнадесет", "седемнадесет"},
    {"осемнадесет", "осемнадесет", "осемнадесет"},
    {"деветнадесет", "деветнадесет", "деветнадесет"},
}};

// Scale words, one / many, by scale order 1..4.
constexpr std::array<std::string_view, 5> kScaleOne = {"", "хиляда", "милион", "милиард", "трилион"};
// Entry 0 is a filler, so the scale order is the index.
constexpr std::array<std::string_view, 5> kScaleMany = {"", "хиляди", "милиона", "милиарда", "трилиона"};

constexpr std::uint64_t pow1000(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 1000;
    return value;
}

// The part of n below a thousand; returns whether it wrote anything.
bool writeBelowThousand(TMrvStringBuilder& out, std::uint64_t n, int gender, bool writtenBefore) {
    // Splits the group: 125 gives hundreds 1 and tens 25, the last two digits together.
    const auto hundreds = static_cast<int>(n % 1000 / 100);
    const auto tens = static_cast<int>(n % 100);
    if (hundreds == 0 && tens == 0)
        return false;
    if (hundreds > 0) {
        // The conjunction goes before the hundreds only when nothing follows them: 1100 is "хиляда
        // и сто", but 1125 is "хиляда сто двадесет и пет".
        if (writtenBefore)
            out.Append(tens == 0 ? " и " : " ");
        if (hundreds == 1)
            out.Append("сто");
        else if (hundreds == 2)
            out.Append("двеста");
        else if (hundreds == 3)
            out.Append("триста");
        else
            out.Append(ResolveSmallNumber(gender, hundreds)).Append("стотин");
    }
    if (tens > 19) {
        // After hundreds, a tens word without units comes last and takes the conjunction: 120 is
        // "сто и двадесет", 125 is "сто двадесет и пет". Without hundreds it takes one either way:
        // 1025 is "хиляда и двадесет и пет".
        if (writtenBefore || hundreds > 0)
            out.Append(hundreds == 0 || tens % 10 == 0 ? " и " : " ");
        // The digit inside a tens word is masculine whatever the unit: "двадесет", also before
        // "една".
        out.Append(ResolveSmallNumber(gdMasculine, tens / 10)).Append("десет");
        if (tens % 10 > 0)
            out.Append(" и ").Append(ResolveSmallNumber(gender, tens % 10));
    } else if (tens > 0) {
        if (writtenBefore || hundreds > 0)
            out.Append(" и ");
        out.Append(ResolveSmallNumber(gender, tens));
    }
    return true;
}

void writeInteger(TMrvStringBuilder& out, std::uint64_t n, int gender) {
    bool written = false;
    // The call stands before "|| written" so that it runs for each scale; the other way round,
    // groups after the first written one would be skipped.
    for (int scale = 4; scale >= 1; --scale)
        written = HandleThousandsAndAbove(out, scale, written, n) || written;
    written = writeBelowThousand(out, n, gender, written) || written;
    // Zero groups write nothing, so a number that produced no words is zero and needs its own.
    if (!written)
        out.Append(ResolveSmallNumber(gender, 0));
}

} // namespace

std::string_view ResolveSmallNumber(int aGender, int aIndex) {
    if (aIndex < 0 || aIndex > 19)
        throw ExArgumentIndexOutOfBounds(kClass, "ResolveSmallNumber", "aIndex");
    if (aGender < gdMasculine || aGender > gdNeuter)
        throw ExArgumentInvalid(kClass, "ResolveSmallNumber", "aGender");
    // The view points into a static table, so it stays valid after the call.
    return kSmall[static_cast<std::size_t>(aIndex)][static_cast<std::size_t>(aGender)];
}

bool HandleThousandsAndAbove(TMrvStringBuilder& aBuilder, int aScaleOrder, bool aWrittenBefore,
                             std::uint64_t aValue) {
    if (aScaleOrder < 0 || aScaleOrder > 4)
        throw ExArgumentOutOfRange(kClass, "HandleThousandsAndAbove", "aScaleOrder",
                                   "Value must be between 0 and 4.");
    if (aScaleOrder == 0)
        return writeBelowThousand(aBuilder, aValue, gdMasculine, aWrittenBefore);
    // Cuts out three digits: for 2345678 and order 1, the remainder by 1000000 is 345678, and
    // dividing by 1000 leaves 345.
    const std::uint64_t group = aValue % pow1000(aScaleOrder + 1) / pow1000(aScaleOrder);
    const auto scale = static_cast<std::size_t>(aScaleOrder);
    if (group == 0)
        return false;
    // "хиляда" stands without a numeral, the larger scales with one: "един милион".
    if (group == 1) {
        if (aScaleOrder == 1) {
            if (aWrittenBefore)
                aBuilder.Append(" и ");
            aBuilder.Append(kScaleOne[scale]);
        } else {
            writeBelowThousand(aBuilder, 1, gdMasculine, aWrittenBefore);
            aBuilder.Append(" ").Append(kScaleOne[scale]);
        }
        return true;
    }
    // Thousands are feminine, the larger scales masculine: "две хиляди", "два милиона".
    writeBelowThousand(aBuilder, group, aScaleOrder == 1 ? gdFeminine : gdMasculine, aWrittenBefore);
    aBuilder.Append(" ").Append(kScaleMany[scale]);
    return true;
}

void CurrencyToStringInPlace(TMrvStringBuilder* aBuilder, const TVerbalUnitInfo& aUnitInfo, unsigned aOptions,
                             std::int64_t aValue) {
    if (!aBuilder)
        throw ExArgumentNil(kClass, "CurrencyToStringInPlace", "aBuilder");
    TMrvStringBuilder& out = *aBuilder;
    if (aValue < 0)
        out.Append("минус ");
    // With two decimals 12350 becomes 12400, so whole is 1, step 100 and fraction 24: "един лев и
    // двадесет и четири стотинки".
    const std::int64_t rounded = TMathEx::RoundCurrency(aUnitInfo.decimals, TMathEx::rmHalfAwayZero, aValue);
    // Unsigned negation keeps the most negative value whole.
    const std::uint64_t magnitude =
        rounded < 0 ? 0 - static_cast<std::uint64_t>(rounded) : static_cast<std::uint64_t>(rounded);
    const std::uint64_t whole = magnitude / 10000;
    std::uint64_t fraction = 0;
    if (aUnitInfo.decimals > 0) {
        std::uint64_t step = 1; // one unit of the last decimal, in ten-thousandths
        for (int i = aUnitInfo.decimals; i < 4; ++i)
            step *= 10;
        fraction = magnitude % 10000 / step;
    }
    // Only exactly 1 takes the singular; 21 is written with wholeMany.
    const std::string& wholeName = whole == 1 ? aUnitInfo.wholeOne : aUnitInfo.wholeMany;
    const std::string& fractionName = fraction == 1 ? aUnitInfo.fractionOne : aUnitInfo.fractionMany;

    // A zero whole part is dropped only if a non-zero fraction will be written: with voAll, 0.50
    // gives "петдесет стотинки", while 0 still gives "нула лева".
    const bool skipWhole =
        (aOptions & voOmitZeroWhole) && whole == 0 && fraction > 0 && (aOptions & voFractionPart);
    bool wholeWritten = false;
    if ((aOptions & voWholePart) && !skipWhole) {
        writeInteger(out, whole, aUnitInfo.wholeGender);
        out.Append(" ").Append(wholeName);
        wholeWritten = true;
    }
    // The zero fraction is dropped only after a written whole part; with voWholePart unset, zero
    // still gives "нула стотинки".
    const bool skipFraction = (aOptions & voOmitZeroFraction) && fraction == 0 && wholeWritten;
    if ((aOptions & voFractionPart) && !skipFraction) {
        if (wholeWritten)
            out.Append(" и ");
        writeInteger(out, fraction, aUnitInfo.fractionGender);
        out.Append(" ").Append(fractionName);
    }
}

std::string CurrencyToString(const TVerbalUnitInfo& aUnitInfo, unsigned aOptions, std::int64_t aValue) {
    TMrvStringBuilder builder;
    CurrencyToStringInPlace(&builder, aUnitInfo, aOptions, aValue);
    return builder.ToString();
}

std::string AreaToString(std::int64_t aValue) {
    return CurrencyToString(AreaUnitInfo, voAll, aValue);
}

} // namespace TNumberVerbalizer
} // namespace vendaria
