// The parts of the two windows that need no database: the ranges of the date filter, the
// lines of the rights check list, rights texts, and the log statement's bound values.

#include "data/SimpleManager.h"
#include "shell/ActionCatalogue.h"
#include "shell/UserRights.h"
#include "shell/windows/ActionLogSearch.h"
#include "shell/windows/DateFilter.h"
#include "shell/windows/UserRightsList.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Tests the date ranges, rights texts and log statement as plain functions, with fixed inputs and
// no window or connection. The date tests pass "today" in as a value, so their results do not
// depend on the day they run. The rights tests follow a list from catalogue lines and ticked codes
// to the text that is stored, and the statement test looks at the SQL text alone. This small
// helper just keeps the date table readable.
QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

} // namespace

TEST(DateFilterRange, PickerRangesForEachFilter) {
    struct Case {
        const char* what;
        DateFilter filter;
        QDate today, from, to;
    };
    // The expected weeks run from Monday to Sunday, but a Sunday already belongs to the week that
    // follows: from 19 May 2024 the range starts on the 20th. The previous week is seven days
    // earlier, so the same Sunday gives 13 to 19 May.
    const Case cases[] = {
        {"today", DateFilter::Today, d(2024, 5, 15), d(2024, 5, 15), d(2024, 5, 15)},
        {"week from a Wednesday", DateFilter::ThisWeek, d(2024, 5, 15), d(2024, 5, 13), d(2024, 5, 19)},
        {"week from its Monday", DateFilter::ThisWeek, d(2024, 5, 13), d(2024, 5, 13), d(2024, 5, 19)},
        {"week from a Saturday", DateFilter::ThisWeek, d(2024, 5, 18), d(2024, 5, 13), d(2024, 5, 19)},
        {"week from a Sunday starts the next day", DateFilter::ThisWeek, d(2024, 5, 19), d(2024, 5, 20),
         d(2024, 5, 26)},
        {"week across the new year", DateFilter::ThisWeek, d(2025, 1, 1), d(2024, 12, 30), d(2025, 1, 5)},
        {"previous week across the new year", DateFilter::PreviousWeek, d(2025, 1, 1), d(2024, 12, 23),
         d(2024, 12, 29)},
        {"previous week from a Sunday", DateFilter::PreviousWeek, d(2024, 5, 19), d(2024, 5, 13),
         d(2024, 5, 19)},
        {"month of a leap February", DateFilter::ThisMonth, d(2024, 2, 10), d(2024, 2, 1), d(2024, 2, 29)},
        {"month of 31 days", DateFilter::ThisMonth, d(2024, 12, 31), d(2024, 12, 1), d(2024, 12, 31)},
        {"previous month in a leap March", DateFilter::PreviousMonth, d(2024, 3, 31), d(2024, 2, 1),
         d(2024, 2, 29)},
        {"previous month in a plain March", DateFilter::PreviousMonth, d(2023, 3, 1), d(2023, 2, 1),
         d(2023, 2, 28)},
        {"previous month in April keeps the 30th", DateFilter::PreviousMonth, d(2024, 4, 10), d(2024, 3, 1),
         d(2024, 3, 30)},
        {"previous month in January", DateFilter::PreviousMonth, d(2025, 1, 15), d(2024, 12, 1),
         d(2024, 12, 31)},
        {"year", DateFilter::ThisYear, d(2024, 7, 4), d(2024, 1, 1), d(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        auto range = DateFilterRange(c.filter, c.today);
        // The range is optional and is read right below, so an empty one has to stop the test
        // here.
        ASSERT_TRUE(range.has_value()) << c.what;
        EXPECT_EQ(range->first, c.from) << c.what;
        EXPECT_EQ(range->second, c.to) << c.what;
    }
    // These two filters have no range of their own: one sets no date limit and the other takes
    // what the user puts in the pickers.
    EXPECT_FALSE(DateFilterRange(DateFilter::All, d(2024, 5, 15)).has_value());
    EXPECT_FALSE(DateFilterRange(DateFilter::FromDate, d(2024, 5, 15)).has_value());
    EXPECT_EQ(DateFilterItems().size(), 8);
    // The filter's numeric value is used as the position in the item list, so the enumeration and
    // the texts must keep the same order.
    EXPECT_EQ(DateFilterItems().at(static_cast<int>(DateFilter::PreviousMonth)),
              QStringLiteral("От предходния месец"));
}

TEST(RightsList, SeparatorBeforeEachGroupAndNoLoginActions) {
    const auto lines = RightsListLines(ActionCatalogue());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().separator);
    int separators = 0, actions = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].separator) {
            ++separators;
            EXPECT_EQ(lines[i].text, kRightsSeparator);
            // A separator has to be followed by another line, so the list cannot end with one.
            ASSERT_LT(i + 1, lines.size());
            continue;
        }
        ++actions;
        EXPECT_NE(lines[i].code, 1);
        EXPECT_NE(lines[i].code, 2);
        // Every group from 1101 on opens with a separator; actions 3 and 4 follow the first one.
        const bool opensGroup = lines[i].code > 1000 && lines[i].code % 100 == 1;
        // Looking at line i - 1 is valid because the first line was found to be a separator and is
        // skipped above. For example, 1101 gives remainder 1 and needs a separator before it, 1102
        // does not, and action 4 comes after action 3.
        EXPECT_EQ(lines[i - 1].separator, opensGroup || lines[i].code == 3) << lines[i].code;
    }
    EXPECT_EQ(actions, static_cast<int>(ActionCatalogue().size()) - 2);
    // A new group in the catalogue adds a separator, so this number has to change with it.
    EXPECT_EQ(separators, 12);
}

TEST(RightsList, RightsTextOfTickedActions) {
    EXPECT_EQ(RightsTextOf({1101, 1301, 2104}), "1101;1301;2104;");
    // Nothing ticked allows nothing, whatever the level; it never falls back to the level rule.
    const std::string none = RightsTextOf({});
    EXPECT_EQ(none, TUserRights::kNoActions);
    EXPECT_FALSE(RightsAllow(none, 6, 9, 1307));
    EXPECT_FALSE(RightsAllow(none, 6, 6, 4));

    // The empty piece between the two semicolons is skipped and does not become a code 0.
    EXPECT_EQ(CodesOf("1101;;1301;"), (std::set<int>{1101, 1301}));
    // All these texts give an empty set of codes although they differ in meaning: ";" forbids
    // everything, while an empty text leaves the decision to the level. The set alone therefore
    // cannot tell which was stored.
    EXPECT_TRUE(CodesOf(";").empty());
    EXPECT_TRUE(CodesOf(kDefaultRights).empty());
    EXPECT_TRUE(CodesOf("").empty());
}

TEST(RightsList, WorkingListLinesKeepUsersOrder) {
    TRightsWorkingList list;
    list.Add(7, "1101;");
    list.Add(3, "");
    list.SetText(7, ";");
    list.SetText(3, kDefaultRights);
    // User 7 stays ahead of 3 because it was added first; neither the number nor a later SetText
    // moves a line. The form "user=text" is the one SaveAllRights takes.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"7=;", "3= "}));
    EXPECT_EQ(list.Text(99), "");
}

TEST(ActionLogStatement, ChosenValuesAreBoundNotWritten) {
    ActionLogCriteria c;
    // Without criteria there must be no added condition. The constant (1 = 1) gives the where
    // clause a body, so that conditions can be appended with "and".
    EXPECT_EQ(ActionLogStatement(c).find(" and "), std::string::npos);
    EXPECT_NE(ActionLogStatement(c).find("where (1 = 1)"), std::string::npos);

    c.masterId = 987654;
    c.actionCode = 1302;
    c.lowestCode = 1301;
    c.highestCode = 1307;
    c.from = Date::fromYmd(2024, 5, 13);
    c.to = Date::fromYmd(2024, 5, 19);
    const std::string sql = ActionLogStatement(c);
    // The numbers and parts of the dates must be missing from the SQL text; the names checked
    // below stand in their place.
    for (const char* value : {"987654", "1302", "1301", "1307", "2024", "13.05"})
        EXPECT_EQ(sql.find(value), std::string::npos) << value;
    for (const char* name :
         {":MASTERID", ":ACTIONCODE", ":LOWESTCODE", ":HIGHESTCODE", ":DATEFROM", ":DATETO"})
        EXPECT_NE(sql.find(name), std::string::npos) << name;
}
