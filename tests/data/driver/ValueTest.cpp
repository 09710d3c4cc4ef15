/*
 * Checks the conversions of Value between text, numbers, dates, times and booleans in both
 * directions, and the inputs that must raise EValueConversion. Text that cannot be read raises,
 * while a null reads as zero or as empty text. The date tests rest on a count of days from 1970
 * and of microseconds within the day.
 */
#include "data/Value.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vendaria;

// One third needs sixteen digits to read back as the same double, while 0.1 needs one. The switch
// to an exponent lies between 0.000001 and 1e-7, and negative zero loses its sign.
TEST(Value, FloatTextIsShortestWithDotAndNoExponentForOrdinaryValues) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {12.5, "12.5"},
        {-3.0, "-3"},
        {1e15, "1000000000000000"},
        {0.000001, "0.000001"},
        {123456.789, "123456.789"},
        {1.0 / 3, "0.3333333333333333"},
        {-0.0, "0"},
        {1e300, "1e+300"},
        {1e-7, "1e-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value(c.value).asString(), c.text) << c.text;
        // Compared exactly, not within a tolerance: the shortest text must still restore the same
        // double.
        EXPECT_EQ(Value(c.text).asFloat(), c.value == 0 ? 0.0 : c.value) << c.text;
    }
}

TEST(Value, DatesWriteAndReadBack) {
    DateTime dt = DateTime::fromParts(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(Value(dt).asString(), "29.02.2024 13:05:09");
    EXPECT_EQ(Value(dt.date()).asString(), "29.02.2024");
    EXPECT_EQ(Value(Time{dt.timeOfDay()}).asString(), "13:05:09");
    EXPECT_EQ(Value("29.02.2024 13:05:09").asDateTime(), dt);

    // A missing time means midnight and missing seconds mean zero. Fractions are read as decimals,
    // so .5 is 500000 microseconds and not 5. Spaces around the text are ignored.
    struct Case {
        const char* text;
        DateTime expected;
    } accepted[] = {
        {"29.02.2024", DateTime::fromParts(2024, 2, 29)},
        {"1.2.1920", DateTime::fromParts(1920, 2, 1)},
        {" 01.02.1900 23:59 ", DateTime::fromParts(1900, 2, 1, 23, 59)},
        {"2024-02-29", DateTime::fromParts(2024, 2, 29)},
        {"2024-02-29 13:05:09.5", DateTime::fromParts(2024, 2, 29, 13, 5, 9, 500000)},
        {"2024-02-29T13:05:09.123456", DateTime::fromParts(2024, 2, 29, 13, 5, 9, 123456)},
    };
    for (const auto& c : accepted)
        EXPECT_EQ(Value(c.text).asDateTime(), c.expected) << c.text;
    EXPECT_EQ(Value("01.02.2024 10:30:00").asDate(), Date::fromYmd(2024, 2, 1));
    // 10:30:15 is 37815 seconds, held as 37815000000 microseconds, which needs more than 32 bits.
    EXPECT_EQ(Value("10:30:15").asTime().micros, (10 * 3600 + 30 * 60 + 15) * 1'000'000LL);
}

// Empty text is an error here, unlike a null. Dates are checked against the calendar, and a year
// of two digits is refused rather than given a century.
TEST(Value, BadTextRaises) {
    const char* dates[] = {"",         "30.02.2024",       "2024-13-01", "12/03/2024",
                           "01.02.24", "01.02.2024 25:00", "today"};
    for (const char* text : dates)
        EXPECT_THROW(Value(text).asDateTime(), EValueConversion) << text;
    const char* numbers[] = {"", "12a", "1,5", "--1", "0x10"};
    for (const char* text : numbers) {
        EXPECT_THROW(Value(text).asInt(), EValueConversion) << text;
        EXPECT_THROW(Value(text).asFloat(), EValueConversion) << text;
    }
    // Text with a fraction is refused as an integer, although a Value holding the double 2.5 is
    // rounded.
    EXPECT_THROW(Value("12.5").asInt(), EValueConversion);
    EXPECT_THROW(Value("maybe").asBool(), EValueConversion);
    EXPECT_THROW(Value::blob("x").asInt(), EValueConversion);
    EXPECT_THROW(Date::fromYmd(2023, 2, 29), EValueConversion);
}

TEST(Value, CivilDateMathsAroundEpochAndLeapYears) {
    EXPECT_EQ(Date::fromYmd(1970, 1, 1).days, 0);
    EXPECT_EQ(Date::fromYmd(1969, 12, 31).days, -1);
    // 2000 is a leap year, so 29 February lies between the two dates; 1900 is not, by the rule for
    // centuries.
    EXPECT_EQ(Date::fromYmd(2000, 3, 1).days - Date::fromYmd(2000, 2, 28).days, 2);
    EXPECT_EQ(Date::fromYmd(1900, 3, 1).days - Date::fromYmd(1900, 2, 28).days, 1);
    // Covers about 219 years on each side of 1970, so the century years 1800, 1900, 2000 and 2100
    // lie within the range.
    for (int days = -80000; days <= 80000; days += 97) {
        int y = 0, m = 0, d = 0;
        Date{days}.toYmd(y, m, d);
        ASSERT_EQ(Date::fromYmd(y, m, d).days, days);
    }
    // Before 1970 the day is the floor, and the time of day stays positive.
    DateTime before = DateTime::fromParts(1969, 12, 31, 18);
    // This moment is six hours before the epoch. Division that cuts toward zero would give day 0
    // and minus six hours instead of day -1 and 18:00.
    EXPECT_EQ(before.date(), Date::fromYmd(1969, 12, 31));
    EXPECT_EQ(before.timeOfDay(), 18 * 3600 * 1'000'000LL);
}

TEST(Value, ConversionsBetweenTypes) {
    EXPECT_EQ(Value(" +42 ").asInt(), 42);
    // A half goes up to 3; rounding to the even neighbour would give 2.
    EXPECT_EQ(Value(2.5).asInt(), 3);
    // This value has no positive counterpart in 64 bits, so a conversion that negates it first
    // would overflow.
    EXPECT_EQ(Value(std::numeric_limits<std::int64_t>::min()).asString(), "-9223372036854775808");
    EXPECT_EQ(Value(Date::fromYmd(2024, 1, 2)).asDateTime(), DateTime::fromParts(2024, 1, 2));
    EXPECT_TRUE(Value("T").asBool());
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_EQ(Value(true).asString(), "True");

    Value null = Value::null(DataType::Integer);
    EXPECT_EQ(null.asInt(), 0);
    EXPECT_EQ(null.asString(), "");
    EXPECT_EQ(null.asDate().days, 0);
}

// Numbers compare by value across integer and float, and nulls are equal whatever their type.
// Otherwise the kind counts: text is not a number, a blob is not text, and a date differs from a
// date with time even at the same midnight.
TEST(Value, Equality) {
    EXPECT_EQ(Value(5), Value(std::int64_t{5}));
    EXPECT_EQ(Value(5), Value(5.0));
    EXPECT_EQ(Value("a"), Value::text("a", DataType::FixedChar));
    EXPECT_EQ(Value::null(DataType::String), Value::null(DataType::Integer));
    EXPECT_NE(Value("5"), Value(5));
    EXPECT_NE(Value::blob("a"), Value("a"));
    EXPECT_NE(Value(Date{3}), Value(DateTime{3 * DateTime::kMicrosPerDay}));
    EXPECT_NE(Value::null(DataType::Integer), Value(0));
}
