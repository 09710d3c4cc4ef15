// The condition builders: the text of each fragment, the values bound to its parameters,
// the parameter names, and the PostgreSQL form of the parameterised builder.

#include "search/Criteria.h"

#include "data/SimpleParam.h"
#include "data/SqlTranslator.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

Date day(int y, int m, int d) {
    return Date::fromYmd(y, m, d);
}

} // namespace

// The value is cleaned before it is bound and the column is wrapped in AClearStr, so both sides
// are compared in the same form: "Иван-Петров ООД" is bound as "ИВАНПЕТРОВООД". A blank text or a
// blank column gives no condition at all.
TEST(TextCondition, OperatorAndCleanedValueByMode) {
    const TSrcCond starting = scStarting, containing = scContaining, equal = scEqual;
    struct Case {
        const char* text;
        const char* column;
        const TSrcCond* mode;
        const char* sql;   // empty: no condition
        const char* value; // bound to F_NAME_1
    } cases[] = {
        {"  ет ", "F_NAME", &starting, " and (AClearStr(F_NAME) starting :F_NAME_1) ", "ЕТ"},
        {"Иван-Петров ООД", "F_NAME", &containing, " and (AClearStr(F_NAME) containing :F_NAME_1) ",
         "ИВАНПЕТРОВООД"},
        {"abc%", "F_NAME", &equal, " and (AClearStr(F_NAME) like :F_NAME_1) ", "ABC%"},
        {"x", "F_NAME", nullptr, " and (AClearStr(F_NAME) like :F_NAME_1) ", "X"},
        // Quotes are removed by the cleaning and would go to the bound value anyway.
        {"a\" or 1=1 --", "F_NAME", &containing, " and (AClearStr(F_NAME) containing :F_NAME_1) ", "AOR1=1"},
        {"   ", "F_NAME", &starting, "", ""},
        {"x", "  ", &starting, "", ""},
    };
    for (const Case& c : cases) {
        // A new namer for each case restarts the counter, which is why the expected name ends in
        // _1 every time.
        TParamNamer names;
        TCondition cond = MakeTextCondition(c.text, c.column, c.mode, names);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cond.text, c.sql);
        // A case without a condition must not leave a parameter behind either, since no
        // placeholder would use it.
        if (*c.sql == 0) {
            EXPECT_TRUE(cond.params.empty());
            continue;
        }
        // Stops the test here on a wrong count, because the next lines index the first parameter.
        ASSERT_EQ(cond.params.size(), 1u);
        EXPECT_EQ(cond.params[0].first, "F_NAME_1");
        EXPECT_EQ(cond.params[0].second.asString(), c.value);
    }
}

TEST(TextCondition, OnAStoredCleanColumnTheColumnIsNotCleanedAgain) {
    const TSrcCond containing = scContaining;
    TParamNamer names;
    TCondition cond = MakeCleanTextCondition(" Иван-Петров ООД", "dealer.F_CLEARNAME", &containing, names);
    EXPECT_EQ(cond.text, " and (dealer.F_CLEARNAME containing :DEALER_F_CLEARNAME_1) ");
    ASSERT_EQ(cond.params.size(), 1u);
    EXPECT_EQ(cond.params[0].second.asString(), "ИВАНПЕТРОВООД");
    EXPECT_TRUE(MakeCleanTextCondition("  ", "dealer.F_CLEARNAME", &containing, names).text.empty());
}

// A parameter name is the column in upper case with the dot turned into an underscore, followed by
// a counter. The counter runs over all names of one namer, not per column, so dealer.F_NAME gets 1
// and then 3.
TEST(TextCondition, ParameterNamesAreUniqueAndSafe) {
    TParamNamer names;
    const TSrcCond mode = scContaining;
    TCondition all = MakeTextCondition("a", "dealer.F_NAME", &mode, names);
    all += MakeTextCondition("b", "dealermol.F_NAME", &mode, names);
    all += MakeTextCondition("c", "dealer.F_NAME", &mode, names);
    EXPECT_EQ(all.text, " and (AClearStr(dealer.F_NAME) containing :DEALER_F_NAME_1) "
                        " and (AClearStr(dealermol.F_NAME) containing :DEALERMOL_F_NAME_2) "
                        " and (AClearStr(dealer.F_NAME) containing :DEALER_F_NAME_3) ");
    // Reading the names back with the parser shows that it recognises each generated placeholder
    // whole and in order.
    EXPECT_EQ(parseParamNames(all.text),
              (std::vector<std::string>{"DEALER_F_NAME_1", "DEALERMOL_F_NAME_2", "DEALER_F_NAME_3"}));
    // A leading digit gets a P in front and the space and quote become underscores. The counter
    // continues at 4 after the three conditions above.
    EXPECT_EQ(names.Next("1 bad\"name"), "P1_BAD_NAME_4");

    TSimpleParams params;
    all.BindTo(params);
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params.ParamByName("DEALERMOL_F_NAME_2").AsString(), "B");
}

// Kind 1 compares S with the first day and E with the last, kinds 2 and 3 test a single column
// against both days, and 4 and 5 have one bound. Kind 6 looks for periods that overlap the range,
// counting a null end as still open. Zero and unknown kinds give no condition.
TEST(DateCondition, EveryRangeKind) {
    const Date from = day(2024, 3, 1), to = day(2024, 3, 31);
    const DateTime f = DateTime::fromParts(2024, 3, 1);
    // The last day is bound as its final millisecond; with midnight instead, rows from later on
    // that day would be missed.
    const DateTime t = DateTime::fromParts(2024, 3, 31, 23, 59, 59, 999000);
    struct Case {
        int kind;
        const char* sql;
        // In the order of the placeholders. Kind 6 compares the start column with the last day
        // first, so its values are reversed.
        std::vector<DateTime> values;
    } cases[] = {
        {0, "", {}},
        {1, " and  ((S >= :S_1) and (E <= :E_2)) ", {f, t}},
        {2, " and  ((S >= :S_1) and (S <= :S_2)) ", {f, t}},
        {3, " and  ((E >= :E_1) and (E <= :E_2)) ", {f, t}},
        {4, " and  (S >= :S_1) ", {f}},
        {5, " and  (E <= :E_1) ", {t}},
        {6, " and  ((S <= :S_1) and ((E >= :E_2) or (E is null))) ", {t, f}},
        {7, "", {}},
        {-1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TParamNamer names;
        TCondition cond = MakeDateCondition(c.kind, "S", "E", from, to, names);
        EXPECT_EQ(cond.text, c.sql);
        ASSERT_EQ(cond.params.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(cond.params[i].second.asDateTime(), c.values[i]);
    }
}

// The fragments have no leading "and", so the caller has to add one when another condition
// precedes them. A lower limit applies to LO and an upper one to HI, and kinds outside 1 to 3 give
// an empty text.
TEST(NumberCondition, EveryRangeKindWithoutAnd) {
    struct Case {
        int kind;
        const char* sql;
        std::vector<std::int64_t> values;
    } cases[] = {
        {0, "", {}},
        {1, " ((LO >= :LO_1) and (HI <= :HI_2)) ", {5, 10}},
        {2, " (LO >= :LO_1) ", {5}},
        {3, " (HI <= :HI_1) ", {10}},
        {4, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TParamNamer names;
        TCondition cond = MakeNumberCondition(c.kind, 5, 10, "LO", "HI", names);
        EXPECT_EQ(cond.text, c.sql);
        ASSERT_EQ(cond.params.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(cond.params[i].second.asInt(), c.values[i]);
    }
}

// The comma is replaced, not removed, so the length and the line end after it stay as they were.
// Only the last non-blank character counts: "a.*, b.*, " loses its second comma and keeps the
// first.
TEST(StripTrailingComma, LastNonBlankCommaBecomesSpace) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a.*, b.*, \r\n", "a.*, b.*  \r\n"},
        {"objectjk.*,objectzone.* \r\n", "objectjk.*,objectzone.* \r\n"},
        {",", ","}, // one character: kept
        {" , ", "   "},
        {"x,", "x "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTrailingComma(c.in), c.out) << c.in;
}

// Dialect 1 has an operator for each mode and binds the value unchanged. Dialect 2 uses ilike
// throughout and expresses the mode in the pattern: "ЕТ" becomes "ЕТ%" for starting, and
// containing puts a percent sign on both sides. Equal mode leaves typed wildcards active in both.
TEST(ParamCondition, OperatorAndBoundValueByDialect) {
    struct Case {
        int dialect;
        TSrcCond mode;
        const char* value;
        const char* sql;
        const char* bound;
    } cases[] = {
        {1, scStarting, "ЕТ", " and (AClearStr(F_NAME) starting :NAME) ", "ЕТ"},
        {1, scContaining, "50%", " and (AClearStr(F_NAME) containing :NAME) ", "50%"},
        {1, scEqual, "A%B", " and (AClearStr(F_NAME) like :NAME) ", "A%B"},
        {2, scStarting, "ЕТ", " and (AClearStr(F_NAME) ilike :NAME) ", "ЕТ%"},
        // Typed wildcards stay literal in the starting and containing patterns.
        {2, scContaining, "50%_\\", " and (AClearStr(F_NAME) ilike :NAME) ", "%50\\%\\_\\\\%"},
        {2, scEqual, "A%B", " and (AClearStr(F_NAME) ilike :NAME) ", "A%B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TCondition cond =
            MakeParamCondition("F_NAME", c.mode, "and", false, c.value, "NAME", true, c.dialect);
        EXPECT_EQ(cond.text, c.sql);
        ASSERT_EQ(cond.params.size(), 1u);
        // The parameter keeps the name passed in, without a counter, so a caller that combines
        // several of these must choose distinct names.
        EXPECT_EQ(cond.params[0].first, "NAME");
        EXPECT_EQ(cond.params[0].second.asString(), c.bound);
    }
}

// With true after the joiner it goes behind the condition instead of before it, and with false
// after the parameter name the column is used without AClearStr.
TEST(ParamCondition, JoinerPlacementWrappingAndBlanks) {
    EXPECT_EQ(MakeParamCondition("O_NAME", scStarting, "or", true, "X", "P", false, 1).text,
              " (O_NAME starting :P) or ");
    // One blank argument among column, value and parameter name is enough to drop the condition.
    for (auto [column, value, param] : {std::tuple{" ", "x", "P"}, {"C", " ", "P"}, {"C", "x", " "}})
        EXPECT_TRUE(MakeParamCondition(column, scStarting, "and", false, value, param, true, 1).empty());
    // An unknown dialect raises an exception instead of falling back to one of the two forms.
    EXPECT_THROW(MakeParamCondition("C", scStarting, "and", false, "x", "P", true, 3), Exception);
}

TEST(MatchMode, TextFormsAndClickCycle) {
    EXPECT_EQ(SrcCondFromText("containing"), scContaining);
    EXPECT_EQ(SrcCondFromText("EQUAL"), scEqual);
    EXPECT_EQ(SrcCondFromText("anything"), scStarting);
    // Unknown text silently becomes scStarting, so a spelling that SrcCondText writes but
    // SrcCondFromText cannot read would lose the mode without an error.
    for (TSrcCond m : {scStarting, scContaining, scEqual})
        EXPECT_EQ(SrcCondFromText(SrcCondText(m)), m);
    EXPECT_EQ(NextSrcCond(scStarting), scContaining);
    EXPECT_EQ(NextSrcCond(scContaining), scEqual);
    EXPECT_EQ(NextSrcCond(scEqual), scStarting);
}
