// Fetching only the shown columns of a composed statement: names of select items, star items
// expanded to the kept columns, and statements left alone when they cannot be split.

#include "search/SelectList.h"

#include <gtest/gtest.h>
#include <map>

using namespace vendaria;

// An empty string in the table means that the item has no name or no star. An alias wins over the
// column, as in "L_ID DOCID", which gives DOCID. Without an alias the part after the dot counts,
// in upper case. An expression such as "a.b + c.d" has neither, so nothing can ask for it by name.
TEST(SelectList, NamesAndStarsOfItems) {
    struct Case {
        const char* item;
        const char* name;
        const char* star;
    } cases[] = {
        {"L_ID DOCID", "DOCID", ""},
        {"licenses.l_no", "L_NO", ""},
        {"objectcity.ck_id objectcity_id", "OBJECTCITY_ID", ""},
        {"coalesce(a.x, b.y) WHO", "WHO", ""},
        {"cast(x as integer) as N", "N", ""},
        {"count(*)", "", ""},
        {"a.b + c.d", "", ""},
        {"licenses.*", "", "licenses"},
        {" pay.* ", "", "pay"},
        {"*", "", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(SelectItemName(c.item), c.name);
        EXPECT_EQ(SelectItemStar(c.item), c.star);
    }
}

TEST(SelectList, SplitsAtTopLevelCommasAndFrom) {
    TSelectList list;
    // Only three commas split here. Those inside f(b, c) and inside the quoted "F,G" belong to
    // their items, and the from of the subselect in parentheses does not end the list.
    ASSERT_TRUE(SplitSelectList("select first 10 a, f(b, c) X, \"F,G\" Y, (select max(z) from t) M "
                                "from licenses left join p on (p.id in (select id from q)) where a=1",
                                list));
    EXPECT_EQ(list.head, "select first 10 ");
    EXPECT_EQ(list.items,
              (std::vector<std::string>{"a", "f(b, c) X", "\"F,G\" Y", "(select max(z) from t) M"}));
    // The part runs up to the outer where and keeps the blank before it. The parenthesised select
    // inside the join does not end it.
    EXPECT_EQ(SelectFromPart(list.rest), "from licenses left join p on (p.id in (select id from q)) ");
    EXPECT_FALSE(SplitSelectList("update t set a=1", list));
    EXPECT_FALSE(SplitSelectList("select 1", list));
}

TEST(SelectList, KeepsOnlyTheShownColumns) {
    const std::map<std::string, std::vector<std::string>> tables = {
        {"licenses", {"L_ID", "L_NO", "L_FIRM", "L_NOTE"}},
        {"objectcity", {"CK_ID", "CK_TEXT"}},
        {"zone", {"CK_ID", "Z_NAME"}}};
    std::string probedFrom;
    // An empty answer means that the columns of a star are not known. That is why unknown.* stays
    // as written in the result below.
    const TStarColumns stars = [&](const std::string& star, const std::string& from) {
        probedFrom = from;
        auto it = tables.find(star);
        return it == tables.end() ? std::vector<std::string>{} : it->second;
    };
    const std::string statement = "select L_ID DOCID, L_NO NUM, licenses.*, objectcity.*, zone.*, unknown.*, "
                                  "count(*), x.y EXTRA from licenses left join z on z.a = (select 1 from r) "
                                  "where (L_ERASED=\"F\") and L_NO like :P1 order by L_NO";
    // NUM and EXTRA are dropped because nobody asks for them, though L_NO still serves the where
    // and the order by. CK_ID exists in objectcity and in zone but is taken only from the first,
    // so zone.* shrinks to Z_NAME. count(*) has no name to compare and therefore stays.
    EXPECT_EQ(KeepSelectColumns(statement, {"DOCID", "L_FIRM", "CK_ID", "Z_NAME"}, stars),
              "select L_ID DOCID, licenses.L_FIRM, objectcity.CK_ID, zone.Z_NAME, unknown.*, count(*) "
              "from licenses left join z on z.a = (select 1 from r) where (L_ERASED=\"F\") and L_NO like :P1 "
              "order by L_NO");
    EXPECT_EQ(probedFrom, "from licenses left join z on z.a = (select 1 from r) ");
    // Nothing named would remain: the statement is run as composed.
    EXPECT_EQ(KeepSelectColumns("select a.x from a", {"NOPE"}, stars), "select a.x from a");
    EXPECT_EQ(KeepSelectColumns("delete from a", {"X"}, stars), "delete from a");
}
