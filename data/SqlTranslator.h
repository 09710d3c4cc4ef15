#pragma once
// Named parameters and the translation of statements, written once in the Firebird
// dialect-1 form, into the form each server runs: positional placeholders, and for
// PostgreSQL the Firebird-only constructs rewritten. Qt-free, one place, unit-tested.

#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

// The named parameters ":NAME" of a statement, every occurrence in statement order.
// Text inside string literals ('..' and ".."), dollar-quoted bodies and comments (-- and
// /* */) is skipped, and "::" casts are not parameters.
std::vector<std::string> parseParamNames(std::string_view sql);

struct TranslatedSql {
    std::string text;
    // The name behind each positional placeholder, in placeholder order.
    std::vector<std::string> paramNames;
};

// The statement in the form of a dialect (1 Firebird, 2 PostgreSQL, 3 Oracle):
// - Firebird and Oracle: every ":NAME" becomes "?"; paramNames lists every occurrence.
// - PostgreSQL: ":NAME" becomes "$n", one number per distinct name (case-insensitive);
//   paramNames lists the distinct names in the order of their numbers. Also rewritten:
//   double-quoted literals to single-quoted ones, "starting [with] X" (case-sensitive
//   prefix) and "containing X" (case-insensitive substring) with the wildcards of X
//   taken literally, "first N skip M" to LIMIT/OFFSET of its select, gen_id(G, n) to the
//   sequence functions, CAST(.. AS DATE) to a timestamp (a dialect-1 DATE has a time of
//   day), "from rdb$database" dropped, and "execute procedure P(args)" to "select P(args)".
//   Because double quotes delimit literals, statements meant only for PostgreSQL must not
//   use quoted identifiers.
// Translations are cached per dialect and text (thread-safe); the result stays valid for
// the life of the process.
const TranslatedSql& translate(std::string_view sql, int dialect);

} // namespace vendaria
