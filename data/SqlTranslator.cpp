/*
 * Turns statements written once with ":NAME" parameters into the text and placeholder list for a
 * dialect, working on a flat list of tokens rather than a parse tree. The text is first cut up by
 * tokenize, so quoted text, comments and dollar-quoted bodies cannot be mistaken for parameters or
 * keywords. Dialect 2 then goes through PostgresRenderer, whose render walks the tokens and hands
 * special constructs to helpers that call render again for their inner parts; for other dialects
 * just the parameters are replaced. translate keeps its results in one process-wide cache under a
 * mutex, while parseParamNames tokenizes afresh on each call.
 */
#include "data/SqlTranslator.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vendaria {

namespace {

// Blanks and comments are tokens too, so joining the texts of a token list gives the statement
// back, apart from converted quotes.
enum class Kind {
    Space,
    Comment,
    Word, // identifier or keyword
    Number,
    Literal, // string literal, already in single quotes for PostgreSQL
    Param,   // :NAME
    Punct,   // one character, or "::"
    Opaque,  // dollar-quoted body, $n placeholder: passed through
};

struct Token {
    Kind kind;
    std::string text;
};

// Bytes from 0x80 up count as letters, which keeps a non-ASCII UTF-8 name in one Word. The
// argument is unsigned because isalpha is undefined for negative values.
bool isWordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

// "$" is accepted after the first character, so rdb$database comes out as one Word that render can
// compare as a whole.
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Used for comparisons; the token itself keeps its spelling, which is what goes to the output.
std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// A quoted literal starting at sql[pos] (quote character q, doubled inside); returns the
// position after it (the end of the text when unterminated).
std::size_t literalEnd(std::string_view sql, std::size_t pos, char q) {
    std::size_t i = pos + 1;
    while (i < sql.size()) {
        if (sql[i] == q) {
            // A doubled quote is content, not the end: in 'it''s' the scan jumps over the pair in
            // the middle and stops after the last quote.
            if (i + 1 < sql.size() && sql[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// The content of a quoted literal (without quotes, doubled quotes undone).
std::string literalContent(std::string_view literal) {
    if (literal.size() < 2)
        return {};
    char q = literal.front();
    std::string result;
    // The loop ends before the last character, so literal[i + 1] is in range; of a doubled pair
    // the first quote is copied and the second skipped.
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        result += literal[i];
        if (literal[i] == q && literal[i + 1] == q)
            ++i;
    }
    return result;
}

// Single quotes in the content are doubled: O'Neil gives 'O''Neil'. The content must come in
// unescaped, or its quotes would be doubled twice.
std::string singleQuoted(std::string_view content) {
    std::string result = "'";
    for (char c : content) {
        if (c == '\'')
            result += '\'';
        result += c;
    }
    return result + "'";
}

// Splits the text into tokens. With toSingleQuotes, ".." literals become '..' ones.
std::vector<Token> tokenize(std::string_view sql, bool toSingleQuotes) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    // Adds the text from i up to end as one token and moves i there, so end must lie beyond i for
    // the main loop to advance.
    auto push = [&](Kind kind, std::size_t end) {
        tokens.push_back({kind, std::string(sql.substr(i, end - i))});
        i = end;
    };
    while (i < sql.size()) {
        auto c = static_cast<unsigned char>(sql[i]);
        // At the last character next is 0, which makes the two-character tests below fail without
        // reading past the text.
        unsigned char next = i + 1 < sql.size() ? static_cast<unsigned char>(sql[i + 1]) : 0;
        if (std::isspace(c)) {
            std::size_t j = i;
            while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                ++j;
            push(Kind::Space, j);
        } else if (c == '-' && next == '-') {
            // The newline stays outside the comment and starts the following Space token.
            std::size_t j = sql.find('\n', i);
            push(Kind::Comment, j == std::string_view::npos ? sql.size() : j);
        } else if (c == '/' && next == '*') {
            std::size_t j = sql.find("*/", i + 2);
            push(Kind::Comment, j == std::string_view::npos ? sql.size() : j + 2);
        } else if (c == '\'') {
            push(Kind::Literal, literalEnd(sql, i, '\''));
        } else if (c == '"') {
            std::size_t j = literalEnd(sql, i, '"');
            if (toSingleQuotes) {
                // The new text differs from the source, so push cannot be used and i is moved by
                // hand. "O'Neil" in double quotes becomes 'O''Neil'.
                tokens.push_back({Kind::Literal, singleQuoted(literalContent(sql.substr(i, j - i)))});
                i = j;
            } else {
                push(Kind::Literal, j);
            }
        } else if (c == '$' && std::isdigit(next)) {
            // A digit after "$" means a placeholder such as $12; this test must come before the
            // dollar-quote branch, which would also accept digits as a tag.
            std::size_t j = i + 1;
            while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])))
                ++j;
            push(Kind::Opaque, j);
        } else if (c == '$') {
            // A dollar-quoted body: $tag$ ... $tag$.
            std::size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                ++j;
            if (j < sql.size() && sql[j] == '$') {
                // The tag includes both dollar signs, and the body ends at the next identical tag:
                // $a$ x $b$ y $a$ is one token. Without a closing tag the rest of the text belongs
                // to it.
                std::string_view tag = sql.substr(i, j + 1 - i);
                std::size_t close = sql.find(tag, j + 1);
                push(Kind::Opaque, close == std::string_view::npos ? sql.size() : close + tag.size());
            } else {
                push(Kind::Punct, i + 1);
            }
        } else if (c == ':' && next == ':') {
            // Taken as a pair before the parameter test, since otherwise the second colon of
            // X::date would start a parameter named date.
            push(Kind::Punct, i + 2);
        } else if (c == ':' && isWordStart(next) && next < 0x80) {
            std::size_t j = i + 1;
            while (j < sql.size() && isWordChar(static_cast<unsigned char>(sql[j])))
                ++j;
            // The token keeps its colon; those who need the name take substr(1).
            push(Kind::Param, j);
        } else if (isWordStart(c)) {
            std::size_t j = i;
            while (j < sql.size() && isWordChar(static_cast<unsigned char>(sql[j])))
                ++j;
            push(Kind::Word, j);
        } else if (std::isdigit(c)) {
            std::size_t j = i;
            while (j < sql.size() && (std::isdigit(static_cast<unsigned char>(sql[j])) || sql[j] == '.'))
                ++j;
            // An exponent is taken only when a digit follows it: 1.5e-3 is one Number, while 1e
            // gives the Number 1 and the Word e.
            if (j < sql.size() && (sql[j] == 'e' || sql[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < sql.size() && (sql[k] == '+' || sql[k] == '-'))
                    ++k;
                if (k < sql.size() && std::isdigit(static_cast<unsigned char>(sql[k]))) {
                    j = k;
                    while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])))
                        ++j;
                }
            }
            push(Kind::Number, j);
        } else {
            push(Kind::Punct, i + 1);
        }
    }
    return tokens;
}

// Escapes the LIKE wildcards (and the escape character) of a pattern's literal content.
std::string escapeWildcards(std::string_view content) {
    // With a backslash as the escape character, A_1 becomes A\_1 and 50% becomes 50\%, so both
    // match themselves.
    std::string result;
    for (char c : content) {
        if (c == '\\' || c == '%' || c == '_')
            result += '\\';
        result += c;
    }
    return result;
}

// Renders a Firebird dialect-1 statement for PostgreSQL.
class PostgresRenderer {
public:
    explicit PostgresRenderer(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Chooses between a procedure call and an ordinary statement by the first two significant
    // words. The collected names are moved out at the end, so a renderer serves for one run.
    TranslatedSql run() {
        TranslatedSql result;
        std::size_t first = next(0, m_tokens.size());
        if (isWord(first, "execute") && isWord(next(first + 1, m_tokens.size()), "procedure"))
            result.text = renderProcedureCall(next(first + 1, m_tokens.size()) + 1);
        else
            result.text = render(0, m_tokens.size());
        result.paramNames = std::move(m_names);
        return result;
    }

private:
    // The next token at or after i (before end) that is not blank or a comment; end when none.
    std::size_t next(std::size_t i, std::size_t end) const {
        // Looks at no token from end on, so a result equal to end means that nothing significant
        // follows within the range.
        while (i < end && (m_tokens[i].kind == Kind::Space || m_tokens[i].kind == Kind::Comment))
            ++i;
        return i;
    }

    // The word must be given in lower case. An index past the tokens, including the npos of
    // previous, gives false, so callers can pass on search results unchecked.
    bool isWord(std::size_t i, std::string_view word) const {
        return i < m_tokens.size() && m_tokens[i].kind == Kind::Word && lower(m_tokens[i].text) == word;
    }

    bool isPunct(std::size_t i, std::string_view text) const {
        return i < m_tokens.size() && m_tokens[i].kind == Kind::Punct && m_tokens[i].text == text;
    }

    // The ")" matching the "(" at open (or end when unbalanced).
    std::size_t closing(std::size_t open, std::size_t end) const {
        // The scan begins on the "(" itself, which raises depth to 1; the ")" that brings it back
        // to 0 is the match.
        int depth = 0;
        for (std::size_t i = open; i < end; ++i) {
            if (isPunct(i, "("))
                ++depth;
            else if (isPunct(i, ")") && --depth == 0)
                return i;
        }
        return end;
    }

    // Where the operand of a comparison that starts at i ends: at the first top-level
    // token that cannot continue an expression.
    std::size_t operandEnd(std::size_t i, std::size_t end) const {
        // Words that can follow a comparison inside a condition, a CASE or a larger statement.
        // They count only outside parentheses, so a subselect in the operand may contain them.
        static const char* const stops[] = {"and",   "or",    "then",   "else",  "end",  "when",
                                            "order", "group", "having", "union", "rows", "for",
                                            "plan",  "into",  "escape", "is",    "not"};
        int depth = 0;
        for (; i < end; ++i) {
            if (isPunct(i, "(")) {
                ++depth;
            } else if (isPunct(i, ")")) {
                // A ")" met at depth 0 closes a group opened before the operand, so it is left to
                // the caller.
                if (depth-- == 0)
                    return i;
            } else if (depth == 0) {
                if (isPunct(i, ",") || isPunct(i, ";"))
                    return i;
                if (m_tokens[i].kind == Kind::Word) {
                    std::string word = lower(m_tokens[i].text);
                    for (const char* stop : stops)
                        if (word == stop)
                            return i;
                }
            }
        }
        return end;
    }

    // The end of the select whose list starts at i: the ")" closing its group, a
    // top-level UNION or ";", or end.
    std::size_t selectEnd(std::size_t i, std::size_t end) const {
        int depth = 0;
        for (; i < end; ++i) {
            if (isPunct(i, "(")) {
                ++depth;
            } else if (isPunct(i, ")")) {
                // At depth 0 this ")" closes the subselect's own group, and the limit has to be
                // placed before it.
                if (depth-- == 0)
                    return i;
            } else if (depth == 0 && (isPunct(i, ";") || isWord(i, "union"))) {
                return i;
            }
        }
        return end;
    }

    // "first N" or "skip M" at i, N and M being a number, a parameter or in parentheses
    // (otherwise FIRST and SKIP are plain names).
    bool isLimitClause(std::size_t i, std::size_t end) const {
        if (!isWord(i, "first") && !isWord(i, "skip"))
            return false;
        // A column called first, as in "select first, name", is followed by a comma and so is not
        // taken for a limit.
        std::size_t operand = next(i + 1, end);
        return operand < end && (m_tokens[operand].kind == Kind::Number ||
                                 m_tokens[operand].kind == Kind::Param || isPunct(operand, "("));
    }

    // The significant token before i, or npos.
    std::size_t previous(std::size_t i) const {
        while (i > 0) {
            --i;
            if (m_tokens[i].kind != Kind::Space && m_tokens[i].kind != Kind::Comment)
                return i;
        }
        return std::string::npos;
    }

    // Gives a parameter its number on first sight and reuses it later: with ":ID, :Name, :id" the
    // results are $1, $2 and $1. The first spelling is the one kept in m_names. Numbers follow the
    // order of rendering, which may differ from the order in the final text.
    std::string placeholder(const std::string& param) {
        std::string name = param.substr(1);
        std::string key = lower(name);
        for (std::size_t n = 0; n < m_names.size(); ++n)
            if (lower(m_names[n]) == key)
                return "$" + std::to_string(n + 1);
        m_names.push_back(name);
        return "$" + std::to_string(m_names.size());
    }

    static std::string trimmed(std::string text) {
        std::size_t b = text.find_first_not_of(" \t\r\n");
        if (b == std::string::npos)
            return {};
        std::size_t e = text.find_last_not_of(" \t\r\n");
        return text.substr(b, e - b + 1);
    }

    std::string renderProcedureCall(std::size_t i) {
        std::size_t end = m_tokens.size();
        std::size_t nameAt = next(i, end);
        // With no procedure name there is nothing to call, so the statement is rendered as it
        // stands.
        if (nameAt >= end)
            return render(0, end);
        std::size_t last = end;
        // Trailing blanks, comments and semicolons are set aside, to be put after the closing
        // parenthesis: "execute procedure P 1, 2;" becomes "select P(1, 2);".
        while (last > nameAt + 1 && (m_tokens[last - 1].kind == Kind::Space ||
                                     m_tokens[last - 1].kind == Kind::Comment || isPunct(last - 1, ";")))
            --last;
        std::string args;
        std::size_t argsAt = next(nameAt + 1, last);
        // The parentheses are taken as those of the call only if they reach to the end. In "P (1),
        // (2)" they belong to the first argument, and the whole list gets wrapped.
        if (isPunct(argsAt, "(") && closing(argsAt, last) + 1 >= last)
            args = render(argsAt + 1, closing(argsAt, last));
        else
            args = render(argsAt, last); // arguments without parentheses
        return "select " + m_tokens[nameAt].text + "(" + trimmed(args) + ")" + render(last, end);
    }

    // Renders tokens [begin, end).
    std::string render(std::size_t begin, std::size_t end) {
        std::string out;
        // Helpers return the index of the last token they used, so ++i goes on with the one after
        // it. They append to out themselves.
        for (std::size_t i = begin; i < end; ++i) {
            const Token& t = m_tokens[i];
            if (t.kind == Kind::Param) {
                out += placeholder(t.text);
                continue;
            }
            if (t.kind != Kind::Word) {
                out += t.text;
                continue;
            }
            std::string word = lower(t.text);
            std::size_t j = next(i + 1, end);
            if (word == "select" && isLimitClause(j, end)) {
                i = renderLimitedSelect(out, i, end);
            } else if (word == "gen_id" && isPunct(j, "(")) {
                i = renderGenId(out, j, end);
            } else if (word == "cast" && isPunct(j, "(")) {
                i = renderCast(out, j, end);
            } else if (word == "from" && isWord(j, "rdb$database")) {
                // The blanks before "from" are already written and are taken back, so "select 1
                // from rdb$database" ends as "select 1".
                while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
                    out.pop_back();
                i = j;
            } else if (word == "starting" || word == "containing") {
                i = renderPattern(out, word == "starting", j, end);
            } else {
                out += t.text;
            }
        }
        return out;
    }

    // "select first N skip M list..." -> "select list... LIMIT N OFFSET M". Returns the
    // index of the last token consumed.
    std::size_t renderLimitedSelect(std::string& out, std::size_t selectAt, std::size_t end) {
        std::string limit;
        std::string offset;
        std::size_t i = next(selectAt + 1, end);
        // Takes the two clauses in either order. "select first 10 skip 20 A from T" ends as
        // "select A from T LIMIT 10 OFFSET 20".
        while (isLimitClause(i, end)) {
            bool isFirst = isWord(i, "first");
            std::size_t operand = next(i + 1, end);
            // For an unbalanced "(" closing returns end, making after one too large; the min below
            // keeps render within the range.
            std::size_t after = isPunct(operand, "(") ? closing(operand, end) + 1 : operand + 1;
            std::string text = trimmed(render(operand, std::min(after, end)));
            (isFirst ? limit : offset) = text;
            i = next(after, end);
        }
        std::size_t stop = selectEnd(i, end);
        std::size_t bodyEnd = stop;
        // Trailing blanks and comments are written after the limit, because a "--" comment at the
        // end of the text would swallow it.
        while (bodyEnd > i &&
               (m_tokens[bodyEnd - 1].kind == Kind::Space || m_tokens[bodyEnd - 1].kind == Kind::Comment))
            --bodyEnd;
        // Next to UNION the limit belongs to this select alone: it goes in parentheses.
        std::size_t before = previous(selectAt);
        bool wrap = isWord(stop, "union") ||
                    (before != std::string::npos &&
                     (isWord(before, "union") || isWord(before, "all") || isWord(before, "distinct")));
        out += wrap ? "(" : "";
        out += m_tokens[selectAt].text;
        out += " ";
        out += render(i, bodyEnd);
        if (!limit.empty())
            out += " LIMIT " + limit;
        if (!offset.empty())
            out += " OFFSET " + offset;
        out += wrap ? ")" : "";
        out += render(bodyEnd, stop);
        return stop - 1;
    }

    // gen_id(G, n): n = 1 -> nextval, n = 0 -> the current value, other steps advance by n.
    std::size_t renderGenId(std::string& out, std::size_t open, std::size_t end) {
        std::size_t close = closing(open, end);
        std::size_t comma = open + 1;
        int depth = 0;
        // Looks for the comma between the two arguments, passing over those inside nested
        // parentheses.
        for (; comma < close; ++comma) {
            if (isPunct(comma, "("))
                ++depth;
            else if (isPunct(comma, ")"))
                --depth;
            else if (depth == 0 && isPunct(comma, ","))
                break;
        }
        std::string generator = singleQuoted(trimmed(render(open + 1, comma)));
        // The step is compared as rendered text, so a parameter or an expression takes the general
        // form below even if its value is 1. A missing step counts as 1.
        std::string step = comma < close ? trimmed(render(comma + 1, close)) : "1";
        if (step == "1" || step == "+1")
            out += "nextval(" + generator + ")";
        else if (step == "0")
            out += "coalesce(pg_sequence_last_value(" + generator + "), 0)";
        else
            out += "setval(" + generator + ", nextval(" + generator + ") + (" + step + ") - 1)";
        return close;
    }

    // cast(X as date) -> cast(X as timestamp): a dialect-1 DATE holds a time of day.
    std::size_t renderCast(std::string& out, std::size_t open, std::size_t end) {
        std::size_t close = closing(open, end);
        std::size_t typeAt = close;
        int depth = 0;
        // Notes where the type begins, after an "as" of this cast; one inside a nested cast is at
        // a greater depth and is ignored.
        for (std::size_t k = open + 1; k < close; ++k) {
            if (isPunct(k, "("))
                ++depth;
            else if (isPunct(k, ")"))
                --depth;
            else if (depth == 0 && isWord(k, "as"))
                typeAt = next(k + 1, close);
        }
        out += "cast";
        // The type must be the single word date, with nothing but blanks or comments up to the
        // ")".
        if (typeAt < close && isWord(typeAt, "date") && next(typeAt + 1, close) == close) {
            out += "(" + render(open + 1, typeAt) + "timestamp" + render(typeAt + 1, close) + ")";
        } else {
            out += "(" + render(open + 1, close) + (close < end ? ")" : "");
        }
        return close < end ? close : end - 1;
    }

    // "A starting [with] X" -> "A LIKE X%", "A containing X" -> "A ILIKE %X%", with the
    // wildcards of X taken literally.
    std::size_t renderPattern(std::string& out, bool starting, std::size_t j, std::size_t end) {
        if (starting && isWord(j, "with"))
            j = next(j + 1, end);
        std::size_t stop = operandEnd(j, end);
        std::size_t operandLast = stop;
        // Blanks and comments after the operand are kept out of the pattern expression and written
        // behind it.
        while (operandLast > j && (m_tokens[operandLast - 1].kind == Kind::Space ||
                                   m_tokens[operandLast - 1].kind == Kind::Comment))
            --operandLast;
        out += starting ? "LIKE " : "ILIKE ";
        const char* before = starting ? "" : "%";
        // A lone literal is escaped here and now: "starting 'A_1'" gives LIKE 'A\_1%' and
        // "containing '50%'" gives ILIKE '%50\%%'.
        if (operandLast == j + 1 && m_tokens[j].kind == Kind::Literal) {
            out += singleQuoted(before + escapeWildcards(literalContent(m_tokens[j].text)) + "%");
        } else {
            std::string operand = trimmed(render(j, operandLast));
            out += "(";
            if (!starting)
                out += "'%' || ";
            // The value is known only to the server, so the escaping is done in SQL. Backslashes
            // are doubled innermost, that is first; done later, it would also double those added
            // before "%" and "_".
            out += "replace(replace(replace(" + operand + ", '\\', '\\\\'), '%', '\\%'), '_', '\\_') || '%')";
        }
        out += render(operandLast, stop);
        return stop - 1;
    }

    std::vector<Token> m_tokens;
    std::vector<std::string> m_names;
};

// Outside dialect 2 a repeated name gets one "?" and one entry per occurrence, because "?" is
// bound by position. Double-quoted text goes through unchanged there.
TranslatedSql translateUncached(std::string_view sql, int dialect) {
    if (dialect == 2)
        return PostgresRenderer(tokenize(sql, true)).run();
    TranslatedSql result;
    for (Token& t : tokenize(sql, false)) {
        if (t.kind == Kind::Param) {
            result.text += '?';
            result.paramNames.push_back(t.text.substr(1));
        } else {
            result.text += t.text;
        }
    }
    return result;
}

} // namespace

std::vector<std::string> parseParamNames(std::string_view sql) {
    std::vector<std::string> names;
    for (Token& t : tokenize(sql, false))
        if (t.kind == Kind::Param)
            names.push_back(t.text.substr(1));
    return names;
}

const TranslatedSql& translate(std::string_view sql, int dialect) {
    static std::mutex mutex;
    // Allocated and not deleted, so references handed out remain usable even while static objects
    // are destroyed at exit.
    static auto* cache = new std::map<std::pair<int, std::string>, TranslatedSql, std::less<>>;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(dialect, std::string(sql));
    auto found = cache->find(key);
    if (found != cache->end())
        return found->second;
    // Map nodes do not move on insertion, so earlier references stay valid. The lock is held
    // during translation too, and a text that throws leaves no entry.
    return cache->emplace(std::move(key), translateUncached(sql, dialect)).first->second;
}

} // namespace vendaria
