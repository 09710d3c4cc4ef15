/*
 * Decides which values count as secrets and picks out the parameters of an SQL statement that
 * carry them. SecretParams joins the parts: it takes the table from the statement's text, looks up
 * the key column of that table, reads the key among the parameters and then tests each one by name
 * and by column. Names are compared in upper case, so the entries of kColumns must be written that
 * way. A row whose key is unknown is treated as one that holds a secret.
 */
#include "data/SecretValues.h"

#include "data/SimpleParam.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace vendaria::secrets {

namespace {

// std::toupper is undefined for negative values, so each byte passes through unsigned char;
// otherwise Cyrillic bytes could break it.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A column that holds secrets: in every row, or only in the rows whose key column holds the
// number of a secret system string.
struct SecretColumn {
    const char* table;
    const char* column;
    const char* keyColumn; // nullptr: every row
};

const SecretColumn kColumns[] = {
    {"SYSTEM_STRINGS", "SYS_STR", "SYS_ID"},
    {"SYSTEM_STRINGS_HIST", "SYS_STR", "SYS_ID"},
};

const SecretColumn* findColumn(const std::string& table, const std::string& column) {
    const std::string t = upper(table);
    const std::string c = upper(column);
    for (const SecretColumn& entry : kColumns)
        if (t == entry.table && c == entry.column)
            return &entry;
    return nullptr;
}

// The collected pointers are borrowed from the list and hold only as long as its parameters do. A
// null list adds nothing.
void collect(const TSimpleParams* list, std::vector<const TSimpleParam*>& out) {
    if (!list)
        return;
    for (const auto& p : *list) {
        out.push_back(p.get());
        if (const TSimpleParam* second = p->SecondValue())
            out.push_back(second);
    }
}

} // namespace

std::string Masked(const std::string& value) {
    return value.empty() ? std::string() : kMask;
}

const std::vector<std::int64_t>& SecretSystemStrings() {
    static const std::vector<std::int64_t> ids = {12}; // the FTP password
    return ids;
}

bool IsSecretSystemString(std::int64_t id) {
    const auto& ids = SecretSystemStrings();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsSecretName(const std::string& name) {
    const std::string u = upper(name);
    static const char* const kMarks[] = {"PASSWORD", "PASSWD", "PWD", "PSW", "SECRET", "PAROLA"};
    for (const char* mark : kMarks)
        if (u.find(mark) != std::string::npos)
            return true;
    // PASS counts only as the whole name or after an underscore: FTP_PASS is a secret, while
    // COMPASS and PASSPORT_NO are not.
    return u == "PASS" || u.ends_with("_PASS");
}

bool IsSecretColumn(const std::string& table, const std::string& column, std::int64_t keyValue) {
    const SecretColumn* entry = findColumn(table, column);
    if (!entry)
        return false;
    // For SYS_STR in SYSTEM_STRINGS, key 12 gives true, key 13 false and key -1 true.
    return !entry->keyColumn || keyValue < 0 || IsSecretSystemString(keyValue);
}

// The first entry of the table decides, so all entries of one table need the same key column.
std::string SecretKeyColumn(const std::string& table) {
    const std::string t = upper(table);
    for (const SecretColumn& entry : kColumns)
        if (t == entry.table && entry.keyColumn)
            return entry.keyColumn;
    return {};
}

std::string StatementTable(const std::string& sql) {
    static const std::regex pattern(
        R"((?:insert\s+into|update|delete\s+from|\bfrom)\s+([A-Za-z_][A-Za-z0-9_$]*))", std::regex::icase);
    std::smatch match;
    if (!std::regex_search(sql, match, pattern))
        return {};
    return upper(match[1].str());
}

std::vector<const TSimpleParam*> SecretParams(const std::string& sql, const TSimpleParams* values,
                                              const TSimpleParams* keys) {
    std::vector<const TSimpleParam*> all;
    collect(values, all);
    collect(keys, all);
    const std::string table = StatementTable(sql);
    const std::string keyColumn = SecretKeyColumn(table);
    std::int64_t keyValue = -1;
    if (!keyColumn.empty()) {
        // A missing, unbound or null key leaves -1. When the key occurs more than once the last
        // one counts, and the key list comes after the value list.
        for (const TSimpleParam* p : all)
            if (SameName(p->Name(), keyColumn) && p->Bound() && !p->IsNull()) {
                try {
                    keyValue = p->GetValue().asInt();
                } catch (...) {
                    keyValue = -1; // not a number: treated as any row
                }
            }
    }
    std::vector<const TSimpleParam*> secret;
    for (const TSimpleParam* p : all)
        if (IsSecretName(p->Name()) || (!table.empty() && IsSecretColumn(table, p->Name(), keyValue)))
            secret.push_back(p);
    return secret;
}

} // namespace vendaria::secrets
