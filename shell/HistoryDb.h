#pragma once
// THistoryDb: copies of rows into the "_HIST" twin of their table, marked with the user, a
// history group and a history type (1 created, 2 changed, 3 deleted). Runs in the caller's
// transaction when there is one.

#include <string>

namespace vendaria {

enum HistoryType : int { htAdded = 1, htChanged = 2, htDeleted = 3 };

class THistoryDb {
public:
    // Copies the row of `table` whose `keyColumn` is `id` into `historyTable` (default:
    // table + "_HIST"). Nothing for id <= 0, nor when the group is above 0 and the row was
    // already saved in that group. A missing row raises.
    static void SaveRecord(const std::string& table, const std::string& keyColumn, std::int64_t id, int type,
                           int group, const std::string& historyTable = {});
};

} // namespace vendaria
