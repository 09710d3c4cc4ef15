#include "foundation/TextUtils.h"

#include "foundation/Cp1251.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vendaria {

namespace {

// Upper-casing of code page 1251, byte for byte. AClearStr on both database servers uses
// exactly this table:
//   0x61-0x7A -> 0x41-0x5A   a-z -> A-Z
//   0xE0-0xFF -> 0xC0-0xDF   а-я -> А-Я
//   0x83 -> 0x81 ѓ Ѓ    0x90 -> 0x80 ђ Ђ    0x9A -> 0x8A љ Љ    0x9C -> 0x8C њ Њ
//   0x9D -> 0x8D ќ Ќ    0x9E -> 0x8E ћ Ћ    0x9F -> 0x8F џ Џ    0xA2 -> 0xA1 ў Ў
//   0xB3 -> 0xB2 і І    0xB4 -> 0xA5 ґ Ґ    0xB8 -> 0xA8 ё Ё    0xBA -> 0xAA є Є
//   0xBC -> 0xA3 ј Ј    0xBE -> 0xBD ѕ Ѕ    0xBF -> 0xAF ї Ї
// Every other byte (µ 0xB5 included, whose capital has no place in the page) is unchanged.
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b)
        table[b] = static_cast<unsigned char>(b - 0x20);
    for (int b = 0xE0; b <= 0xFF; ++b)
        table[b] = static_cast<unsigned char>(b - 0x20);
    constexpr unsigned char pairs[][2] = {
        {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
        {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5},
        {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
    };
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    return table;
}
constexpr auto kUpper = makeUpperTable();

// The separators ClearStr removes: space ! " # ' * + , - . / : ; ? \ _
constexpr bool isSeparator(unsigned char byte) noexcept {
    return std::string_view(" !\"#'*+,-./:;?\\_").find(static_cast<char>(byte)) != std::string_view::npos;
}

// Walks a UTF-8 text character by character; for each character with a CP1251 form calls
// onByte(byte, original), for anything else appends the original bytes unchanged.
template <class OnByte> std::string mapUtf8(std::string_view text, OnByte onByte) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        bool ok = true;
        const char32_t ch = cp1251::decodeUtf8(text, pos, ok);
        const std::string_view original = text.substr(start, pos - start);
        const int byte = ok ? cp1251::fromUnicode(ch) : -1;
        if (byte < 0)
            out.append(original);
        else
            onByte(out, static_cast<unsigned char>(byte), original);
    }
    return out;
}

void appendUpper(std::string& out, unsigned char byte, std::string_view original) {
    const unsigned char upper = kUpper[byte];
    if (upper == byte)
        out.append(original);
    else
        cp1251::appendUtf8(out, std::string_view(reinterpret_cast<const char*>(&upper), 1));
}

template <class Int> bool parseInteger(std::string_view text, Int& value) {
    value = 0;
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    Int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

// The text split into its UTF-8 characters (a malformed byte stands for itself).
std::vector<std::string_view> utf8Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        bool ok = true;
        cp1251::decodeUtf8(text, pos, ok);
        if (!ok)
            pos = start + 1;
        chars.push_back(text.substr(start, pos - start));
    }
    return chars;
}

} // namespace

unsigned char UpperCase1251(unsigned char byte) noexcept {
    return kUpper[byte];
}

std::string ClearStr1251(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size());
    for (unsigned char byte : cp1251)
        if (!isSeparator(byte))
            out.push_back(static_cast<char>(kUpper[byte]));
    return out;
}

std::string ClearStr(std::string_view text) {
    return mapUtf8(text, [](std::string& out, unsigned char byte, std::string_view original) {
        if (!isSeparator(byte))
            appendUpper(out, byte, original);
    });
}

std::string UpperCase(std::string_view text) {
    return mapUtf8(text, appendUpper);
}

std::string FormatDate(std::chrono::sys_days date) {
    const std::chrono::year_month_day ymd{date};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    return buffer;
}

std::string FormatDateTimeShort(std::chrono::sys_seconds time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::hh_mm_ss<std::chrono::seconds> clock{time - day};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d", static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()));
    return FormatDate(day) + buffer;
}

std::string DoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        out.push_back(ch);
        if (ch == '"')
            out.push_back('"');
    }
    return out;
}

std::string NormalizeSettlement(std::string_view text) {
    // Trim as the settings and edit fields do: control characters and spaces.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.empty())
        return {};
    const std::string upper = UpperCase(text);
    std::string_view rest = upper;
    if (rest.starts_with("С.") || rest.starts_with("С "))
        rest.remove_prefix(std::string_view("С.").size());
    else if (rest.starts_with("ГР.") || rest.starts_with("ГР "))
        rest.remove_prefix(std::string_view("ГР.").size());
    return ClearStr(rest);
}

bool IsDigitsOnly(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool TryParseFloat(std::string_view text, double& value) {
    value = 0;
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char ch : text) {
        if (ch == ' ')
            continue;
        // Only a plain decimal number: no "inf", "nan" or hexadecimal forms.
        if (std::string_view("0123456789.,+-eE").find(ch) == std::string_view::npos)
            return false;
        cleaned.push_back(ch == ',' ? '.' : ch);
    }
    std::string_view number = cleaned;
    if (number.size() > 1 && number.front() == '+' && number[1] != '-' && number[1] != '+')
        number.remove_prefix(1);
    double parsed = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool TryParseInt(std::string_view text, int& value) {
    return parseInteger(text, value);
}

bool TryParseInt(std::string_view text, std::int64_t& value) {
    return parseInteger(text, value);
}

std::size_t LastPos(std::string_view needle, std::string_view text) noexcept {
    if (needle.empty())
        return 0;
    const std::size_t at = text.rfind(needle);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string TrimSet(std::string_view text, std::string_view chars) {
    const auto set = utf8Characters(chars);
    auto trimOne = [&](bool front) {
        for (std::string_view ch : set) {
            if (front && text.starts_with(ch)) {
                text.remove_prefix(ch.size());
                return true;
            }
            if (!front && text.ends_with(ch)) {
                text.remove_suffix(ch.size());
                return true;
            }
        }
        return false;
    };
    while (!text.empty() && trimOne(true)) {
    }
    while (!text.empty() && trimOne(false)) {
    }
    return std::string(text);
}

} // namespace vendaria
