#pragma once
// TCommonVen: the period and fee rules of temporary permits, shared by the permit frame's
// price fields and the documents' computed placeholders. Stateless and Qt-free.

#include "data/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace vendaria::TCommonVen {

struct TWholeMonths {
    int months = 0; // whole months from the start up to the stop
    int days = 0;   // the days after the last whole month up to the stop
};

// The whole months from start to stop (both whole days): a month counts when the day before
// its anniversary is not after the stop; an anniversary on a day the month lacks falls on the
// month's last day. A stop before the start gives no months and no days.
TWholeMonths CountWholeMonths(Date start, Date stop);
// The periods a fee is counted in: whole months when monthly, else the days from start to
// stop, plus one when the first day counts. Never below 0.
int CountPeriods(bool monthly, bool countFirstDay, Date start, Date stop);
// A text read as a number ("." or "," decimals, blanks around); nothing when it is not a finite
// number.
std::optional<double> ReadNumber(std::string_view text);
// price x (periods x area) less the discount in percent, rounded to the decimals. The fee is 0
// when the price is not a number above 0, the area not a number of 0 or more, or the periods
// below 0; the discount counts only between 0 and 100.
double ComputeFee(std::string_view priceText, std::string_view areaText, double discount, int periods,
                  int decimals);
// The same over numbers already read.
double ComputeFee(double price, double area, double discount, int periods, int decimals);
// value rounded to the decimals, halves to the even neighbour.
double RoundTo(double value, int decimals);
// "месец"/"месеца" or "ден"/"дни".
std::string UnitWord(int periods, bool monthly);

} // namespace vendaria::TCommonVen
