/*
 * Works out what a temporary permit costs: counts the months or days between two dates, reads
 * typed numbers and multiplies price, area and periods less a discount. The functions keep no
 * state. Bad input does not throw: it gives no number, zero periods or a zero fee.
 */
#include "documents/termperm/CommonVen.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace vendaria::TCommonVen {

namespace {

using namespace std::chrono;

sys_days toDays(Date d) {
    return sys_days{days{d.days}};
}

// The start plus a number of months, on the month's last day when it lacks the start's day.
sys_days addMonths(sys_days start, int count) {
    const year_month_day ymd{start};
    const year_month shifted = year_month{ymd.year(), ymd.month()} + months{count};
    // Capping at the last day turns 31 January plus one month into 28 February, or 29 in a leap
    // year.
    const day last = year_month_day_last{shifted.year(), month_day_last{shifted.month()}}.day();
    return sys_days{year_month_day{shifted.year(), shifted.month(), std::min(ymd.day(), last)}};
}

} // namespace

// A month ends the day before its starting day comes round again. From 15 January to 20 March, two
// months end on 14 March and 6 days remain.
TWholeMonths CountWholeMonths(Date start, Date stop) {
    const sys_days s = toDays(start), e = toDays(stop);
    if (e < s - days{1})
        return {};
    int m = 0;
    // Counts from the original start every time, so a short month does not shift later ones: 31
    // January plus two is 31 March.
    while (addMonths(s, m + 1) - days{1} <= e)
        ++m;
    const sys_days lastEnd = addMonths(s, m) - days{1};
    return {m, static_cast<int>((e - lastEnd).count())};
}

// Monthly counting drops leftover days. From 1 to 10 March is 10 days with the first day counted
// and 9 without; a stop before the start gives 0.
int CountPeriods(bool monthly, bool countFirstDay, Date start, Date stop) {
    if (monthly)
        return CountWholeMonths(start, stop).months;
    return std::max(0, stop.days - start.days + (countFirstDay ? 1 : 0));
}

std::optional<double> ReadNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string t(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    // Comma and point both work as the decimal sign, but "1.234,5" gets two points and is refused,
    // since the whole text must be used up.
    std::replace(t.begin(), t.end(), ',', '.');
    double value = 0;
    const char* end = t.data() + t.size();
    const auto [ptr, error] = std::from_chars(t.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double RoundTo(double value, int decimals) {
    const double unit = std::pow(10.0, -std::clamp(decimals, 0, 10));
    return std::nearbyint(value / unit) * unit;
}

double ComputeFee(std::string_view priceText, std::string_view areaText, double discount, int periods,
                  int decimals) {
    // An unreadable area becomes -1, which the overload below turns into a fee of 0.
    return ComputeFee(ReadNumber(priceText).value_or(0), ReadNumber(areaText).value_or(-1), discount, periods,
                      decimals);
}

double ComputeFee(double price, double area, double discount, int periods, int decimals) {
    // The negated comparisons also catch NaN.
    if (!(price > 0) || !(area >= 0) || periods < 0 || !std::isfinite(price) || !std::isfinite(area))
        return 0;
    double fee = price * (periods * area);
    // A discount above 100 is capped so the fee cannot turn negative. Price 2, area 10, 3 periods
    // and 25 percent give 60 - 15 = 45.
    if (std::isfinite(discount) && discount > 0)
        fee -= std::min(discount, 100.0) * fee / 100;
    return RoundTo(fee, decimals);
}

std::string UnitWord(int periods, bool monthly) {
    if (monthly)
        return periods == 1 ? "месец" : "месеца";
    return periods == 1 ? "ден" : "дни";
}

} // namespace vendaria::TCommonVen
