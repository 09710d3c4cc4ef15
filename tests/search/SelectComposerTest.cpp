// Composing select statements: where the injected columns, joins and conditions land, the
// parameters that travel with them, and the latest-payment join of each document kind.

#include "search/SelectComposer.h"

#include "foundation/ArgumentExceptions.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(InjectIntoSelect, PlacesEachAdditionOrDropsItAsTheStatementAllows) {
    struct Case {
        const char* statement;
        const char* fields;
        const char* join;
        const char* condition;
        const char* expected;
    } cases[] = {
        // Columns before the first from, the join before the first left join, the condition
        // right after the last where.
        {"select a from t left join u on 1=1 where (x=1)", "b", "left join v on 2=2", "(y=2)",
         "select a b  from t left join v on 2=2  left join u on 1=1 where (y=2) and  (x=1)"},
        // No left join: columns and join are both dropped, the condition still lands.
        {"select a from t where (x=1)", "b", "left join v on 2=2", "(y=2)",
         "select a from t where (y=2) and  (x=1)"},
        // No where: one is appended for a condition, none for a blank one.
        {"select a from t left join u on 1=1", "b", "j", "(y=2)",
         "select a b  from t j  left join u on 1=1 where (y=2)"},
        {"select a from t left join u on 1=1", "b", "j", "  ", "select a b  from t j  left join u on 1=1"},
        // No from: unchanged.
        {"execute procedure p", "b", "j", "(y=2)", "execute procedure p"},
        // The last where is the statement's own, not one inside a sub-select of a join.
        {"select a from t left join u on u.id = (select max(id) from u where k=1) where (x=1)", "", "",
         "(y=2)",
         "select a   from t   left join u on u.id = (select max(id) from u where k=1) where (y=2) and  "
         "(x=1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InjectIntoSelect(c.statement, c.fields, c.join, c.condition), c.expected) << c.statement;
}

TEST(InjectIntoSelect, ParametersOfTheConditionJoinTheStatements) {
    TCondition statement{"select a from t left join u on 1=1 where (x = :X)", {{"X", Value(1)}}};
    TCondition blank{" ", {{"IGNORED", Value(3)}}};
    TCondition condition{"(y = :Y)", {{"Y", Value(2)}}};
    TCondition result = InjectIntoSelect(statement, "", "", condition);
    ASSERT_EQ(result.params.size(), 2u);
    EXPECT_EQ(result.params[1].first, "Y");
    EXPECT_EQ(InjectIntoSelect(statement, "", "", blank).params.size(), 1u);
}

TEST(LastPaymentJoin, AttachesTheLatestInvoicedPaymentOfTheKind) {
    TCondition statement{
        "select L_ID from licenses  left join LCSTYPE_NOM on L_KIND=LT_ID  where (L_ERASED=\"F\")", {}};
    const std::string text = AddLastPaymentJoin(statement, 1).text;
    EXPECT_NE(text.find(" ,pay.*   from licenses"), std::string::npos) << text;
    EXPECT_NE(text.find("left join payment pay on (pay.p_id = licenses.l_id) and (pay.p_type = 1)"),
              std::string::npos);
    EXPECT_NE(text.find("(payinner.p_flags like \"__0%\")"), std::string::npos);
    EXPECT_LT(text.find("left join payment pay"), text.find("left join LCSTYPE_NOM"));
    EXPECT_EQ(AddLastPaymentJoin({"select a from licenses", {}}, 1).text, "select a from licenses");

    const std::string hist = AddLastPaymentHistoryJoin(statement, 2).text;
    EXPECT_NE(hist.find("(pay.p_id = termperm_hist.tp_id) and (pay.p_type = 2)  and "
                        "(pay.history_group=termperm_hist.history_group) and"),
              std::string::npos)
        << hist;
    for (int kind : {0, 6, 8})
        EXPECT_THROW(AddLastPaymentJoin(statement, kind), ExArgumentOutOfRange) << kind;
    EXPECT_NO_THROW(AddLastPaymentJoin(statement, 7));
    EXPECT_THROW(AddLastPaymentHistoryJoin(statement, 7), ExArgumentOutOfRange);
}

TEST(LastPaymentJoin, MovesAfterTheOtherJoinsForTheFetchOnly) {
    const std::string where = " where (L_ERASED=\"F\")  and (x = :X)  order by L_DATASTART";
    TCondition statement{"select L_ID from licenses  left join LCSTYPE_NOM on L_KIND=LT_ID  left join firms "
                         "dealer on l_firm = dealer.f_id " +
                             where,
                         {}};
    const std::string attached = AddLastPaymentJoin(statement, 1).text;
    const std::string moved = LatestPaymentJoinLast(attached, where, 1);
    // The same text with the payment's join just before the where part.
    EXPECT_LT(moved.find("left join firms dealer"), moved.find("left join payment pay")) << moved;
    EXPECT_EQ(moved.size(), attached.size());
    EXPECT_EQ(moved.substr(moved.size() - where.size()), where);
    EXPECT_EQ(LatestPaymentJoinLast(moved, where, 1), moved);

    TCondition history{"select cat.CAT_ID from categorize_hist cat  left join kat_kl_hist on 1=1 " + where,
                       {}};
    const std::string historyMoved =
        LatestPaymentJoinLast(AddLastPaymentHistoryJoin(history, 4).text, where, 4);
    EXPECT_LT(historyMoved.find("left join kat_kl_hist"), historyMoved.find("left join payment_hist pay"))
        << historyMoved;

    // Unchanged: another kind's join, a tail that is not the where part, no payment join.
    EXPECT_EQ(LatestPaymentJoinLast(attached, where, 2), attached);
    EXPECT_EQ(LatestPaymentJoinLast(attached, " where (other)", 1), attached);
    EXPECT_EQ(LatestPaymentJoinLast(statement.text, where, 1), statement.text);
    EXPECT_EQ(LatestPaymentJoinLast(attached, where, 0), attached);
}

TEST(DateCondition, OpenEndedDocumentsInBetweenAndValidBetween) {
    const Date from = Date::fromYmd(2024, 2, 1), to = Date::fromYmd(2024, 2, 5);
    TParamNamer names;
    TCondition between =
        MakeDateCondition(drBetween, "L_DATASTART", "L_DATAEND", from, to, names, TOpenEnd::EndsOnStart);
    EXPECT_EQ(between.text, " and  ((L_DATASTART >= :L_DATASTART_1) and (coalesce(L_DATAEND, L_DATASTART) <= "
                            ":L_DATAEND_2)) ");
    TCondition valid = MakeDateCondition(drValidBetween, "L_DATASTART", "L_DATAEND", from, to, names);
    EXPECT_EQ(valid.text, " and  ((L_DATASTART <= :L_DATASTART_3) and ((L_DATAEND >= :L_DATAEND_4) or "
                          "(L_DATAEND is null))) ");
    ASSERT_EQ(valid.params.size(), 2u);
    EXPECT_EQ(valid.params[1].second.asDateTime().date(), from);
    // A single column has no open end.
    TCondition single =
        MakeDateCondition(drBetween, "L_DELODATE", "L_DELODATE", from, to, names, TOpenEnd::EndsOnStart);
    EXPECT_EQ(single.text.find("coalesce"), std::string::npos);
}
