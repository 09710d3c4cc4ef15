/*
 * Checks how amounts are spelled out in Bulgarian words, for money, areas and bare counts. Amounts
 * are integers in ten-thousandths of a unit, and a unit description supplies the names and
 * grammatical gender for the whole and fraction parts. The first tests go through the complete
 * conversion and its option flags; the later ones call the helpers for one group of three digits
 * and for the numbers below twenty. Expected texts are compared exactly, including spaces, because
 * callers may append the words to text already in a builder.
 */
#include "foundation/NumberVerbalizer.h"

#include "foundation/ArgumentExceptions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vendaria;
using namespace vendaria::TNumberVerbalizer;

namespace {
// Ten-thousandths of a whole unit.
constexpr std::int64_t units(double value) {
    // The cast cuts towards zero, so half a step is added in the direction of the sign first;
    // otherwise a product that lands just under a whole number, as can happen with 2.01, would
    // lose one ten-thousandth.
    return static_cast<std::int64_t>(value * 10000 + (value < 0 ? -0.5 : 0.5));
}
} // namespace

// Amounts are rounded to two decimals, halves away from zero: 1.999 becomes two leva, 0.005 one
// stotinka, and 0.0049 nothing. The sign is taken from the amount before rounding, so -0.001 still
// starts with "минус". The smallest 64-bit value is included because its magnitude doesn't fit the
// signed type, so simply negating it would overflow.
TEST(NumberVerbalizer, WorkedExamplesInLeva) {
    struct Case {
        std::int64_t value;
        const char* words;
    } cases[] = {
        {units(0), "нула лева"},
        {units(0.5), "петдесет стотинки"},
        {units(1), "един лев"},
        {units(2.01), "два лева и една стотинка"},
        {units(12), "дванадесет лева"},
        {units(21.21), "двадесет и един лева и двадесет и една стотинки"},
        {units(101), "сто и един лева"},
        {units(120), "сто и двадесет лева"},
        {units(125), "сто двадесет и пет лева"},
        {units(999), "деветстотин деветдесет и девет лева"},
        {units(1000), "хиляда лева"},
        {units(1020), "хиляда и двадесет лева"},
        {units(1100), "хиляда и сто лева"},
        {units(1105), "хиляда сто и пет лева"},
        {units(2500.5), "две хиляди и петстотин лева и петдесет стотинки"},
        {units(21000), "двадесет и една хиляди лева"},
        {units(111111), "сто и единадесет хиляди сто и единадесет лева"},
        {units(1001000), "един милион и хиляда лева"},
        {units(1200000), "един милион и двеста хиляди лева"},
        {units(1250000), "един милион двеста и петдесет хиляди лева"},
        {units(1001001000), "един милиард и един милион и хиляда лева"},
        {units(2000000001), "два милиарда и един лева"},
        {units(-3.5), "минус три лева и петдесет стотинки"},
        {units(1.999), "два лева"},
        {units(0.005), "една стотинка"},
        {units(0.0049), "нула лева"},
        {units(-0.001), "минус нула лева"}, // negative, rounds to zero
        // Past billions: trillions.
        {units(1000000000000), "един трилион лева"},
        {units(2000000000001), "два трилиона и един лева"},
        {std::numeric_limits<std::int64_t>::max(),
         "деветстотин двадесет и два трилиона триста тридесет и седем милиарда двеста и три милиона "
         "шестстотин "
         "осемдесет и пет хиляди четиристотин седемдесет и седем лева и петдесет и осем стотинки"},
        {std::numeric_limits<std::int64_t>::min(),
         "минус деветстотин двадесет и два трилиона триста тридесет и седем милиарда двеста и три милиона "
         "шестстотин осемдесет и пет хиляди четиристотин седемдесет и седем лева и петдесет и осем стотинки"},
    };
    // With voAll a zero part is left out when the other part is written: 0.5 gives only the
    // stotinki, 1 only the lev. For 0 the whole part stays, so the result is never empty.
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyToString(CurrencyBGN.full, voAll, c.value), c.words) << c.value;
}

// One amount is spelled with six unit descriptions to show what depends on the unit. The gender
// changes the word for one ("един лев", "едно евро", "една стотинка"), also at the end of 21 and
// 101. The singular name is used for exactly 1, so 21 takes "лева".
TEST(NumberVerbalizer, EveryUnit) {
    struct Case {
        double value;
        const char *bgn, *bgnShort, *eur, *usd, *area, *count;
    } cases[] = {
        {0.01, "една стотинка", "една ст-ка", "един цент", "един цент", "един кв.см.", "нула "},
        {1, "един лев", "един лв.", "едно евро", "един долар", "един кв.м.", "един "},
        {2, "два лева", "два лв.", "две евро", "два долара", "два кв.м.", "два "},
        {11, "единадесет лева", "единадесет лв.", "единадесет евро", "единадесет долара", "единадесет кв.м.",
         "единадесет "},
        {21, "двадесет и един лева", "двадесет и един лв.", "двадесет и едно евро", "двадесет и един долара",
         "двадесет и един кв.м.", "двадесет и един "},
        {101, "сто и един лева", "сто и един лв.", "сто и едно евро", "сто и един долара", "сто и един кв.м.",
         "сто и един "},
        {1000, "хиляда лева", "хиляда лв.", "хиляда евро", "хиляда долара", "хиляда кв.м.", "хиляда "},
        {2000, "две хиляди лева", "две хиляди лв.", "две хиляди евро", "две хиляди долара",
         "две хиляди кв.м.", "две хиляди "},
        {1000000, "един милион лева", "един милион лв.", "един милион евро", "един милион долара",
         "един милион кв.м.", "един милион "},
        {125.5, "сто двадесет и пет лева и петдесет стотинки", "сто двадесет и пет лв. и петдесет ст-ки",
         "сто двадесет и пет евро и петдесет цента", "сто двадесет и пет долара и петдесет цента",
         "сто двадесет и пет кв.м. и петдесет кв.см.", "сто двадесет и пет "},
    };
    for (const auto& c : cases) {
        const std::int64_t v = units(c.value);
        EXPECT_EQ(CurrencyToString(CurrencyBGN.full, voAll, v), c.bgn);
        EXPECT_EQ(CurrencyToString(CurrencyBGN.abbreviated, voAll, v), c.bgnShort);
        EXPECT_EQ(CurrencyToString(CurrencyEUR.full, voAll, v), c.eur);
        EXPECT_EQ(CurrencyToString(CurrencyUSD.full, voAll, v), c.usd);
        EXPECT_EQ(AreaToString(v), c.area);
        // Only the whole part is asked for, so 125.5 loses its fraction and 0.01 becomes "нула "
        // with the separator still behind it.
        EXPECT_EQ(CurrencyToString(PlainNumberUnitInfo, voWholePart, v), c.count);
    }
    EXPECT_EQ(AreaToString(units(12.5)), "дванадесет кв.м. и петдесет кв.см.");
    EXPECT_EQ(CurrencyToString(PlainNumberUnitInfo, voWholePart, units(5)), "пет ");
    // Unit names are empty, the separators stay.
    EXPECT_EQ(CurrencyToString(PlainNumberUnitInfo, voAll, units(125.5)), "сто двадесет и пет  и петдесет ");
}

TEST(NumberVerbalizer, Options) {
    const auto& leva = CurrencyBGN.full;
    struct Case {
        unsigned options;
        double value;
        const char* words;
    } cases[] = {
        {voWholePart | voFractionPart, 0.5, "нула лева и петдесет стотинки"},
        {voWholePart | voFractionPart, 5, "пет лева и нула стотинки"},
        {voWholePart | voFractionPart | voOmitZeroWhole, 0, "нула лева и нула стотинки"},
        {voWholePart | voFractionPart | voOmitZeroFraction, 0, "нула лева"},
        {voWholePart | voOmitZeroWhole, 0.5, "нула лева"}, // nothing else would be written
        {voWholePart, 7.99, "седем лева"},
        {voFractionPart, 7.99, "деветдесет и девет стотинки"},
        {voFractionPart | voOmitZeroFraction, 7, "нула стотинки"}, // no whole part was written
        {0, 7.5, ""},
        {0, -7.5, "минус "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyToString(leva, c.options, units(c.value)), c.words) << c.options << " " << c.value;
}

TEST(NumberVerbalizer, AppendsToTheCallersBuilder) {
    TMrvStringBuilder builder;
    builder.Append("Сума: ");
    // The words go behind the text already present, without clearing the builder or adding a
    // separator of their own.
    CurrencyToStringInPlace(&builder, CurrencyBGN.full, voAll, units(3));
    EXPECT_EQ(builder.ToString(), "Сума: три лева");
    try {
        CurrencyToStringInPlace(nullptr, CurrencyBGN.full, voAll, 1);
        FAIL();
    } catch (const ExArgumentNil& e) {
        EXPECT_STREQ(e.what(), "ExArgumentNil thrown at TNumberVerbalizer.CurrencyToStringInPlace: "
                               "Argument 'aBuilder' must not be NIL.");
    }
}

// Scale n picks the three digits at 1000 to the power n and ignores the rest: 500999 at scale 1
// gives 500 thousand, and 1002 at scale 0 gives 2. A group of zero writes nothing and returns
// false, as for 999999 at scale 2. When something was written before, these groups begin with " и
// ". Thousands are feminine ("две хиляди"), millions masculine ("два милиона"), and a single
// thousand is just "хиляда".
TEST(NumberVerbalizer, ScaleGroups) {
    struct Case {
        int scale;
        bool writtenBefore;
        std::uint64_t value;
        const char* words; // nullptr: nothing written
    } cases[] = {
        {1, false, 1000, "хиляда"},
        {1, true, 1000, " и хиляда"},
        {1, false, 22000, "двадесет и две хиляди"},
        {1, true, 500999, " и петстотин хиляди"},
        {2, true, 1000000, " и един милион"},
        {2, false, 2000000, "два милиона"},
        {3, false, 1000000000, "един милиард"},
        {4, false, 3000000000000, "три трилиона"},
        {0, false, 21, "двадесет и един"},
        {0, true, 1002, " и два"},
        {1, false, 999, nullptr},
        {2, true, 999999, nullptr},
        {0, false, 1000, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh builder for each row, since the helper appends and earlier words would spoil the
        // comparison.
        TMrvStringBuilder builder;
        EXPECT_EQ(HandleThousandsAndAbove(builder, c.scale, c.writtenBefore, c.value), c.words != nullptr)
            << c.scale << " " << c.value;
        EXPECT_EQ(builder.ToString(), c.words ? c.words : "") << c.scale << " " << c.value;
    }
    TMrvStringBuilder builder;
    // Scales run from 0 for units to 4 for trillions; these are the two values just outside.
    for (int scale : {-1, 5}) {
        try {
            HandleThousandsAndAbove(builder, scale, false, 1);
            ADD_FAILURE() << scale;
        } catch (const ExArgumentOutOfRange& e) {
            EXPECT_STREQ(e.what(),
                         "ExArgumentOutOfRange thrown at TNumberVerbalizer.HandleThousandsAndAbove: "
                         "Argument 'aScaleOrder' is out of range. Value must be between 0 and 4.");
        }
    }
}

// Gender matters for one and two, while 19 is looked up here as a single word. The table covers
// indexes 0 to 19, so -1 and 20 are the nearest ones refused.
TEST(NumberVerbalizer, ResolveSmallNumber) {
    EXPECT_EQ(ResolveSmallNumber(gdMasculine, 1), "един");
    EXPECT_EQ(ResolveSmallNumber(gdFeminine, 1), "една");
    EXPECT_EQ(ResolveSmallNumber(gdNeuter, 1), "едно");
    EXPECT_EQ(ResolveSmallNumber(gdFeminine, 2), "две");
    EXPECT_EQ(ResolveSmallNumber(gdNeuter, 19), "деветнадесет");
    for (int index : {-1, 20}) {
        try {
            ResolveSmallNumber(gdMasculine, index);
            ADD_FAILURE() << index;
        } catch (const ExArgumentIndexOutOfBounds& e) {
            EXPECT_EQ(e.argumentName(), "aIndex");
        }
    }
    for (int gender : {-1, 3}) {
        try {
            // Index 0 is valid, so the exception can only be about the gender.
            ResolveSmallNumber(gender, 0);
            ADD_FAILURE() << gender;
        } catch (const ExArgumentInvalid& e) {
            // The catch clause would also accept derived classes such as ExArgumentNil, so the
            // class name is compared to pin the exact type.
            EXPECT_STREQ(e.className(), "ExArgumentInvalid");
            EXPECT_EQ(e.argumentName(), "aGender");
        }
    }
}
