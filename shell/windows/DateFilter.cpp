/*
 * Supplies the filter captions and turns a chosen filter into a first and last day, both included.
 * DateFilterRange depends only on its arguments; the previous periods are derived by shifting the
 * range of the current one.
 */
#include "shell/windows/DateFilter.h"

namespace vendaria {

QStringList DateFilterItems() {
    // The viewer casts the combo index straight to DateFilter, so a caption added or moved here
    // needs the same change in the enum.
    return {QStringLiteral("Всички"),
            QStringLiteral("От дата"),
            QStringLiteral("От днес"),
            QStringLiteral("От тази седмица"),
            QStringLiteral("От предходната седмица"),
            QStringLiteral("От този месец"),
            QStringLiteral("От предходния месец"),
            QStringLiteral("От тази година")};
}

namespace {

// Day of week with Sunday as 1 and Saturday as 7.
int sundayFirstDayOfWeek(const QDate& d) {
    // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Monday 2.
    return d.dayOfWeek() % 7 + 1;
}

DayRange thisWeek(const QDate& today) {
    // On a Wednesday (4) this adds 2 - 4 = -2 days, which lands on Monday.
    QDate monday = today.addDays(2 - sundayFirstDayOfWeek(today));
    return {monday, monday.addDays(6)};
}

DayRange thisMonth(const QDate& today) {
    QDate first(today.year(), today.month(), 1);
    // Stepping back from the first of the next month finds the last day for any month length, leap
    // years included.
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace

std::optional<DayRange> DateFilterRange(DateFilter filter, const QDate& today) {
    switch (filter) {
    case DateFilter::All:
    case DateFilter::FromDate:
        return std::nullopt;
    case DateFilter::Today:
        return DayRange{today, today};
    case DateFilter::ThisWeek:
        return thisWeek(today);
    case DateFilter::PreviousWeek: {
        auto [from, to] = thisWeek(today);
        return DayRange{from.addDays(-7), to.addDays(-7)};
    }
    case DateFilter::ThisMonth:
        return thisMonth(today);
    case DateFilter::PreviousMonth: {
        auto [from, to] = thisMonth(today);
        return DayRange{from.addMonths(-1), to.addMonths(-1)};
    }
    case DateFilter::ThisYear:
        return DayRange{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    // Reached for a value outside the enum, such as a cast index of -1.
    return std::nullopt;
}

} // namespace vendaria
