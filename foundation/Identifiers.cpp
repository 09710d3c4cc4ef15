/*
 * Validates two kinds of identifier by length and check digit. Both rest on a weighted digit sum
 * modulo 11 but treat a remainder of 10 differently.
 */
#include "foundation/Identifiers.h"

#include "foundation/TextUtils.h"

#include <array>
#include <cstddef>
#include <string>

namespace vendaria {

namespace {

// Σ weight[i] · digit[first + i], mod 11.
template <std::size_t N>
int weightedMod11(const std::string& digits, std::size_t first, const std::array<int, N>& weights) {
    // The callers have already ensured that the text holds only digits and reaches first + N.
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += weights[i] * (digits[first + i] - '0');
    return sum % 11;
}

// The check digit of the EIK scheme: the first weights, or the second ones when that gives
// 10, or 0 when that gives 10 again.
template <std::size_t N>
int eikCheckDigit(const std::string& digits, std::size_t first, const std::array<int, N>& weights,
                  const std::array<int, N>& fallback) {
    int rest = weightedMod11(digits, first, weights);
    if (rest == 10)
        rest = weightedMod11(digits, first, fallback);
    return rest == 10 ? 0 : rest;
}

} // namespace

bool IsValidEGN(std::string_view text) {
    const std::string egn = TrimSet(text, kBlankChars);
    if (egn.size() != 10 || !IsDigitsOnly(egn))
        return false;
    const int rest = weightedMod11(egn, 0, std::array{2, 4, 8, 5, 10, 9, 7, 3, 6});
    const int check = egn[9] - '0';
    // "0000000016" passes: 1 times 6 leaves 6. "0000100000" leaves 10, which requires a check
    // digit of 0.
    return rest == 10 ? check == 0 : rest == check;
}

bool IsValidEIK(std::string_view text) {
    const std::string trimmed = TrimSet(text, kBlankChars);
    // Characters other than digits are dropped, so prefixes and separators do not matter.
    std::string digits;
    for (char ch : trimmed)
        if (ch >= '0' && ch <= '9')
            digits.push_back(ch);
    if (digits.size() != 9 && digits.size() != 13)
        return false;
    // For "010000013" the first weights give 2 + 8 = 10, so the second ones decide: 4 + 10 = 14
    // leaves 3.
    if (eikCheckDigit(digits, 0, std::array{1, 2, 3, 4, 5, 6, 7, 8}, std::array{3, 4, 5, 6, 7, 8, 9, 10}) !=
        digits[8] - '0')
        return false;
    // The longer form must pass the first check too; its second sum starts at the ninth digit.
    if (digits.size() == 13 &&
        eikCheckDigit(digits, 8, std::array{2, 7, 3, 5}, std::array{4, 9, 5, 7}) != digits[12] - '0')
        return false;
    return true;
}

} // namespace vendaria
