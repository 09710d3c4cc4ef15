#pragma once
// Text helpers of the login contract: checking a value before it is stored, the UTF-16
// buffers of libOstrelDll.so, and comparing login names.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vendaria {

// The longest account name, password or code the login files hold.
inline constexpr std::size_t kMaxLoginAccountChars = 50;

// Checks a value typed by an administrator before it is stored: at most maxChars
// characters, every one with a CP1251 form, no control characters. Throws ELogin naming
// the field (never the value, which may be a password).

void CheckLoginText(std::string_view field, std::string_view utf8, std::size_t maxChars);

// True when two login names are equal without regard to letter case (Latin and Cyrillic).
bool SameLogin(std::string_view a, std::string_view b);

// A zero-terminated UTF-16 text as UTF-8 (null reads as empty).
std::string FromUtf16(const char16_t* text);

// Writes the UTF-8 text as zero-terminated UTF-16 into a buffer of `bytes` bytes. Returns
// false and writes only an empty text when it does not fit; a null buffer is skipped.
bool WriteUtf16(char16_t* buffer, std::size_t bytes, std::string_view utf8);

// Overwrites the bytes of a string that held a secret and empties it.
void WipeSecret(std::string& secret) noexcept;

// A text that holds a secret (a password), wiped when it goes out of scope.
class TSecret {
public:
    explicit TSecret(std::string text) : m_text(std::move(text)) {}
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;
    ~TSecret() { WipeSecret(m_text); }

    const std::string& str() const noexcept { return m_text; }

private:
    std::string m_text;
};

} // namespace vendaria
