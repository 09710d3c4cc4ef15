/*
 * Checks, compares and converts login texts between UTF-8, CP1251 and UTF-16, and wipes secrets.
 * The functions share no state; CheckLoginText reports bad input by throwing, WriteUtf16 by its
 * result.
 */
#include "shell/login/LoginText.h"

#include "foundation/Cp1251.h"
#include "foundation/TextUtils.h"
#include "shell/login/LoginFolder.h"

#include <QString>
#include <algorithm>
#include <sodium.h>

namespace vendaria {

void CheckLoginText(std::string_view field, std::string_view utf8, std::size_t maxChars) {
    if (cp1251::findUnencodable(utf8))
        throw ELogin(std::string(field) +
                     " съдържа знак, който не може да бъде записан в кодова таблица 1251!!!");
    // Length is measured on the CP1251 form, one byte per character: "Иван" takes 8 bytes in UTF-8
    // but counts as 4.
    const std::string bytes = cp1251::fromUtf8(utf8);
    if (bytes.size() > maxChars)
        throw ELogin(std::string(field) + " е по-дълго от " + std::to_string(maxChars) + " знака!!!");
    // Without the cast, Cyrillic bytes (0x80 and up) would be negative where char is signed and be
    // taken for control characters.
    if (std::ranges::any_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        throw ELogin(std::string(field) + " съдържа управляващ знак!!!");
}

bool SameLogin(std::string_view a, std::string_view b) {
    return UpperCase(a) == UpperCase(b);
}

std::string FromUtf16(const char16_t* text) {
    if (text == nullptr)
        return {};
    return QString::fromUtf16(text).toStdString();
}

bool WriteUtf16(char16_t* buffer, std::size_t bytes, std::string_view utf8) {
    if (buffer == nullptr || bytes < sizeof(char16_t))
        return buffer == nullptr;
    const std::u16string text =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
    // The added unit is the terminator: "Иван" needs (4 + 1) * 2 = 10 bytes.
    const bool fits = (text.size() + 1) * sizeof(char16_t) <= bytes;
    if (fits)
        std::copy(text.begin(), text.end(), buffer);
    buffer[fits ? text.size() : 0] = u'\0';
    return fits;
}

void WipeSecret(std::string& secret) noexcept {
    // The wipe must come before clear(), which sets size() to 0.
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace vendaria
