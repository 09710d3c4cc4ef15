#pragma once
// Small text helpers shared by every layer: the comparison form of a text (ClearStr, the
// same cleaning as the database function AClearStr), settlement names, date formats,
// locale-independent number parsing and trimming. Texts are UTF-8 unless a name says 1251.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vendaria {

// The comparison form of a text: the characters  space ! " # ' * + , - . / : ; ? \ _  are
// removed and the rest is upper-cased by the code page 1251 rules (see UpperCase1251).
// A character without a CP1251 form, or a malformed byte, is kept unchanged: such text
// never reaches the database, so it needs no counterpart there.
std::string ClearStr(std::string_view text);
// The same on CP1251 bytes, byte for byte what AClearStr gives on the database.
std::string ClearStr1251(std::string_view cp1251);

// The upper-case form of one CP1251 byte, as Windows maps code page 1251: a-z, а-я and the
// other Cyrillic small letters of the page; every other byte is returned unchanged.
unsigned char UpperCase1251(unsigned char byte) noexcept;
// A UTF-8 text upper-cased by the same rules (other characters unchanged).
std::string UpperCase(std::string_view text);

// "dd.mm.yyyy" and "dd.mm.yyyy hh:nn". The time is shown as given, with no time-zone shift.
std::string FormatDate(std::chrono::sys_days date);
std::string FormatDateTimeShort(std::chrono::sys_seconds time);

// Every double quote written twice, for text placed inside a double-quoted SQL literal.
std::string DoubleQuotes(std::string_view text);

// The comparison form of a settlement name without its "С." / "ГР." prefix, so that
// "гр. София" and "София" compare equal.
std::string NormalizeSettlement(std::string_view text);

// True when every character is a decimal digit 0-9 (also for the empty text).
bool IsDigitsOnly(std::string_view text) noexcept;

// A decimal number with "." or "," as decimal separator and spaces ignored ("1 234,50"),
// independent of the machine's locale. On failure returns false and sets value to 0.
bool TryParseFloat(std::string_view text, double& value);
// A decimal integer with an optional sign, nothing else. On failure (also on overflow)
// returns false and sets value to 0.
bool TryParseInt(std::string_view text, int& value);
bool TryParseInt(std::string_view text, std::int64_t& value);

// The 1-based position of the last occurrence of needle in text; 0 when there is none or
// the needle is empty.
std::size_t LastPos(std::string_view needle, std::string_view text) noexcept;

// Removes the characters listed in chars (a UTF-8 text; each character counts on its own)
// from both ends of the text.
std::string TrimSet(std::string_view text, std::string_view chars);

// The characters IsValidEGN, IsValidEIK, SplitDatabaseAddress and the grid export trim:
// backspace, line feed, carriage return, space and no-break space.
inline constexpr std::string_view kBlankChars = "\b\n\r \xC2\xA0";

} // namespace vendaria
