/*
 * Pins down, with literal pairs of statements, how translate() rewrites Firebird SQL for
 * PostgreSQL at dialect 2, and how it only replaces named parameters with ? at dialects 1 and 3.
 * The result carries the text and the parameter names in binding order, so both are compared for
 * each statement. parseParamNames() is checked by itself and lists each occurrence, repeats
 * included. The last test relies on translate() returning references to stored results, and
 * compares their addresses.
 */
#include "data/SqlTranslator.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Names = std::vector<std::string>;

// The innermost replace doubles the backslashes before the outer ones add their own; in another
// order the backslashes added for % and _ would be doubled too. An operand a_% ends as a\_\%. The
// text is fixed to $1, so it only fits statements whose operand is the first parameter.
const char* const kEscapedParam = "replace(replace(replace($1, '\\', '\\\\'), '%', '\\%'), '_', '\\_')";

// The expected text is a std::string because some rows are joined around kEscapedParam at run
// time.
struct Case {
    const char* firebird;
    std::string postgres;
    // Entry 0 belongs to $1, entry 1 to $2, each spelled as at its first occurrence: :b followed
    // by :B would be listed once, as b.
    Names names;
};

// Numbers follow the source order, not the place in the result: in "first :N ... X = :X" the limit
// moves to the end but keeps $1, and X gets $2. A literal operand is escaped during translation,
// while a parameter is escaped by the server through the nested replace calls.
TEST(SqlTranslator, FirebirdFormsBecomePostgresForms) {
    const Case cases[] = {
        // Parameters: one number per distinct name, case-insensitive.
        {"select * from T where A = :A and B = :b and C = :a",
         "select * from T where A = $1 and B = $2 and C = $1",
         {"A", "b"}},
        {"insert into T (A,B) values (:A,:B)", "insert into T (A,B) values ($1,$2)", {"A", "B"}},
        // Double-quoted literals, with quotes inside.
        {"select \"it's\" from T where N = \"x\"\"y\"", "select 'it''s' from T where N = 'x\"y'", {}},
        // starting [with]: case-sensitive prefix, wildcards of the operand taken literally.
        {"select * from T where NAME starting with :P",
         "select * from T where NAME LIKE (" + std::string(kEscapedParam) + " || '%')",
         {"P"}},
        {"select * from T where NAME starting \"a_%\\\" and X = 1",
         "select * from T where NAME LIKE 'a\\_\\%\\\\%' and X = 1",
         {}},
        {"update T set A = :A where B starting :A",
         "update T set A = $1 where B LIKE (" + std::string(kEscapedParam) + " || '%')",
         {"A"}},
        // containing: case-insensitive substring; the operand runs to the next clause.
        {"select * from T where (NAME containing :P)",
         "select * from T where (NAME ILIKE ('%' || " + std::string(kEscapedParam) + " || '%'))",
         {"P"}},
        {"select * from T where NAME containing :P || \"x\" order by 1",
         "select * from T where NAME ILIKE ('%' || replace(replace(replace($1 || 'x', '\\', '\\\\'), '%', "
         "'\\%'), "
         "'_', '\\_') || '%') order by 1",
         {"P"}},
        {"select * from T where not (NAME containing \"Ив'ан\") or A = 1",
         "select * from T where not (NAME ILIKE '%Ив''ан%') or A = 1",
         {}},
        // first/skip: LIMIT/OFFSET at the end of their own select.
        {"select first 10 skip 20 * from T order by ID",
         "select * from T order by ID LIMIT 10 OFFSET 20",
         {}},
        {"select first :N * from T where X = :X order by ID;",
         "select * from T where X = $2 order by ID LIMIT $1;",
         {"N", "X"}},
        {"select * from (select skip 3 A from T) Q", "select * from (select A from T OFFSET 3) Q", {}},
        {"select first (5) A from T union select B from U",
         "(select A from T LIMIT (5)) union select B from U",
         {}},
        // Generators and the one-row table.
        {"select gen_id(L_ID_GEN, 1) from rdb$database", "select nextval('L_ID_GEN')", {}},
        {"SELECT gen_id(L_ID_GEN,0) FROM RDB$DATABASE",
         "SELECT coalesce(pg_sequence_last_value('L_ID_GEN'), 0)",
         {}},
        {"select gen_id(G, 5) from rdb$database", "select setval('G', nextval('G') + (5) - 1)", {}},
        // Dialect-1 DATE is a timestamp.
        {"select cast(\"NOW\" as date) CURRDATE from RDB$DATABASE",
         "select cast('NOW' as timestamp) CURRDATE",
         {}},
        {"select cast(\"TODAY\" as date), cast(D as varchar(10)), cast(:X as date) from T",
         "select cast('TODAY' as timestamp), cast(D as varchar(10)), cast($1 as timestamp) from T",
         {"X"}},
        // Procedures.
        {"execute procedure P(:A, 1)", "select P($1, 1)", {"A"}},
        {"EXECUTE PROCEDURE P", "select P()", {}},
        {"execute procedure P :A, :B;", "select P($1, $2);", {"A", "B"}},
    };
    for (const auto& c : cases) {
        // Dialect 2 is what selects the PostgreSQL forms; the same statements at 1 or 3 would keep
        // their Firebird words.
        const TranslatedSql& t = translate(c.firebird, 2);
        EXPECT_EQ(t.text, c.postgres) << c.firebird;
        EXPECT_EQ(t.paramNames, c.names) << c.firebird;
    }
}

// Guards against rewriting by plain text search. Keywords and colons inside quotes, comments and
// $$ bodies are skipped, so the :B and :C in comments take no number and :D becomes $1. Double
// quotes still turn into single ones. The words first and skip followed by a comma or "from" are
// column names, and rdb$database_other is not the one-row table.
TEST(SqlTranslator, LiteralsCommentsAndCastsStayUntouched) {
    const Case cases[] = {
        {"select 'starting with :X', 'containing first 1' from T",
         "select 'starting with :X', 'containing first 1' from T",
         {}},
        {"select \"gen_id(G, 1) from rdb$database\" from T",
         "select 'gen_id(G, 1) from rdb$database' from T",
         {}},
        {"select A /* :B containing */ from T -- first 5 :C\nwhere x::int = :D",
         "select A /* :B containing */ from T -- first 5 :C\nwhere x::int = $1",
         {"D"}},
        {"select 'a:b', \"12:30\" from T", "select 'a:b', '12:30' from T", {}},
        {"select first, skip from T", "select first, skip from T", {}},
        {"select $$ :x $$ from T", "select $$ :x $$ from T", {}},
        {"select a.x::text from rdb$database_other a", "select a.x::text from rdb$database_other a", {}},
    };
    for (const auto& c : cases) {
        const TranslatedSql& t = translate(c.firebird, 2);
        EXPECT_EQ(t.text, c.postgres) << c.firebird;
        EXPECT_EQ(t.paramNames, c.names) << c.firebird;
    }
}

// Here ? has no number, so :A and :a must each be listed for binding; at dialect 2 they would
// share $2. The comment's :Z is not counted, as a name without a placeholder would upset the
// binding.
TEST(SqlTranslator, FirebirdGetsOnePlaceholderPerOccurrenceAndKeepsItsForms) {
    const char* sql = "select first :N \"a:b\" from T where A starting :A or B = :a -- :Z";
    for (int dialect : {1, 3}) {
        const TranslatedSql& t = translate(sql, dialect);
        EXPECT_EQ(t.text, "select first ? \"a:b\" from T where A starting ? or B = ? -- :Z");
        EXPECT_EQ(t.paramNames, (Names{"N", "A", "a"}));
    }
}

// A name runs on through digits, $ and _, so :D_b is not :D followed by text. A quote that is
// never closed reaches to the end of the statement and hides :x.
TEST(SqlTranslator, ParamNamesInStatementOrder) {
    struct NamesCase {
        const char* sql;
        Names names;
    } cases[] = {
        {"update T set A=:A,B=:B where ((ID = :ID))", {"A", "B", "ID"}},
        {"select * from T where (D between :D and :D_b) and X = :D", {"D", "D_b", "D"}},
        {"select ':no', \":no\", x::int /* :no */ from T -- :no", {}},
        {"select :a$1, :_b from T where C=:C", {"a$1", "_b", "C"}},
        {"select 'unterminated :x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseParamNames(c.sql), c.names) << c.sql;
}

TEST(SqlTranslator, TranslationsAreCachedPerDialectAndText) {
    const TranslatedSql& first = translate("select :A from T", 2);
    // Equal addresses prove that the second call found the stored entry; equal text alone would
    // also pass if it were translated again.
    EXPECT_EQ(&first, &translate("select :A from T", 2));
    // The dialect must be part of the cache key, or dialect 1 would be handed the $1 text made for
    // dialect 2. The first reference is still in use here, so adding an entry must not move the
    // earlier ones.
    EXPECT_NE(&first, &translate("select :A from T", 1));
    EXPECT_EQ(translate("select :A from T", 1).text, "select ? from T");
}

} // namespace
