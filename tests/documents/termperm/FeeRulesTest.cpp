// The temporary permits' period and fee rules as a table of cases: whole months and days with
// and without the first day, fees with area, discount and precision, and the inputs that must
// never make a fee (text, empty, NaN, infinities, negative figures, a discount beyond 100 %).

#include "documents/termperm/CommonVen.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

using namespace vendaria;
using namespace vendaria::TCommonVen;

namespace {

// A day of 2023 or 2024 as "dd.mm.yyyy".
Date day(const char* text) {
    int d = 0, m = 0, y = 0;
    std::sscanf(text, "%d.%d.%d", &d, &m, &y);
    return Date::fromYmd(y, m, d);
}

TEST(TermPermFees, PeriodsInMonthsAndDays) {
    struct Case {
        const char *start, *stop;
        bool monthly, firstDay;
        int periods;
        const char* unit;
    } cases[] = {
        {"01.01.2024", "31.03.2024", true, true, 3, "месеца"},
        {"01.01.2024", "30.03.2024", true, true, 2, "месеца"},
        {"01.01.2024", "31.01.2024", true, true, 1, "месец"},
        {"01.01.2024", "30.01.2024", true, true, 0, "месеца"},
        {"01.01.2024", "14.03.2024", true, true, 2, "месеца"},
        {"15.01.2024", "14.02.2024", true, true, 1, "месец"},
        {"31.01.2023", "27.02.2023", true, true, 1, "месец"}, // 31 Jan + 1 month is 28 Feb
        {"31.01.2023", "26.02.2023", true, true, 0, "месеца"},
        {"10.03.2024", "01.03.2024", true, true, 0, "месеца"}, // stop before start
        {"01.06.2024", "10.06.2024", false, true, 10, "дни"},
        {"01.06.2024", "10.06.2024", false, false, 9, "дни"},
        {"01.06.2024", "01.06.2024", false, true, 1, "ден"},
        {"10.06.2024", "01.06.2024", false, true, 0, "дни"}, // never negative
    };
    for (const Case& c : cases) {
        const int p = CountPeriods(c.monthly, c.firstDay, day(c.start), day(c.stop));
        EXPECT_EQ(p, c.periods) << c.start << ".." << c.stop << (c.monthly ? " monthly" : " daily");
        EXPECT_EQ(UnitWord(p, c.monthly), c.unit);
    }
    const TWholeMonths m = CountWholeMonths(day("01.01.2024"), day("14.03.2024"));
    EXPECT_EQ(m.months, 2);
    EXPECT_EQ(m.days, 14); // 1 to 14 March
}

TEST(TermPermFees, FeesFromTextsAndTheirEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* price;
        const char* area;
        double discount;
        int periods, decimals;
        double fee;
    } cases[] = {
        {"10", "2", 0, 3, 2, 60.00},     // per month, 1 Jan..31 Mar
        {"10", "2", 0, 2, 2, 40.00},     // .. 30 Mar
        {"2", "3", 0, 10, 2, 60.00},     // per day, first day counted
        {"2", "3", 0, 9, 2, 54.00},      // not counted
        {"2", "3", 10, 10, 2, 54.00},    // 10 % off 60
        {" 2,5 ", "3", 0, 1, 2, 7.50},   // a comma and blanks
        {"0.125", "1", 0, 1, 2, 0.12},   // halves to even
        {"1.0005", "1", 0, 1, 3, 1.000}, // the precision setting
        {"сто", "3", 0, 10, 2, 0},       // not a number
        {"", "3", 0, 10, 2, 0},          // empty
        {"2", "", 0, 10, 2, 0},          {"2", "площ", 0, 10, 2, 0},
        {"nan", "3", 0, 10, 2, 0},       {"inf", "3", 0, 10, 2, 0},
        {"2", "nan", 0, 10, 2, 0},       {"-2", "3", 0, 10, 2, 0}, // negative price
        {"2", "-3", 0, 10, 2, 0},                                  // negative area
        {"2", "3", 0, -1, 2, 0},                                   // negative periods
        {"2", "3", 150, 10, 2, 0},  // a discount beyond 100 % makes no negative fee
        {"2", "3", -10, 10, 2, 60}, // a negative discount is none
        {"2", "3", nan, 10, 2, 60},
    };
    for (const Case& c : cases) {
        const double fee = ComputeFee(c.price, c.area, c.discount, c.periods, c.decimals);
        EXPECT_FALSE(std::isnan(fee));
        EXPECT_NEAR(fee, c.fee, 1e-9)
            << '"' << c.price << "\" x \"" << c.area << "\" x " << c.periods << " less " << c.discount << '%';
    }
    EXPECT_NEAR(RoundTo(1.96, 3), 1.96, 1e-12);
    EXPECT_EQ(ReadNumber("1e3"), std::nullopt);
    EXPECT_EQ(ReadNumber("12.5"), 12.5);
}

} // namespace
