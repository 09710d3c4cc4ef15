#pragma once
// The date filter of the action-log viewer: its items and the day range each one proposes
// for the two date pickers, computed from a given "today" so that it can be checked for any day.

#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>

namespace vendaria {

enum class DateFilter : int {
    All = 0,
    FromDate,
    Today,
    ThisWeek,
    PreviousWeek,
    ThisMonth,
    PreviousMonth,
    ThisYear,
};

// The items of the date-filter combo, in the order of DateFilter.
QStringList DateFilterItems();

using DayRange = std::pair<QDate, QDate>;

// The range a filter puts into the pickers; none for "all" and "from date", which leave the
// pickers as they are. A week starts on the Monday computed as today + 2 - day of week with
// Sunday counted as day 1, so on a Sunday "this week" is the week that starts the next day.
// The previous month is this month's first and last day each moved back one month (the end
// day is clamped to the shorter month).
std::optional<DayRange> DateFilterRange(DateFilter filter, const QDate& today);

} // namespace vendaria
