#include "foundation/Cp1251.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(Cp1251, EveryByteRoundTrips) {
    // Byte 0 is included, so the conversions must go by string length and not stop at a NUL.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string utf8 = cp1251::toUtf8(all);
    EXPECT_EQ(cp1251::fromUtf8(utf8), all);
    // Repeats the check byte by byte, so a failure names the byte.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(cp1251::fromUnicode(cp1251::toUnicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(Cp1251, KnownCharacters) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    } cases[] = {
        {"АБВ абв", "\xC0\xC1\xC2 \xE0\xE1\xE2"}, {"Яя", "\xDF\xFF"}, {"Ёё№", "\xA8\xB8\xB9"},
        {"€„“”–—", "\x88\x84\x93\x94\x96\x97"},   {"Ѓѓ", "\x81\x83"}, {"\xC2\xA0", "\xA0"}, // no-break space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1251::fromUtf8(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(cp1251::toUtf8(c.cp1251), c.utf8) << c.utf8;
    }
}

TEST(Cp1251, RefusesWhatHasNoForm) {
    // The last three are malformed UTF-8: a cut-off sequence, an overlong form and a byte that
    // UTF-8 never uses.
    const char* bad[] = {"Ω", "日本", "a😀", "ä", "\xC3", "\xE0\x80\x80", "\xFF"};
    for (const char* text : bad) {
        EXPECT_THROW(cp1251::fromUtf8(text), ECodePage) << text;
        EXPECT_TRUE(cp1251::findUnencodable(text)) << text;
    }
    try {
        cp1251::fromUtf8("цена 5 Ω");
        FAIL();
    } catch (const ECodePage& e) {
        EXPECT_NE(std::string(e.what()).find("U+03A9"), std::string::npos) << e.what();
        EXPECT_STREQ(e.className(), "ECodePage");
    }
    EXPECT_FALSE(cp1251::findUnencodable("Вендария 2026 №5"));
}
