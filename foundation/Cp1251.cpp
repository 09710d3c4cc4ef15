/*
 * Converts text between UTF-8 and Windows code page 1251. Towards UTF-8, toUnicode() supplies the
 * character of each byte, and the resulting sequences are kept in a table from which appendUtf8()
 * copies. Towards the code page, decodeUtf8() moves a position through the text and fromUnicode()
 * looks up the byte. fromUtf8() throws at the first character that fails, whereas
 * findUnencodable() applies the same test and reports it through its result.
 */
#include "foundation/Cp1251.h"

#include <array>
#include <cstdio>

namespace vendaria::cp1251 {

namespace {

// Upper half of the code page, bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// UTF-8 encodings of all 256 bytes, built once: at most 3 bytes each.
struct Utf8Table {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> length{};
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            // The highest character toUnicode() yields is U+2122, so three bytes are enough and no
            // four-byte branch is needed.
            char32_t c = toUnicode(static_cast<unsigned char>(b));
            auto& out = bytes[b];
            if (c < 0x80) {
                out[0] = static_cast<char>(c);
                length[b] = 1;
            } else if (c < 0x800) {
                // Byte 0xC0 is U+0410 and becomes D0 90.
                out[0] = static_cast<char>(0xC0 | (c >> 6));
                out[1] = static_cast<char>(0x80 | (c & 0x3F));
                length[b] = 2;
            } else {
                // Byte 0x88 is U+20AC and becomes E2 82 AC.
                out[0] = static_cast<char>(0xE0 | (c >> 12));
                out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (c & 0x3F));
                length[b] = 3;
            }
        }
    }
};

const Utf8Table& utf8Table() {
    // The table is built on the first call, and the language guarantees that concurrent first
    // callers still build it once.
    static const Utf8Table table;
    return table;
}

std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string shown;
    // Control characters would be unreadable in a message, and U+FFFD is the mark fromUtf8()
    // passes for malformed input; both get the general text below. ASCII characters do not arrive
    // here because fromUnicode() maps them, so the shortest form needed is two bytes.
    if (c != 0xFFFD && c >= 0x20) {
        // Show the character itself next to its code.
        if (c < 0x800) {
            shown += static_cast<char>(0xC0 | (c >> 6));
            shown += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            shown += static_cast<char>(0xE0 | (c >> 12));
            shown += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            shown += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            shown += static_cast<char>(0xF0 | (c >> 18));
            shown += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            shown += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            shown += static_cast<char>(0x80 | (c & 0x3F));
        }
        return "Символът „" + shown + "“ (" + code + ") не може да бъде записан в кодова таблица 1251.";
    }
    return "Текстът не е валиден UTF-8.";
}

} // namespace

char32_t toUnicode(unsigned char byte) noexcept {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHigh[byte - 0x80];
}

int fromUnicode(char32_t ch) noexcept {
    if (ch < 0x80)
        return static_cast<int>(ch);
    if (ch >= 0x0410 && ch <= 0x044F)
        return static_cast<int>(0xC0 + (ch - 0x0410));
    // The index in the table plus 0x80 is the byte: U+2116 stands at index 57 and gives 0xB9.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch)
            return static_cast<int>(0x80 + i);
    return -1;
}

char32_t decodeUtf8(std::string_view text, size_t& pos, bool& ok) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must ensure that pos is less than text.size(), since the first byte is read
    // without a check.
    unsigned char b0 = byte(pos);
    ok = true;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    // The smallest character that needs this many bytes; the final check uses it to refuse
    // overlong forms, such as C0 80 for U+0000.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 up, is skipped alone so that the
        // caller's loop moves on.
        ++pos;
        ok = false;
        return 0xFFFD;
    }
    // pos + extra is the index of the last byte needed. A three-byte lead at position 4 of a
    // 6-byte text needs index 6, so the sequence is cut off and the rest is consumed.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        pos = text.size();
        ok = false;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char bi = byte(pos + i);
        if ((bi & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence without consuming it, as it may begin a
            // character: in E2 41 42 the next call starts at 41.
            pos += i;
            ok = false;
            return 0xFFFD;
        }
        c = (c << 6) | (bi & 0x3F);
    }
    // Advance before the range check, so that a complete but forbidden sequence is also passed
    // over as a whole.
    pos += extra + 1;
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ok = false;
        return 0xFFFD;
    }
    return c;
}

void appendUtf8(std::string& out, std::string_view cp1251) {
    const auto& table = utf8Table();
    // The bytes must be unsigned: where char is signed, values from 0x80 up would turn into
    // negative table indexes.
    for (unsigned char b : cp1251) {
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            out.append(table.bytes[b].data(), table.length[b]);
    }
}

std::string toUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    appendUtf8(out, cp1251);
    return out;
}

bool isAscii(std::string_view text) noexcept {
    for (unsigned char b : text)
        if (b >= 0x80)
            return false;
    return true;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    // Each character takes at least one byte in UTF-8 and exactly one in the result, so this room
    // suffices.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        bool ok = true;
        char32_t c = decodeUtf8(utf8, pos, ok);
        int mapped = ok ? fromUnicode(c) : -1;
        if (mapped < 0)
            throw ECodePage(describe(ok ? c : 0xFFFD));
        out.push_back(static_cast<char>(mapped));
    }
    return out;
}

// On success bad is left untouched, so its value means something only when the result is true.
bool findUnencodable(std::string_view utf8, char32_t* bad) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = true;
        char32_t c = decodeUtf8(utf8, pos, ok);
        if (!ok || fromUnicode(c) < 0) {
            if (bad)
                *bad = ok ? c : 0xFFFD;
            return true;
        }
    }
    return false;
}

} // namespace vendaria::cp1251
