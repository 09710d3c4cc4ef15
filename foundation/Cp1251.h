#pragma once
// Conversion between the program's UTF-8 text and Windows code page 1251, the single-byte
// form in which every stored or exchanged text travels. All 256 byte values map to a
// character (0x98, unassigned in the code page, maps to U+0098 as Windows does), so bytes
// always survive a round trip; a character without a CP1251 form is refused, never replaced.

#include "foundation/Exception.h"

#include <string>
#include <string_view>

namespace vendaria {

// A character without a CP1251 form, or text that is not valid UTF-8.
VENDARIA_EXCEPTION(ECodePage, Exception);

namespace cp1251 {

// The Unicode character of one CP1251 byte.
char32_t toUnicode(unsigned char byte) noexcept;

// The CP1251 byte of a Unicode character, or -1 when the code page has none.
int fromUnicode(char32_t ch) noexcept;

// Decodes the UTF-8 character at text[pos] and advances pos past it. On malformed input
// returns U+FFFD, sets ok to false and advances past the offending bytes.
char32_t decodeUtf8(std::string_view text, size_t& pos, bool& ok);

// CP1251 bytes -> UTF-8. Never fails.
std::string toUtf8(std::string_view cp1251);
// Appends the UTF-8 form of CP1251 bytes to out (no allocation when out has room).
void appendUtf8(std::string& out, std::string_view cp1251);

// UTF-8 -> CP1251 bytes. Throws ECodePage naming the first character that has no CP1251
// form, or on malformed UTF-8.
std::string fromUtf8(std::string_view utf8);

// The first character of the text that has no CP1251 form; returns false when there is
// none. Malformed UTF-8 counts as such a character (U+FFFD).
bool findUnencodable(std::string_view utf8, char32_t* bad = nullptr);

// True when the text is pure 7-bit ASCII (identical in both forms).
bool isAscii(std::string_view text) noexcept;

} // namespace cp1251
} // namespace vendaria
