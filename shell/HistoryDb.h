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

    // A document's row and every row it refers to, in one transaction (joining the caller's).
    // Nothing for id <= 0 or when the document was already saved in the group; a missing
    // document raises its message.
    static void SaveFirm(std::int64_t id, int type, int group);
    static void SaveObject(std::int64_t id, int type, int group);
    static void SaveLicence(std::int64_t id, int type, int group);
    static void SaveTermPerm(std::int64_t id, int type, int group);
    static void SaveNotice(std::int64_t id, int type, int group);
    static void SaveCategorize(std::int64_t id, int type, int group);
    static void SaveTaxi(std::int64_t id, int type, int group);
    static void SaveCar(std::int64_t id, int type, int group);
    static void SaveRoomReg(std::int64_t id, int type, int group);
    // A PAYMENT row by its three keys into PAYMENT_HIST (no group check).
    static void SavePayment(std::int64_t paymentId, std::int64_t number, int paymentType, int type,
                            int group);
};

} // namespace vendaria
