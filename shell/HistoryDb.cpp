#include "shell/HistoryDb.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

void THistoryDb::SaveRecord(const std::string& table, const std::string& keyColumn, std::int64_t id, int type,
                            int group, const std::string& historyTable) {
    if (id <= 0)
        return;
    if (group > 0 && TdmMain::GroupCheck(group, table, id, false))
        return;
    TSimpleManager* manager = SharedManager();
    if (!manager)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    TSimpleTable& source = manager->NewTable(table);
    TSimpleTable& target = manager->NewTable(historyTable.empty() ? table + "_HIST" : historyTable);
    try {
        source.TableParam(keyColumn).SetAsInteger(id);
        source.Open();
        if (source.Eof())
            throw ESimpleDatabase(table + " не съдържа id " + std::to_string(id) + "!!!");
        for (int i = 0; i < source.FieldCount(); ++i) {
            TSimpleField field = source.Fields(i);
            target.TableParam(field.FieldName()).SetValue(field.AsValue());
        }
        source.Close();
        target.TableParam("USER_ID").SetAsInteger(LoginInfo().User.UserId);
        target.TableParam("HISTORY_GROUP").SetAsInteger(group);
        target.TableParam("HISTORY_TYPE").SetAsInteger(type);
        target.Post();
    } catch (...) {
        source.Release();
        target.Release();
        throw;
    }
    source.Release();
    target.Release();
}

} // namespace vendaria
