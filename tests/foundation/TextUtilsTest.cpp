/*
 * Holds the text helpers to exact results: clearing text for comparison, settlement names, dates,
 * quoting, trimming, searching and number parsing. ClearStr is checked twice, byte by byte in
 * CP1251 against a full table and again in UTF-8, and the two forms must agree. The parsers are
 * checked for the value they leave behind on failure as well as for their result.
 */
#include "foundation/TextUtils.h"

#include "foundation/Cp1251.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vendaria;
using namespace std::chrono;

namespace {

constexpr int X = -1; // removed

// What ClearStr makes of every CP1251 byte; the database function AClearStr must agree.
// clang-format off
constexpr int kClearStr[256] = {
    // 0     1     2     3     4     5     6     7     8     9     A     B     C     D     E     F
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, // 0x00
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, // 0x10
    X,    X,    X,    X,    0x24, 0x25, 0x26, X,    0x28, 0x29, X,    X,    X,    X,    X,    X,    // 0x20
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, X,    X,    0x3C, 0x3D, 0x3E, X,    // 0x30
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, // 0x40
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, X,    0x5D, 0x5E, X,    // 0x50
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, // 0x60
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, // 0x70
    0x80, 0x81, 0x82, 0x81, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, // 0x80
    0x80, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x8A, 0x9B, 0x8C, 0x8D, 0x8E, 0x8F, // 0x90
    0xA0, 0xA1, 0xA1, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, // 0xA0
    0xB0, 0xB1, 0xB2, 0xB2, 0xA5, 0xB5, 0xB6, 0xB7, 0xA8, 0xB9, 0xAA, 0xBB, 0xA3, 0xBD, 0xBD, 0xAF, // 0xB0
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, // 0xC0
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, // 0xD0
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, // 0xE0
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, // 0xF0
};
// clang-format on

std::string byteText(int byte) {
    // Zero gives a string holding one NUL byte, which differs from the empty string given for a
    // removed character.
    return byte < 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

} // namespace

TEST(TextUtils, ClearStrOnEveryCp1251Byte) {
    std::string all, expected;
    for (int b = 0; b < 256; ++b) {
        const std::string in = byteText(b);
        const std::string out = byteText(kClearStr[b]);
        all += in;
        expected += out;
        EXPECT_EQ(ClearStr1251(in), out) << "byte " << b;
        // The same character goes in as UTF-8 and must come out as the UTF-8 form of the same
        // table entry.
        EXPECT_EQ(ClearStr(cp1251::toUtf8(in)), cp1251::toUtf8(out)) << "byte " << b;
    }
    // All 256 bytes in one string show that the result for a byte does not depend on its
    // neighbours, and that the NUL at the front does not end the text.
    EXPECT_EQ(ClearStr1251(all), expected);
    EXPECT_EQ(ClearStr(cp1251::toUtf8(all)), cp1251::toUtf8(expected));
}

TEST(TextUtils, ClearStrOnText) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"ул. \"Цар Борис III\" № 5-7", "УЛЦАРБОРИСIII№57"},
        {"Ёлха, ѓ/ђ; ї_і?", "ЁЛХАЃЂЇІ"},
        {"o'neil*+#!", "ONEIL"},
        {"a\\b", "AB"},
        {"", ""},
        {"Straße Ω ä", "STRAßEΩä"}, // no CP1251 form: kept as it is
        {"a\377b", "A\377B"},       // malformed byte: kept
    };
    // Characters that cannot be mapped stay while the letters around them are still raised, as in
    // "STRAßE". The malformed byte is written in octal because a hexadecimal escape would take the
    // following "b" as another digit.
    for (const auto& c : cases)
        EXPECT_EQ(ClearStr(c.in), c.out) << c.in;
}

TEST(TextUtils, NormalizeSettlement) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"гр. София", "СОФИЯ"},
        {"  София ", "СОФИЯ"},
        {"Гр София", "СОФИЯ"},
        {"с. Лозен", "ЛОЗЕН"},
        {"С Лозен", "ЛОЗЕН"},
        {"Стара Загора", "СТАРАЗАГОРА"},
        {"гр.Велико Търново", "ВЕЛИКОТЪРНОВО"},
        {"Сливен", "СЛИВЕН"},
        {"с.", ""},
        {"   ", ""},
        {"", ""},
        {"гра Х", "ГРАХ"}, // "ГР" is a prefix only before "." or a space
    };
    // The prefix is judged before blanks and points are cleared away. "С Лозен" loses its "С"
    // because a space follows, "Стара Загора" keeps it because a letter follows, and a prefix with
    // nothing after it leaves an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeSettlement(c.in), c.out) << c.in;
}

TEST(TextUtils, Dates) {
    EXPECT_EQ(FormatDate(sys_days{2024y / March / 5}), "05.03.2024");
    EXPECT_EQ(FormatDate(2001y / December / 31), "31.12.2001");
    // A date before 1970 has a negative day count and must still format correctly.
    EXPECT_EQ(FormatDate(sys_days{1919y / January / 1}), "01.01.1919");
    // Seconds are cut off, not rounded: 07:05:59 stays 07:05.
    EXPECT_EQ(FormatDateTimeShort(sys_days{2024y / February / 29} + 7h + 5min + 59s), "29.02.2024 07:05");
    EXPECT_EQ(FormatDateTimeShort(sys_days{1999y / December / 31} + 23h + 59min), "31.12.1999 23:59");
}

TEST(TextUtils, SmallHelpers) {
    // Each quote is doubled where it stands, and no quotes are put around the text.
    EXPECT_EQ(DoubleQuotes(R"(a "b" "")"), R"(a ""b"" """")");
    EXPECT_EQ(DoubleQuotes("без кавички"), "без кавички");

    // Empty text passes, so a caller that needs a number has to check for emptiness itself.
    EXPECT_TRUE(IsDigitsOnly(""));
    EXPECT_TRUE(IsDigitsOnly("0123456789"));
    EXPECT_FALSE(IsDigitsOnly("12 3"));
    EXPECT_FALSE(IsDigitsOnly("-1"));
    EXPECT_FALSE(IsDigitsOnly("١٢")); // other scripts' digits are not decimal digits here

    // Positions count from 1, which leaves 0 free to mean not found. The last "bc" starts at index
    // 4 and so gives 5.
    EXPECT_EQ(LastPos("bc", "abcabc"), 5u);
    // The outer " where " is at 16 and the inner one at 44; the later one wins.
    EXPECT_EQ(LastPos(" where ", "select * from a where x in (select y from b where z)"), 44u);
    EXPECT_EQ(LastPos("x", "abc"), 0u);
    EXPECT_EQ(LastPos("", "abc"), 0u);
    EXPECT_EQ(LastPos("abcd", "abc"), 0u);

    EXPECT_EQ(TrimSet("  5", " "), "5");
    EXPECT_EQ(TrimSet("   ", " "), "");
    EXPECT_EQ(TrimSet("\r\n\xC2\xA0 Иван Петров\b \xC2\xA0", kBlankChars), "Иван Петров");
    // Trimming works from both ends and stops at the first character outside the set, so the inner
    // "x" stays.
    EXPECT_EQ(TrimSet("xxaxbxx", "x"), "axb");
    EXPECT_EQ(TrimSet("--ПР--", "-Р"), "П");  // a Cyrillic set character trims whole characters only
    EXPECT_EQ(TrimSet("Р", "\xC2\xA0"), "Р"); // "Р" ends in the byte 0xA0 but is not a no-break space
    EXPECT_EQ(TrimSet("abc", ""), "abc");
}

TEST(TextUtils, TryParseFloat) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5},   {"12,5", true, 12.5}, {"1 234,56", true, 1234.56},
        {"-0,75", true, -0.75}, {"+3", true, 3},      {".5", true, 0.5},
        {"5.", true, 5},        {"1e3", true, 1000},  {"", false, 0},
        {" ", false, 0},        {"abc", false, 0},    {"1.2.3", false, 0},
        {"1,234.56", false, 0}, {"12a", false, 0},    {"inf", false, 0},
        {"nan", false, 0},      {"1e999", false, 0},  {"0x10", false, 0},
        {"--1", false, 0},      {"+-1", false, 0},
    };
    for (const auto& c : cases) {
        // Starting from 99 shows that a failed parse writes 0 instead of leaving the old value.
        // Comma and point both serve as the decimal sign and a space may group digits, so "1
        // 234,56" is read but "1,234.56" is refused for having two signs. "1e999" is too large for
        // a double and fails instead of becoming infinity.
        double value = 99;
        EXPECT_EQ(TryParseFloat(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(TextUtils, TryParseInt) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"3050", true, 3050},
        {"-17", true, -17},
        {"+8", true, 8},
        {"007", true, 7},
        {"2147483647", true, std::numeric_limits<int>::max()},
        {"2147483648", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"x", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
    };
    for (const auto& c : cases) {
        int value = 99;
        // Blanks are refused at either end, and 2147483648, one above the largest int, gives false
        // and 0 instead of wrapping round.
        EXPECT_EQ(TryParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The limits follow the type of the output argument: a 64-bit one takes values far above the
    // int range and fails one past its own maximum.
    std::int64_t wide = 99;
    EXPECT_TRUE(TryParseInt("9223372036854775807", wide));
    EXPECT_EQ(wide, std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(TryParseInt("9223372036854775808", wide));
    EXPECT_EQ(wide, 0);
}
