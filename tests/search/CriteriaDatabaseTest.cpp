// Composed conditions run on each server against a few firms: the rows found for Cyrillic
// text in every match mode, a typed "%" that is matched literally except in "like" mode,
// and a date range that includes the whole last day; and the latest payment a search fetches
// is the one its statement describes.

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "search/Criteria.h"
#include "search/SelectComposer.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Fixture that replaces the contents of FIRMS with four known rows before each test. exec() runs
// statements that change data and found() turns a condition into the identifiers it selects. Both
// take a query from the shared manager and bind the parameters before executing, so a test passes
// only a TCondition.
class CriteriaOnServer : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // found() selects from the whole table, so rows left in FIRMS would show up in the
        // expected lists.
        exec("delete from FIRMS", {});
        // The rows sit on the edges the tests probe. Firms 1 and 2 share "Петров", firms 3 and 4
        // both contain 50 but only firm 3 has the percent sign, and the registration times lie
        // just inside or just outside March 2024.
        struct Firm {
            int id;
            const char* name;
            const char* bulstat;
            const char* place;
            DateTime registered;
        } firms[] = {
            {1, "ЕТ Иван Петров", "121212121", "гр. София", DateTime::fromParts(2024, 3, 1, 0, 0)},
            {2, "Петрови ООД", "131313131", "гр. Пловдив", DateTime::fromParts(2024, 3, 31, 23, 59, 30)},
            {3, "Отстъпка 50% ЕООД", "141414141", "гр. Варна", DateTime::fromParts(2024, 4, 1, 0, 0)},
            {4, "Хлебозавод 50 ЕООД", "151515151", "гр. София", DateTime::fromParts(2024, 2, 29, 23, 59)},
        };
        for (const Firm& f : firms) {
            // Only the parameter list is used here and the text stays empty; the names must match
            // the placeholders of the insert below.
            TCondition values;
            values.params = {
                {"ID", f.id}, {"NAME", f.name}, {"BUL", f.bulstat}, {"PLACE", f.place}, {"DT", f.registered}};
            exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ADDR_PLACE, F_RSDDATA) "
                 "values (:ID, :NAME, :BUL, :PLACE, :DT)",
                 values);
        }
    }

    // Execute gets false because there are no rows to read, while found() passes true for its
    // select.
    void exec(const std::string& sql, const TCondition& params) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        params.BindTo(q.Params());
        q.Execute(sql, false);
        q.Release();
    }

    // The identifiers of the firms the condition finds, in order.
    std::vector<int> found(const TCondition& condition) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        // Declared outside the block of the release guard, so the identifiers are already
        // collected when the guard ends.
        std::vector<int> ids;
        {
            TSimpleRelease release(q);
            condition.BindTo(q.Params());
            // A text or date fragment begins with " and ", so it needs a condition in front of it.
            // F_ID > 0 holds for all four firms and filters nothing, and the ordering makes the
            // result comparable with a fixed list.
            q.Execute("select F_ID from FIRMS where (F_ID > 0) " + condition.text + " order by F_ID", true);
            for (; !q.Eof(); q.Next())
                ids.push_back(static_cast<int>(q.Fields(0).AsInteger()));
        }
        return ids;
    }

    int dialect() { return SharedManager()->Database().Dialect(); }
};

} // namespace

// Typed text and column are compared in cleaned form, without spaces or hyphens and in upper case.
// "ет иван" therefore becomes "ЕТИВАН" and matches the start of firm 1, and "131-313-131" finds
// the number stored without hyphens.
TEST_P(CriteriaOnServer, TextConditionsFindCyrillicRowsByMode) {
    const TSrcCond starting = scStarting, containing = scContaining, equal = scEqual;
    struct Case {
        const char* text;
        const char* column;
        // A pointer, because null is a valid choice: it gives the same "like" comparison as
        // scEqual.
        const TSrcCond* mode;
        std::vector<int> ids;
    } cases[] = {
        {"ет иван", "F_NAME", &starting, {1}},
        {"иван", "F_NAME", &starting, {}},
        {"петров", "F_NAME", &containing, {1, 2}},
        {"петрови оод", "F_NAME", &equal, {2}},
        {"петров%", "F_NAME", &equal, {2}},  // "like": the typed % is a wildcard
        {"50%", "F_NAME", &containing, {3}}, // literal: not "Хлебозавод 50 ЕООД"
        {"отстъпка 50%", "F_NAME", &starting, {3}},
        {"%", "F_NAME", &starting, {}},
        {"гр. София", "F_ADDR_PLACE", &containing, {1, 4}},
        {"131-313-131", "F_BULSTAT", nullptr, {2}},
        {"\" or 1=1 --", "F_NAME", &containing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TParamNamer names;
        EXPECT_EQ(found(MakeTextCondition(c.text, c.column, c.mode, names)), c.ids);
    }

    // Several criteria in one statement, each with its own parameter.
    TParamNamer names;
    // The two fragments share one namer, so their parameters cannot collide in the joined
    // statement. Firm 2 fails on the place and firm 4 on the name, which leaves firm 1.
    TCondition both = MakeTextCondition("петров", "F_NAME", &containing, names);
    both += MakeTextCondition("софия", "F_ADDR_PLACE", &containing, names);
    EXPECT_EQ(found(both), std::vector<int>{1});
}

// The values are already upper case and without spaces. "%ЕООД" keeps its wildcard in equal mode
// and finds firms 3 and 4, but not firm 2, whose cleaned name ends in "ИООД".
TEST_P(CriteriaOnServer, ParamConditionsOnTheConnectionsDialect) {
    struct Case {
        TSrcCond mode;
        const char* value;
        std::vector<int> ids;
    } cases[] = {
        {scStarting, "ПЕТРОВИ", {2}},
        {scContaining, "50%", {3}},
        {scContaining, "ПЕТРОВ", {1, 2}},
        {scEqual, "%ЕООД", {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // "and" with false puts the joiner before the condition, and true wraps the column in
        // AClearStr. The dialect must be that of the connection, because it selects both the
        // operator and the form of the bound value.
        EXPECT_EQ(found(MakeParamCondition("F_NAME", c.mode, "and", false, c.value, "NAME", true, dialect())),
                  c.ids);
    }
}

TEST_P(CriteriaOnServer, DateRangeCoversTheWholeLastDay) {
    TParamNamer names;
    const Date from = Date::fromYmd(2024, 3, 1), to = Date::fromYmd(2024, 3, 31);
    // Firm 2 was registered at 23:59:30 on the last day, firm 4 a minute before the first.
    EXPECT_EQ(found(MakeDateCondition(drBetween, "F_RSDDATA", "F_RSDDATA", from, to, names)),
              (std::vector<int>{1, 2}));
    // The upper date is ignored here, so firm 3, registered at midnight on 1 April, is found as
    // well.
    EXPECT_EQ(found(MakeDateCondition(drStartingFrom, "F_RSDDATA", "F_RSDDATA", from, to, names)),
              (std::vector<int>{1, 2, 3}));
    // The lower date is ignored here, so firm 4 from 29 February comes in and firm 3 stays out.
    EXPECT_EQ(found(MakeDateCondition(drEndingBy, "F_RSDDATA", "F_RSDDATA", from, to, names)),
              (std::vector<int>{1, 2, 4}));
    TCondition number = MakeNumberCondition(nrBetween, 2, 3, "F_ID", "F_ID", names);
    // Number conditions come without a leading "and", unlike the text and date ones, so it is
    // added before found() appends the text to its where clause.
    number.text.insert(0, " and ");
    EXPECT_EQ(found(number), (std::vector<int>{2, 3}));
}

TEST_P(CriteriaOnServer, TheFetchedLatestPaymentIsTheDescribedOne) {
    exec("delete from PAYMENT", {});
    exec("delete from LICENSES", {});
    struct Fee {
        int permit, number, type;
        const char* flags;   // nullptr: none
        const char* invoice; // nullptr: not invoiced yet
    } fees[] = {
        // 1: no fees. 2: the last one not invoiced yet.
        {2, 1, 1, "000", "Ф-1"},
        {2, 2, 1, "000", "Ф-2"},
        {2, 3, 1, "000", nullptr},
        // 3: the highest invoiced one has a 1 in the third place of its flags.
        {3, 1, 1, "000", "Ф-3"},
        {3, 2, 1, "010", "Ф-4"},
        {3, 3, 1, "001", "Ф-5"},
        // 4: a fee of another kind with the same key and a higher number; numbers with a gap.
        {4, 2, 1, "000", "Ф-6"},
        {4, 7, 1, "000", "Ф-7"},
        {4, 9, 2, "000", "Ф-8"},
        // 5: none invoiced. 6: no flags.
        {5, 1, 1, "000", nullptr},
        {6, 1, 1, nullptr, "Ф-9"},
    };
    for (int permit = 1; permit <= 6; ++permit)
        exec("insert into LICENSES (L_ID, L_ERASED) values (:ID, \"F\")", {"", {{"ID", permit}}});
    for (const Fee& f : fees) {
        TCondition values;
        values.params = {{"ID", f.permit},
                         {"NUM", f.number},
                         {"TYPE", f.type},
                         {"FLAGS", f.flags ? Value(f.flags) : Value::null(DataType::String)},
                         {"INV", f.invoice ? Value(f.invoice) : Value::null(DataType::Memo)}};
        exec("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_FLAGS, P_INVOICENUMBERS) "
             "values (:ID, :NUM, :TYPE, :FLAGS, :INV)",
             values);
    }
    const std::string where = " where (L_ERASED = \"F\") order by L_ID";
    const TCondition described = AddLastPaymentJoin(
        {"select L_ID from licenses left join firms dealer on l_firm = dealer.f_id " + where, {}}, 1);
    auto latest = [](const std::string& statement) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(statement, true);
        std::vector<std::pair<int, int>> rows; // permit, number of its latest fee (0: none)
        for (; !q.Eof(); q.Next())
            rows.emplace_back(
                static_cast<int>(q.FieldByName("L_ID").AsInteger()),
                q.FieldByName("P_NUM").IsNull() ? 0 : static_cast<int>(q.FieldByName("P_NUM").AsInteger()));
        return rows;
    };
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 2}, {3, 2}, {4, 7}, {5, 0}, {6, 0}};
    EXPECT_EQ(latest(described.text), expected);
    const std::string fetched = LatestPaymentJoinLast(described.text, where, 1);
    ASSERT_NE(fetched, described.text);
    EXPECT_EQ(latest(fetched), expected);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(CriteriaOnServer);
