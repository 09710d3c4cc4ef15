#pragma once
// The select list of a composed statement, item by item: a register's search composes every
// column of its tables and panels, and fetches only those its result shows.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

struct TSelectList {
    std::string head;               // "select " and what precedes the first item ("distinct", "first 10")
    std::vector<std::string> items; // the items as written, without their commas
    std::string rest;               // from the top-level "from" to the end
};

// Splits a "select ... from ..." statement at the top-level commas of its select list; false
// when the text is not such a statement. Parentheses and quoted texts are skipped whole.
bool SplitSelectList(std::string_view statement, TSelectList& out);

// The column name an item gives, upper-cased: its alias, else the column after the last dot;
// empty for a star item and for an expression without alias.
std::string SelectItemName(std::string_view item);
// The source of a star item: "X" for "X.*", "*" for "*"; empty for any other item.
std::string SelectItemStar(std::string_view item);
// The from part of the rest (up to its top-level where, group, order or the end).
std::string SelectFromPart(std::string_view rest);

// The column names a star item gives (upper-cased), for the statement's from part; empty when
// they cannot be told (the item is then kept whole).
using TStarColumns =
    std::function<std::vector<std::string>(const std::string& star, const std::string& from)>;

// The statement with only the items whose columns are in keep (upper-case names): a star item
// becomes its kept columns ("X.COL"), an expression without a name stays. A name given by more
// than one item is taken from its first. The statement comes back unchanged when it cannot be
// split or nothing would remain.
std::string KeepSelectColumns(std::string_view statement, const std::set<std::string>& keep,
                              const TStarColumns& starColumns);

} // namespace vendaria
