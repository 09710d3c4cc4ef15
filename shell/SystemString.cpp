#include "shell/SystemString.h"

#include "data/SecretValues.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "shell/LoginInfo.h"

namespace vendaria {

namespace {

TSimpleManager& manager() { return RequireSharedManager(); }

// Obtains a table object and gives it back however the work ends.
struct TableLease {
    explicit TableLease(const char* name) : table(manager().NewTable(name)) {}
    ~TableLease() { table.Release(); }
    TSimpleTable& table;
};

} // namespace

bool SystemString::read(int id, std::string& text) {
    TableLease lease("system_strings");
    lease.table.TableParam("sys_id").SetAsInteger(id);
    lease.table.Open();
    if (lease.table.Eof() || lease.table.FieldByName("sys_str").IsNull())
        return false;
    text = lease.table.FieldByName("sys_str").AsString();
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
        TableLease lease("system_strings");
        lease.table.TableParam("sys_id").SetAsInteger(id);
        lease.table.Open();
        exists = !lease.table.Eof();
        if (exists && !lease.table.FieldByName("sys_str").IsNull())
            current = lease.table.FieldByName("sys_str").AsString();
        if (exists && current == text && !lease.table.FieldByName("sys_str").IsNull())
            return;
    }
    RunInTransaction(db, [&] {
        {
            TableLease lease("system_strings");
            lease.table.TableParam("sys_str").SetAsString(text);
            lease.table.TableParam("sys_id", exists).SetAsInteger(id);
            lease.table.Post();
        }
        TableLease lease("system_strings_hist");
        lease.table.TableParam("sys_id").SetAsInteger(id);
        lease.table.TableParam("sys_str").SetAsString(HistoryText(id, text));
        lease.table.TableParam("HISTORY_TYPE").SetAsInteger(exists ? 2 : 1);
        lease.table.TableParam("HISTORY_GROUP").SetAsInteger(0);
        lease.table.TableParam("USER_ID").SetAsInteger(LoginInfo().User.UserId);
        lease.table.Post();
    });
}

std::string SystemString::GetStringDef(int id, const std::string& def) {
    std::string text;
    return read(id, text) ? text : def;
}

std::int64_t SystemString::GetIntDef(int id, std::int64_t def) {
    std::int64_t value = 0;
    return TryParseInt(GetString(id), value) ? value : def;
}

bool SystemString::GetBoolDef(int id, bool def) {
    std::int64_t value = GetIntDef(id, -1);
    return value == -1 ? def : value > 0;
}

void SystemString::SetBool(int id, bool value) { SetString(id, value ? "1" : "0"); }
void SystemString::SetInt(int id, std::int64_t value) { SetString(id, std::to_string(value)); }

double SystemString::GetFloatDef(int id, double def) {
    double value = 0;
    return TryParseFloat(GetString(id), value) ? value : def;
}

void SystemString::SetFloat(int id, double value) { SetString(id, Value(value).asString()); }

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

void SystemString::SetDate(int id, Date value) { SetString(id, Value(value).asString()); }

} // namespace vendaria
