/*
 * Supplies the build's version text and decides whether a program version fits the one a database
 * declares.
 */
#include "app/ProductVersion.h"

#include "foundation/TextUtils.h"

#include <algorithm>

#ifndef VENDARIA_VERSION
#define VENDARIA_VERSION ""
#endif

namespace vendaria {

namespace {

std::string trimmed(const std::string& text) {
    return TrimSet(text, std::string_view(" \t\r\n\b\xC2\xA0", 7));
}

// Empty text does not count as a number, so it goes on to the comparison by parts.
bool wholeNumber(const std::string& text) {
    return !text.empty() && std::ranges::all_of(text, [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::string withoutLastPart(const std::string& text) {
    const auto dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

} // namespace

std::string ProductVersion::ProgramVersion() {
    return VENDARIA_VERSION;
}

bool ProductVersion::Matches(const std::string& program, const std::string& database) {
    const std::string p = trimmed(program);
    const std::string d = trimmed(database);
    if (wholeNumber(d))
        return p == d;
    return UpperCase(withoutLastPart(p)) == UpperCase(withoutLastPart(d));
}

} // namespace vendaria
