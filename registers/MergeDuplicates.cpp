#include "registers/MergeDuplicates.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "shell/HistoryDb.h"

#include <map>

namespace vendaria {

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

// The key column of the register tables that refer to code lists (for their history rows).
std::string keyOfTable(const std::string& table) {
    static const std::map<std::string, std::string> keys = {
        {"OBJECTS", "O_ID"},         {"FIRMS", "F_ID"},    {"CARS", "CAR_ID"},          {"TERMPERM", "TP_ID"},
        {"CATEGORIZE", "CAT_ID"},    {"LICENSES", "L_ID"}, {"OBJECTREGISTER", "OR_ID"}, {"TAXI", "TAXI_ID"},
        {"CARMODEL", "CARMODEL_ID"}, {"ROOMREG", "RR_ID"},
    };
    auto it = keys.find(table);
    return it == keys.end() ? std::string() : it->second;
}

std::vector<std::int64_t> keysWhere(const std::string& table, const std::string& keyColumn,
                                    const std::string& column, std::int64_t value) {
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    std::vector<std::int64_t> keys;
    q.ParamByName("V").SetAsInteger(value);
    q.Execute("select " + keyColumn + " from " + table + " where " + column + " = :V", true);
    for (; !q.Eof(); q.Next())
        keys.push_back(q.Fields(0).AsInteger());
    return keys;
}

void run(const std::string& sql, std::initializer_list<std::pair<const char*, std::int64_t>> params) {
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    for (const auto& [name, value] : params)
        q.ParamByName(name).SetAsInteger(value);
    q.Execute(sql, false);
}

} // namespace

MergeResult MergeDuplicates(const std::string& table, const std::string& keyColumn,
                            const std::vector<std::string>& references, const std::string& textColumn) {
    MergeResult result;
    RunInTransaction(manager().Database(), [&] {
        int group = static_cast<int>(manager().Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
        // Values with the same clear text are one value; the lowest key stays.
        std::map<std::string, std::vector<std::int64_t>> byClearText;
        std::vector<std::string> order;
        {
            TSimpleQuery& q = manager().NewQuery();
            TSimpleRelease release(q);
            q.Execute("select " + keyColumn + ", " + textColumn + " from " + table + " order by " + keyColumn,
                      true);
            for (; !q.Eof(); q.Next()) {
                std::string clear = ClearStr(TrimSet(q.Fields(1).AsString(), kBlankChars));
                if (clear.empty())
                    continue;
                auto& keys = byClearText[clear];
                if (keys.empty())
                    order.push_back(clear);
                keys.push_back(q.Fields(0).AsInteger());
            }
        }
        for (const auto& clear : order) {
            const auto& keys = byClearText[clear];
            if (keys.size() < 2)
                continue;
            ++result.groups;
            std::int64_t kept = keys.front();
            for (size_t i = 1; i < keys.size(); ++i) {
                std::int64_t duplicate = keys[i];
                for (const auto& reference : references) {
                    auto eq = reference.find('=');
                    if (eq == std::string::npos)
                        continue;
                    std::string refTable = reference.substr(0, eq);
                    std::string refColumn = reference.substr(eq + 1);
                    std::string refKey = keyOfTable(refTable);
                    std::vector<std::int64_t> changed;
                    if (!refKey.empty())
                        changed = keysWhere(refTable, refKey, refColumn, duplicate);
                    run("update " + refTable + " set " + refColumn + " = :KEPT where " + refColumn +
                            " = :DUP",
                        {{"KEPT", kept}, {"DUP", duplicate}});
                    for (std::int64_t id : changed)
                        THistoryDb::SaveRecord(refTable, refKey, id, htChanged, group);
                }
                THistoryDb::SaveRecord(table, keyColumn, duplicate, htDeleted, group);
                run("delete from " + table + " where " + keyColumn + " = :DUP", {{"DUP", duplicate}});
                ++result.removed;
            }
        }
    });
    return result;
}

} // namespace vendaria
