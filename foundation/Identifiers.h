#pragma once
// Check digits of the Bulgarian identifiers: the 10-digit personal number (ЕГН) and the
// 9- or 13-digit company identifier (ЕИК/БУЛСТАТ).

#include <string_view>

namespace vendaria {

// A personal number: exactly ten digits (blanks around it ignored) with a valid check digit.
bool IsValidEGN(std::string_view text);

// A company identifier: its digits (letters such as a "BG" prefix and other characters are
// dropped) number 9 or 13 and carry valid check digits.
bool IsValidEIK(std::string_view text);

} // namespace vendaria
