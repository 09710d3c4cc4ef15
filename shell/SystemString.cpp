/*
 * Keeps numbered settings as text and converts them to and from other types at the edge. The
 * getters go through read, which tells a missing or null value from a stored one; GetString drops
 * that difference, and the number and date getters built on it return their default when the text
 * does not convert. The typed setters produce text and end in SetString, which compares with the
 * stored row before it opens a transaction.
 */
#include "shell/SystemString.h"

#include "data/SecretValues.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "shell/LoginInfo.h"

namespace vendaria {

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

} // namespace

bool SystemString::read(int id, std::string& text) {
    TSimpleTable& table = manager().NewTable("system_strings");
    TSimpleRelease release(table);
    table.TableParam("sys_id").SetAsInteger(id);
    table.Open();
    if (table.Eof() || table.FieldByName("sys_str").IsNull())
        return false;
    text = table.FieldByName("sys_str").AsString();
    return true;
}

std::string SystemString::GetString(int id) {
    std::string text;
    read(id, text);
    return text;
}

std::string SystemString::HistoryText(int id, const std::string& text) {
    return secrets::IsSecretSystemString(id) ? secrets::Masked(text) : text;
}

void SystemString::SetString(int id, const std::string& text) {
    TSimpleDatabase& db = manager().Database();
    bool exists = false;
    std::string current;
    {
        TSimpleTable& table = manager().NewTable("system_strings");
        TSimpleRelease release(table);
        table.TableParam("sys_id").SetAsInteger(id);
        table.Open();
        exists = !table.Eof();
        if (exists && !table.FieldByName("sys_str").IsNull())
            current = table.FieldByName("sys_str").AsString();
        // A null also leaves current empty, so without the null test it would count as equal to an
        // empty text; with it, that write goes ahead and gets its history row.
        if (exists && current == text && !table.FieldByName("sys_str").IsNull())
            return;
    }
    RunInTransaction(db, [&] {
        {
            TSimpleTable& table = manager().NewTable("system_strings");
            TSimpleRelease release(table);
            table.TableParam("sys_str").SetAsString(text);
            // exists decides between update and insert here and picks the history type below, so
            // both follow from the one lookup made before the transaction.
            table.TableParam("sys_id", exists).SetAsInteger(id);
            table.Post();
        }
        TSimpleTable& table = manager().NewTable("system_strings_hist");
        TSimpleRelease release(table);
        table.TableParam("sys_id").SetAsInteger(id);
        table.TableParam("sys_str").SetAsString(HistoryText(id, text));
        table.TableParam("HISTORY_TYPE").SetAsInteger(exists ? 2 : 1);
        table.TableParam("HISTORY_GROUP").SetAsInteger(0);
        table.TableParam("USER_ID").SetAsInteger(LoginInfo().User.UserId);
        table.Post();
    });
}

// A stored empty text is returned as it is; def stands in only for a missing row or a null.
std::string SystemString::GetStringDef(int id, const std::string& def) {
    std::string text;
    return read(id, text) ? text : def;
}

std::int64_t SystemString::GetIntDef(int id, std::int64_t def) {
    std::int64_t value = 0;
    return TryParseInt(GetString(id), value) ? value : def;
}

bool SystemString::GetBoolDef(int id, bool def) {
    // -1 doubles as the mark for "no usable number", so a stored "-1" yields def as well. "0"
    // gives false, "2" gives true, and "-5" gives false.
    std::int64_t value = GetIntDef(id, -1);
    return value == -1 ? def : value > 0;
}

void SystemString::SetBool(int id, bool value) {
    SetString(id, value ? "1" : "0");
}
void SystemString::SetInt(int id, std::int64_t value) {
    SetString(id, std::to_string(value));
}

double SystemString::GetFloatDef(int id, double def) {
    double value = 0;
    return TryParseFloat(GetString(id), value) ? value : def;
}

void SystemString::SetFloat(int id, double value) {
    SetString(id, Value(value).asString());
}

Date SystemString::GetDateDef(int id, Date def) {
    std::string text = GetString(id);
    if (text.empty())
        return def;
    try {
        return Value(text).asDate();
    } catch (const std::exception&) {
        return def;
    }
}

void SystemString::SetDate(int id, Date value) {
    SetString(id, Value(value).asString());
}

} // namespace vendaria
