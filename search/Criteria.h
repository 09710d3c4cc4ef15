#pragma once
// Search-criteria conditions: each typed criterion (text with a match mode, date range,
// number range) becomes one condition fragment of a WHERE clause plus the values to bind to
// its named parameters. Typed values never enter the statement text.

#include "data/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleParams;

// The match mode of a text criterion (the state of the match-mode button).
enum TSrcCond : int { scStarting = 0, scContaining = 1, scEqual = 2 };

// "STARTING", "CONTAINING" or "EQUAL": the form stored in search templates.
std::string SrcCondText(TSrcCond mode);
// The mode a stored text names: scContaining when the upper-cased text contains "CONTAIN",
// else scEqual when it contains "EQUAL", else scStarting.
TSrcCond SrcCondFromText(std::string_view text);
// The next mode of the click cycle starting -> containing -> equal -> starting.
TSrcCond NextSrcCond(TSrcCond mode);

// A condition fragment (empty, or starting with " and ") and the parameters it refers to.
struct TCondition {
    std::string text;
    std::vector<std::pair<std::string, Value>> params;

    bool empty() const { return text.empty(); }
    // Appends another fragment and its parameters.
    TCondition& operator+=(const TCondition& other);
    // Sets every parameter of the condition in a query's parameter list.
    void BindTo(TSimpleParams& target) const;
};

// Names the parameters of one composed statement: the column name upper-cased, every
// character outside [A-Z0-9_] replaced by "_", and a running number, so "dealer.F_NAME"
// gives "DEALER_F_NAME_1". One namer serves every condition of a statement.
class TParamNamer {
public:
    std::string Next(std::string_view column);

private:
    int m_counter = 0;
};

// The range kinds of a date-range combo and of a number-range combo (by index).
enum TDateRangeKind : int {
    drAll = 0,
    drBetween = 1,      // start from the from-day, end up to the end of the to-day
    drStartBetween = 2, // start between the two days
    drEndBetween = 3,   // end between the two days
    drStartingFrom = 4, // start from the from-day
    drEndingBy = 5,     // end up to the end of the to-day
    drValidBetween = 6, // in force at some moment between the two days (start up to the
                        // to-day, end from the from-day or empty)
};

// How a date range treats an empty end column: documents without an end (a permit issued
// without a term) count as ending on their start day for "between" and "ending by", and as
// never ending for "valid between". Without the flag an empty end matches no end condition.
enum class TOpenEnd { NoMatch, EndsOnStart };
enum TNumberRangeKind : int { nrAll = 0, nrBetween = 1, nrMoreThan = 2, nrLessThan = 3 };

// " and (AClearStr(COLUMN) OP :P) " comparing the column's clean form with ClearStr of the
// trimmed text; OP is "starting", "containing" or "like" by mode (no button: "like"). In
// starting and containing mode the text is matched literally; "like" lets a typed "%"
// act as a wildcard. Empty when the trimmed text or column is empty.
TCondition MakeTextCondition(std::string_view text, std::string_view column, const TSrcCond* mode,
                             TParamNamer& names);
// The same over a column that already holds the clean form of another (a firm's F_CLEARNAME,
// which the database keeps equal to AClearStr(F_NAME)): " and (CLEANCOLUMN OP :P) ". The rows
// are those of MakeTextCondition on the other column, without cleaning every row's text on the
// server, and an index on the clean column can serve the condition.
TCondition MakeCleanTextCondition(std::string_view text, std::string_view cleanColumn, const TSrcCond* mode,
                                  TParamNamer& names);

// A date-range condition over a start and an end column (the same column for a single
// date): the from-day counts from its midnight, the to-day up to its last moment. Empty for
// kind 0 or an unknown kind.
TCondition MakeDateCondition(int kind, std::string_view startColumn, std::string_view endColumn, Date from,
                             Date to, TParamNamer& names, TOpenEnd openEnd = TOpenEnd::NoMatch);

// A number-range condition, without the leading " and ": kind 1 between low and high,
// 2 from low, 3 up to high; empty for 0 or an unknown kind.
TCondition MakeNumberCondition(int kind, std::int64_t low, std::int64_t high, std::string_view startColumn,
                               std::string_view endColumn, TParamNamer& names);

// A select-list fragment whose last non-blank character is a comma gets that comma
// replaced by a space (when the trimmed text is longer than one character).
std::string StripTrailingComma(std::string_view text);

// The condition of windows that run their own parameterised queries:
// " JOINER (AClearStr(COLUMN) OP :PARAM) " (or the condition before the joiner), with OP by
// the server's dialect: 1 Firebird starting/containing/like; 2 PostgreSQL ilike with the
// value made a pattern (a prefix for starting, a substring for containing, the wildcards of
// the value taken literally in both; equal binds the value unchanged). The value is bound
// under paramName. Empty when column, value or parameter name is blank. Raises
// ExArgumentOutOfRange for any other dialect.
TCondition MakeParamCondition(std::string_view column, TSrcCond mode, std::string_view joiner,
                              bool joinerAfter, std::string_view value, std::string_view paramName,
                              bool clearColumn, int dialect);

} // namespace vendaria
