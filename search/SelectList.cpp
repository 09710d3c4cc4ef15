/*
 * Cuts the column list of a select statement down to the wanted columns without a full SQL parser.
 * SplitSelectList finds the boundaries with walkTopLevel, which hides parentheses and quoted
 * texts, and wordAt, which matches whole keywords. KeepSelectColumns then judges each item through
 * SelectItemStar and SelectItemName and joins head, remaining items and rest again. Names are
 * compared in upper case, and an item whose name cannot be told is kept as written.
 */
#include "search/SelectList.h"

#include <cctype>

namespace vendaria {

namespace {

char upper(char c) {
    // toupper is undefined for negative values, which a plain char above 127 can have; hence the
    // cast.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

std::string upperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Whether the word at i (case-insensitive) stands alone there.
bool wordAt(std::string_view text, std::size_t i, std::string_view word) {
    // Only the text is upper-cased, so word has to be passed in capitals. FROM does not match in
    // FROM_DATE, because the underscore counts as a word character.
    if (i + word.size() > text.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (upper(text[i + k]) != word[k])
            return false;
    const bool before = i == 0 || !isWordChar(text[i - 1]);
    const bool after = i + word.size() == text.size() || !isWordChar(text[i + word.size()]);
    return before && after;
}

// Walks the text at parenthesis depth 0 outside quotes: calls visit(i) for each such
// position; stops when visit returns true. Returns the position it stopped at, or npos.
template <typename Visit> std::size_t walkTopLevel(std::string_view text, std::size_t from, Visit visit) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote inside a text closes it and opens it again at once, so it needs no case
        // of its own. Parentheses inside quotes do not change the depth.
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            --depth;
            continue;
        }
        if (depth == 0 && visit(i))
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool SplitSelectList(std::string_view statement, TSelectList& out) {
    std::size_t start = 0;
    while (start < statement.size() && std::isspace(static_cast<unsigned char>(statement[start])))
        ++start;
    if (!wordAt(statement, start, "SELECT"))
        return false;
    std::size_t listStart = start + 6;
    // "distinct" and Firebird's "first n" / "skip n" belong to the head.
    for (;;) {
        std::size_t k = listStart;
        while (k < statement.size() && std::isspace(static_cast<unsigned char>(statement[k])))
            ++k;
        if (wordAt(statement, k, "DISTINCT")) {
            listStart = k + 8;
        } else if (wordAt(statement, k, "FIRST") || wordAt(statement, k, "SKIP")) {
            // Steps over the keyword, the blanks and the next run of non-blanks, taken as the
            // count. In "select first 10 distinct A" one round passes "first 10", the next passes
            // "distinct", and the third stops before A.
            k += wordAt(statement, k, "FIRST") ? 5 : 4;
            while (k < statement.size() && std::isspace(static_cast<unsigned char>(statement[k])))
                ++k;
            while (k < statement.size() && !std::isspace(static_cast<unsigned char>(statement[k])))
                ++k;
            listStart = k;
        } else {
            break;
        }
    }
    // Collects the commas on the way to the statement's own "from". The one in "extract(year from
    // D)" lies inside parentheses, so it does not end the list.
    std::vector<std::size_t> commas;
    const std::size_t from = walkTopLevel(statement, listStart, [&](std::size_t i) {
        if (statement[i] == ',')
            commas.push_back(i);
        return wordAt(statement, i, "FROM");
    });
    if (from == std::string_view::npos)
        return false;
    // The space is added because trimming the first item takes away the blank that stood between
    // it and the head.
    out.head = std::string(statement.substr(0, listStart)) + " ";
    out.items.clear();
    std::size_t itemStart = listStart;
    // The position of "from" serves as the end of the last item, so the loop needs no extra step
    // for it.
    commas.push_back(from);
    for (std::size_t end : commas) {
        const std::string_view item = trimmed(statement.substr(itemStart, end - itemStart));
        if (!item.empty())
            out.items.emplace_back(item);
        itemStart = end + 1;
    }
    out.rest = std::string(statement.substr(from));
    return !out.items.empty();
}

std::string SelectItemStar(std::string_view item) {
    item = trimmed(item);
    if (item == "*")
        return "*";
    if (item.size() > 2 && item.substr(item.size() - 2) == ".*")
        return std::string(trimmed(item.substr(0, item.size() - 2)));
    return {};
}

std::string SelectItemName(std::string_view item) {
    item = trimmed(item);
    if (item.empty() || !SelectItemStar(item).empty())
        return {};
    // A trailing word after a space, a closing parenthesis or a quote is an alias.
    std::size_t end = item.size();
    std::size_t begin = end;
    while (begin > 0 && isWordChar(item[begin - 1]))
        --begin;
    if (begin == end)
        return {};
    // The trailing run of word characters is the candidate, and the character before it decides.
    // "sum(P_VAL) as TOTAL" gives TOTAL and "pay.P_VAL" gives P_VAL. "A.X + B.Y" gives nothing,
    // since text stands before the qualifier B. An item ending in a parenthesis, such as
    // "count(*)", has already left above.
    const std::string_view last = item.substr(begin);
    if (begin == 0)
        return upperCopy(last); // a bare column
    const char before = item[begin - 1];
    if (before == '.') {
        // "alias.column": a name only when nothing but the qualifier precedes it.
        std::size_t q = begin - 1;
        while (q > 0 && isWordChar(item[q - 1]))
            --q;
        return q == 0 ? upperCopy(last) : std::string();
    }
    if (std::isspace(static_cast<unsigned char>(before)) || before == ')' || before == '\'' || before == '"')
        return upperCopy(last);
    return {};
}

std::string SelectFromPart(std::string_view rest) {
    // Only top-level words end the part, so the "where" of a select in parentheses stays inside
    // it.
    const std::size_t end = walkTopLevel(rest, 1, [&](std::size_t i) {
        return wordAt(rest, i, "WHERE") || wordAt(rest, i, "GROUP") || wordAt(rest, i, "ORDER");
    });
    return std::string(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
}

std::string KeepSelectColumns(std::string_view statement, const std::set<std::string>& keep,
                              const TStarColumns& starColumns) {
    TSelectList list;
    if (!SplitSelectList(statement, list))
        return std::string(statement);
    const std::string from = SelectFromPart(list.rest);
    // Shared by star columns and single items, so the first item in statement order that gives a
    // name wins, whichever form it has. With A.ID before B.ID and ID wanted, only A.ID stays.
    std::set<std::string> taken;
    std::string items;
    auto add = [&](std::string_view item) {
        if (!items.empty())
            items += ", ";
        items += item;
    };
    bool keptAny = false;
    for (const std::string& item : list.items) {
        const std::string star = SelectItemStar(item);
        if (!star.empty()) {
            const std::vector<std::string> columns =
                starColumns ? starColumns(star, from) : std::vector<std::string>{};
            if (columns.empty()) {
                add(item); // its columns are unknown: kept whole
                keptAny = true;
                continue;
            }
            for (const std::string& column : columns) {
                // keep is tested first, so an unwanted column never gets into taken.
                if (!keep.count(column) || !taken.insert(column).second)
                    continue;
                add(star == "*" ? column : star + "." + column);
                keptAny = true;
            }
            continue;
        }
        const std::string name = SelectItemName(item);
        // keptAny stays as it is here: when nothing but nameless expressions would remain, the
        // whole statement is returned instead.
        if (name.empty()) {
            add(item);
            continue;
        }
        if (keep.count(name) && taken.insert(name).second) {
            add(item);
            keptAny = true;
        }
    }
    if (!keptAny)
        return std::string(statement);
    return list.head + items + " " + list.rest;
}

} // namespace vendaria
