#include "search/Criteria.h"

#include "data/SimpleParam.h"
#include "foundation/ArgumentExceptions.h"
#include "foundation/TextUtils.h"

#include <cctype>

namespace vendaria {

namespace {

// Trims the blanks and control characters at both ends, as the edit boxes' text is trimmed.
std::string_view trim(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as
    // blanks, and UTF-8 Cyrillic letters would be cut off the ends.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A pattern operand for LIKE/ILIKE with its wildcards and the escape character literal.
std::string escapeLike(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, or one typed before a wildcard would change its meaning.
        // "5%_a" becomes "5\%\_a".
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The last moment of a day (23:59:59.999).
DateTime endOfDay(Date day) {
    // Midnight of the next day less 1000 microseconds. The day number is widened first so that the
    // product is formed in 64 bits.
    return DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay + DateTime::kMicrosPerDay -
                    1000};
}

DateTime startOfDay(Date day) {
    return DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay};
}

} // namespace

std::string SrcCondText(TSrcCond mode) {
    switch (mode) {
    case scContaining:
        return "CONTAINING";
    case scEqual:
        return "EQUAL";
    case scStarting:
        break;
    }
    return "STARTING";
}

// Searches for part of a word, so longer or lower-case wordings are still recognised and the
// output of SrcCondText reads back as the same mode. Empty or unknown text gives scStarting.
TSrcCond SrcCondFromText(std::string_view text) {
    std::string upper = UpperCase(text);
    if (upper.find("CONTAIN") != std::string::npos)
        return scContaining;
    if (upper.find("EQUAL") != std::string::npos)
        return scEqual;
    return scStarting;
}

TSrcCond NextSrcCond(TSrcCond mode) {
    switch (mode) {
    case scStarting:
        return scContaining;
    case scContaining:
        return scEqual;
    case scEqual:
        break;
    }
    return scStarting;
}

// Adds no separator, so the fragments must bring their own spaces and joiner.
TCondition& TCondition::operator+=(const TCondition& other) {
    text += other.text;
    params.insert(params.end(), other.params.begin(), other.params.end());
    return *this;
}

// Values are matched by name, so the order of params is free. If a name occurs twice, the later
// value is set last.
void TCondition::BindTo(TSimpleParams& target) const {
    for (const auto& [name, value] : params)
        target.ParamByName(name).SetValue(value);
}

std::string TParamNamer::Next(std::string_view column) {
    std::string name;
    for (char c : column) {
        // std::isalnum and std::toupper are undefined for negative values, hence the unsigned
        // byte.
        auto u = static_cast<unsigned char>(c);
        // The limit of 0x80 keeps out letters that a locale may accept, so a two-byte UTF-8 letter
        // becomes two underscores.
        if (std::isalnum(u) && u < 0x80)
            name += static_cast<char>(std::toupper(u));
        else
            name += '_';
    }
    // A name must not begin with a digit or be empty: "2nd" gives "P2ND_1" and "" gives "P_1" on a
    // new namer.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        name.insert(0, "P");
    // The number separates columns that clean up to the same name: "a.b" and then "a_b" give A_B_1
    // and A_B_2.
    return name + "_" + std::to_string(++m_counter);
}

namespace {

TCondition textCondition(std::string_view text, std::string_view column, bool cleanColumn,
                         const TSrcCond* mode, TParamNamer& names) {
    text = trim(text);
    column = trim(column);
    if (text.empty() || column.empty())
        return {};
    const char* op = "like";
    if (mode && *mode == scStarting)
        op = "starting";
    else if (mode && *mode == scContaining)
        op = "containing";
    std::string param = names.Next(column);
    const std::string subject = cleanColumn ? std::string(column) : "AClearStr(" + std::string(column) + ")";
    TCondition result;
    result.text = " and (" + subject + " " + op + " :" + param + ") ";
    result.params.emplace_back(param, Value(ClearStr(text)));
    return result;
}

} // namespace

TCondition MakeTextCondition(std::string_view text, std::string_view column, const TSrcCond* mode,
                             TParamNamer& names) {
    return textCondition(text, column, false, mode, names);
}

TCondition MakeCleanTextCondition(std::string_view text, std::string_view cleanColumn, const TSrcCond* mode,
                                  TParamNamer& names) {
    return textCondition(text, cleanColumn, true, mode, names);
}

TCondition MakeDateCondition(int kind, std::string_view startColumn, std::string_view endColumn, Date from,
                             Date to, TParamNamer& names, TOpenEnd openEnd) {
    const std::string s(startColumn), e(endColumn);
    TCondition result;
    // Returns the comparison text and, as a side effect, appends its parameter to result. It must
    // therefore be called once for each place where its text is used.
    auto lower = [&](const std::string& column) {
        std::string param = names.Next(column);
        result.params.emplace_back(param, Value(startOfDay(from)));
        return "(" + column + " >= :" + param + ")";
    };
    auto upper = [&](const std::string& column) {
        std::string param = names.Next(column);
        result.params.emplace_back(param, Value(endOfDay(to)));
        return "(" + column + " <= :" + param + ")";
    };
    // Each operand is built before the next, so that the numbering follows the text.
    auto both = [&](const std::string& lowColumn, const std::string& highColumn) {
        std::string first = lower(lowColumn);
        return " (" + first + " and " + upper(highColumn) + ") ";
    };
    // An end that may be empty is read as the start day (for the upper bound of "between" and
    // "ending by"); only a pair of distinct columns can have an empty end.
    const bool open = openEnd == TOpenEnd::EndsOnStart && s != e;
    // With an open end, coalesce puts the start day in place of an empty end. A document starting
    // on 5 March without an end then passes an upper bound of 10 March, where a plain comparison
    // with null would drop it.
    auto upperOpen = [&](const std::string& column) {
        if (!open)
            return upper(column);
        std::string param = names.Next(column);
        result.params.emplace_back(param, Value(endOfDay(to)));
        return "(coalesce(" + column + ", " + s + ") <= :" + param + ")";
    };
    switch (kind) {
    // Containment: the document must both start and end inside the range. Running from 1 January
    // to 31 March, it fails for 15 March to 15 April.
    case drBetween: {
        std::string first = lower(s);
        result.text = " (" + first + " and " + upperOpen(e) + ") ";
        break;
    }
    // Overlap: the start is tested against the to-day and the end against the from-day. The
    // document of 1 January to 31 March matches 15 March to 15 April, since it starts before 15
    // April and ends after 15 March. An empty end counts as unlimited whatever openEnd says.
    case drValidBetween: {
        std::string first = upper(s);
        std::string param = names.Next(e);
        result.params.emplace_back(param, Value(startOfDay(from)));
        result.text = " (" + first + " and ((" + e + " >= :" + param + ") or (" + e + " is null))) ";
        break;
    }
    case drStartBetween:
        result.text = both(s, s);
        break;
    case drEndBetween:
        result.text = both(e, e);
        break;
    case drStartingFrom:
        result.text = " " + lower(s) + " ";
        break;
    case drEndingBy:
        result.text = " " + upperOpen(e) + " ";
        break;
    default:
        return {};
    }
    // The joiner is added after the switch, so a kind without a condition returns a truly empty
    // fragment.
    result.text.insert(0, " and ");
    return result;
}

// Unlike the date conditions, the result has no joiner, so the caller must supply one before
// appending it to other conditions.
TCondition MakeNumberCondition(int kind, std::int64_t low, std::int64_t high, std::string_view startColumn,
                               std::string_view endColumn, TParamNamer& names) {
    const std::string s(startColumn), e(endColumn);
    TCondition result;
    auto compare = [&](const std::string& column, const char* op, std::int64_t bound) {
        std::string param = names.Next(column);
        result.params.emplace_back(param, Value::integer(bound, DataType::LargeInt));
        return "(" + column + " " + op + " :" + param + ")";
    };
    switch (kind) {
    case nrBetween: {
        std::string first = compare(s, ">=", low);
        result.text = " (" + first + " and " + compare(e, "<=", high) + ") ";
        break;
    }
    // The bound itself is included: with low 100 a value of 100 matches. The same holds for high
    // under nrLessThan.
    case nrMoreThan:
        result.text = " " + compare(s, ">=", low) + " ";
        break;
    case nrLessThan:
        result.text = " " + compare(e, "<=", high) + " ";
        break;
    default:
        return {};
    }
    return result;
}

std::string StripTrailingComma(std::string_view text) {
    std::string result(text);
    std::size_t end = result.size();
    while (end > 0 && static_cast<unsigned char>(result[end - 1]) <= ' ')
        --end;
    // Overwriting keeps the length and the line break after the comma: "a, \r\n" becomes "a
    // \r\n". A lone "," stays as it is.
    if (end > 1 && result[end - 1] == ',')
        result[end - 1] = ' ';
    return result;
}

TCondition MakeParamCondition(std::string_view column, TSrcCond mode, std::string_view joiner,
                              bool joinerAfter, std::string_view value, std::string_view paramName,
                              bool clearColumn, int dialect) {
    // Blank input returns before the dialect is looked at, so an unknown dialect raises only when
    // there is a condition to build. Trimming serves this test alone; the value is bound with its
    // outer blanks and without ClearStr.
    if (trim(column).empty() || trim(value).empty() || trim(paramName).empty())
        return {};
    std::string op;
    std::string bound(value);
    if (dialect == 1) {
        op = mode == scStarting ? "starting" : mode == scContaining ? "containing" : "like";
    } else if (dialect == 2) {
        // ilike has no starting or containing form, so the mode moves into the value: "5%" is
        // bound as "5\%%" for starting and "%5\%%" for containing. In equal mode a typed wildcard
        // stays active.
        op = "ilike";
        if (mode == scStarting)
            bound = escapeLike(value) + "%";
        else if (mode == scContaining)
            bound = "%" + escapeLike(value) + "%";
    } else {
        throw ExArgumentOutOfRange("TCommon", "MakeParamCondition", "dialect",
                                   "No match operator is defined for dialect " + std::to_string(dialect) +
                                       ".");
    }
    std::string subject = clearColumn ? "AClearStr(" + std::string(column) + ")" : std::string(column);
    std::string condition = "(" + subject + " " + op + " :" + std::string(paramName) + ")";
    TCondition result;
    result.text = joinerAfter ? " " + condition + " " + std::string(joiner) + " "
                              : " " + std::string(joiner) + " " + condition + " ";
    // The name comes from the caller and gets no number, so the caller must keep it unique within
    // the statement.
    result.params.emplace_back(std::string(paramName), Value(std::move(bound)));
    return result;
}

} // namespace vendaria
