/*
 * Copies current rows into history tables, stamped with the user, the operation type and a group.
 * Most document methods only describe their table and references and hand them to saveDocument,
 * which reads the referenced ids, copies the document's own row through SaveRecord and then
 * follows each reference. Code-list references end in SaveRecord, while document references call
 * another save method, so one call can walk a whole tree with the same type and group. Firms and
 * sites add steps of their own, and payments use a separate copy because of their three-part key.
 */
#include "shell/HistoryDb.h"

#include "data/SecretValues.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <vector>

namespace vendaria {

// Copies one row field by field, by column name, so the history table needs the source's columns
// plus USER_ID, HISTORY_GROUP and HISTORY_TYPE. An id of 0 or less is ignored, but a positive id
// without a row throws.
void THistoryDb::SaveRecord(const std::string& table, const std::string& keyColumn, std::int64_t id, int type,
                            int group, const std::string& historyTable) {
    if (id <= 0)
        return;
    // Only a positive group is checked; when GroupCheck answers true the row is skipped. With
    // group 0 each call writes a row.
    if (group > 0 && TdmMain::GroupCheck(group, table, id, false))
        return;
    TSimpleManager* manager = SharedManager();
    if (!manager)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    TSimpleTable& source = manager->NewTable(table);
    // Without an explicit name the suffix is added to the source table: CARS goes to CARS_HIST.
    TSimpleTable& target = manager->NewTable(historyTable.empty() ? table + "_HIST" : historyTable);
    {
        TSimpleRelease release1(source);
        TSimpleRelease release2(target);
        source.TableParam(keyColumn).SetAsInteger(id);
        source.Open();
        if (source.Eof())
            throw ESimpleDatabase(table + " не съдържа id " + std::to_string(id) + "!!!");
        // A secret column (by the one list of secrets) is kept only as a mask.
        const std::string secretKey = secrets::SecretKeyColumn(table);
        // Some tables mark secrets by row rather than by column alone, so the row's key is passed
        // to the test. It is -1 when the table has no such key column or the row does not contain
        // it.
        const std::int64_t rowKey = secretKey.empty() || source.FieldIndex(secretKey) < 0
                                        ? -1
                                        : source.FieldByName(secretKey).AsInteger();
        for (int i = 0; i < source.FieldCount(); ++i) {
            TSimpleField field = source.Fields(i);
            // Masking happens before the value is handed to the target. A null secret stays null,
            // so history still shows that nothing was set.
            if (!field.IsNull() && secrets::IsSecretColumn(table, field.FieldName(), rowKey))
                target.TableParam(field.FieldName()).SetAsString(secrets::Masked(field.AsString()));
            else
                target.TableParam(field.FieldName()).SetValue(field.AsValue());
        }
        source.Close();
        target.TableParam("USER_ID").SetAsInteger(LoginInfo().User.UserId);
        target.TableParam("HISTORY_GROUP").SetAsInteger(group);
        target.TableParam("HISTORY_TYPE").SetAsInteger(type);
        target.Post();
    }
}

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

// What a document row refers to: a code-list row (table and key), or another document
// saved with its own operation.
struct Reference {
    const char* column;
    const char* table = nullptr; // code list
    const char* key = nullptr;
    // When this is set it takes precedence and table and key stay null. The parameters are id,
    // type and group, matching the static save methods.
    void (*save)(std::int64_t, int, int) = nullptr; // document
};

// The two message parts surround the id when the row is missing: "Обект с Id " and " не е
// намерен!!!" with id 7 give "Обект с Id 7 не е намерен!!!".
struct DocumentKind {
    const char* table;
    const char* key;
    const char* missingPrefix;
    const char* missingSuffix;
};

// The referenced ids of a row, read before anything is written.
std::vector<std::int64_t> readReferences(const DocumentKind& kind, std::int64_t id,
                                         const std::vector<Reference>& refs) {
    TSimpleTable& t = manager().NewTable(kind.table);
    std::vector<std::int64_t> values;
    {
        TSimpleRelease release(t);
        t.TableParam(kind.key).SetAsInteger(id);
        t.Open();
        if (t.Eof())
            throw ESimpleDatabase(std::string(kind.missingPrefix) + std::to_string(id) + kind.missingSuffix);
        // One value is stored per reference, with null as 0, so values[i] always belongs to
        // refs[i]. Leaving nulls out would shift the later ids onto the wrong tables.
        for (const auto& ref : refs)
            values.push_back(t.FieldByName(ref.column).IsNull() ? 0 : t.FieldByName(ref.column).AsInteger());
        t.Close();
    }
    return values;
}

// A document's snapshot joins the caller's transaction.
void inTransaction(const std::function<void()>& work) {
    RunInTransaction(manager().Database(), work);
}

// Order matters here: the ids are read first, which also throws for a missing document before any
// history row is written; then the document's own row is copied, then its references in list
// order. An exception from a reference leaves through the transaction wrapper, so the snapshot is
// not kept in part by this method.
void saveDocument(const DocumentKind& kind, std::int64_t id, int type, int group,
                  const std::vector<Reference>& refs) {
    if (id <= 0)
        return;
    if (group > 0 && TdmMain::GroupCheck(group, kind.table, id, true))
        return;
    inTransaction([&] {
        std::vector<std::int64_t> values = readReferences(kind, id, refs);
        THistoryDb::SaveRecord(kind.table, kind.key, id, type, group);
        for (size_t i = 0; i < refs.size(); ++i) {
            // An empty reference was read as 0 and is skipped, so optional columns need no special
            // handling.
            if (values[i] <= 0)
                continue;
            if (refs[i].save)
                refs[i].save(values[i], type, group);
            else
                THistoryDb::SaveRecord(refs[i].table, refs[i].key, values[i], type, group);
        }
    });
}

// Firms being saved further up the current call chain: a firm that manages itself, or two
// firms that manage each other, are written once instead of recursing without end.
std::set<std::int64_t>& firmsInProgress() {
    static std::set<std::int64_t> ids;
    return ids;
}

} // namespace

// Saves the manager's snapshot before the firm's own. If firm 5 is managed by 8 and 8 by 5, saving
// 5 marks it and calls 8, which marks itself and calls 5 again; that call returns at once, then 8
// is written and finally 5.
void THistoryDb::SaveFirm(std::int64_t id, int type, int group) {
    static const DocumentKind kind{"FIRMS", "F_ID", "Човек/Фирм с Id ", " не е намерена!!!"};
    if (id <= 0 || firmsInProgress().count(id))
        return;
    if (group > 0 && TdmMain::GroupCheck(group, kind.table, id, true))
        return;
    // Marked only after the early returns, so those paths leave nothing to remove. From here on,
    // both the normal and the exceptional exit must erase the id.
    firmsInProgress().insert(id);
    try {
        inTransaction([&] {
            TSimpleTable& t = manager().NewTable("FIRMS");
            std::int64_t managerId = 0;
            bool onlyPerson = false;
            {
                // The manager id and the flag are copied out and the table released before the
                // recursion, so no open table is held for each firm in the chain.
                TSimpleRelease release(t);
                t.TableParam("F_ID").SetAsInteger(id);
                t.Open();
                if (t.Eof())
                    throw ESimpleDatabase(std::string(kind.missingPrefix) + std::to_string(id) +
                                          kind.missingSuffix);
                managerId = t.FieldByName("F_MANAGERID").AsInteger();
                onlyPerson = t.FieldByName("F_ONLYPER").AsString() == "T";
                t.Close();
            }
            // A firm flagged "T" in F_ONLYPER is saved without following its manager, even when a
            // manager id is present.
            if (!onlyPerson && managerId > 0)
                SaveFirm(managerId, type, group);
            saveDocument(kind, id, type, group,
                         {{"F_CITY", "CITY_KL", "CK_ID"}, {"F_OBL_ID", "OBL_KL", "OBL_ID"}});
        });
    } catch (...) {
        // Without this an id would stay marked after a failure, and later saves of that firm would
        // return silently without writing anything.
        firmsInProgress().erase(id);
        throw;
    }
    firmsInProgress().erase(id);
}

// Saves the site's row with its references, then its ownership rows. The outer transaction spans
// both parts, and the one requested inside saveDocument joins it, so owners and site are recorded
// together.
void THistoryDb::SaveObject(std::int64_t id, int type, int group) {
    static const DocumentKind kind{"OBJECTS", "O_ID", "Обект с Id ", " не е намерен!!!"};
    if (id <= 0)
        return;
    if (group > 0 && TdmMain::GroupCheck(group, kind.table, id, true))
        return;
    inTransaction([&] {
        saveDocument(kind, id, type, group,
                     {{"O_KIND", "OBJTYPE_NOM", "OT_ID"},
                      {"O_CITY", "CITY_KL", "CK_ID"},
                      {"O_OBL_ID", "OBL_KL", "OBL_ID"},
                      {"O_JKID", "JK_KL", "JK_ID"},
                      {"O_ULID", "UL_KL", "UL_ID"},
                      {"O_ZONA", "ZONES", "Z_ID"},
                      {"O_DEPUTYID", nullptr, nullptr, &THistoryDb::SaveFirm}});
        // Every owner row of the site, with its owner.
        TSimpleTable& owners = manager().NewTable("OBJECTOWNER");
        // The ids are collected first and the table released, because saving each owner opens
        // further tables and may recurse through managers. Ordering by OBJECTOWNER_ID keeps the
        // sequence of history rows predictable.
        std::vector<std::pair<std::int64_t, std::int64_t>> rows;
        {
            TSimpleRelease release(owners);
            owners.TableParam("OBJECTOWNER_OBJECTID").SetAsInteger(id);
            owners.SetOrderBy("OBJECTOWNER_ID");
            for (owners.Open(); !owners.Eof(); owners.Next())
                rows.emplace_back(owners.FieldByName("OBJECTOWNER_ID").AsInteger(),
                                  owners.FieldByName("OBJECTOWNER_OWNERID").AsInteger());
            owners.Close();
        }
        for (const auto& [rowId, ownerId] : rows) {
            // The ownership row is recorded even when its owner id is 0; SaveFirm then simply
            // returns.
            SaveRecord("OBJECTOWNER", "OBJECTOWNER_ID", rowId, type, group);
            SaveFirm(ownerId, type, group);
        }
    });
}

// The site reference brings its deputy and owners along. With group 0, a firm that is both the
// licence holder and an owner of the site is saved twice, because the in-progress set covers only
// the current call chain, not firms already finished.
void THistoryDb::SaveLicence(std::int64_t id, int type, int group) {
    saveDocument({"LICENSES", "L_ID", "Разрешние с Id ", "  не е намерено!!!"}, id, type, group,
                 {{"L_KIND", "LCSTYPE_NOM", "LT_ID"},
                  {"L_FIRM", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"L_OBJ", nullptr, nullptr, &THistoryDb::SaveObject}});
}

// Holder and manager are separate firm references, each followed in turn; a permit without a
// manager simply skips the second.
void THistoryDb::SaveTermPerm(std::int64_t id, int type, int group) {
    saveDocument({"TERMPERM", "TP_ID", "Временно разрешение с Id ", " не е намерена!!!"}, id, type, group,
                 {{"TP_TYPE", "TP_KL", "TK_ID"},
                  {"TP_FID", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"TP_MANAGER", nullptr, nullptr, &THistoryDb::SaveFirm}});
}

// The site is followed through SaveObject, so a notice also records the site's owners, not just
// the site row.
void THistoryDb::SaveNotice(std::int64_t id, int type, int group) {
    saveDocument({"OBJECTREGISTER", "OR_ID", "Уведомление с Id ", " не е намерена!!!"}, id, type, group,
                 {{"OR_KIND", "NOTICETYPE", "NOTICETYPE_ID"},
                  {"OR_FIRM", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"OR_OBJECT", nullptr, nullptr, &THistoryDb::SaveObject}});
}

// The rows come out in this order: the categorization, its category, the firm with its manager,
// then the site with its owners.
void THistoryDb::SaveCategorize(std::int64_t id, int type, int group) {
    saveDocument({"CATEGORIZE", "CAT_ID", "Категоризация с Id ", " не е намерена!!!"}, id, type, group,
                 {{"CAT_CATEGORY", "KAT_KL", "KAT_ID"},
                  {"CAT_FIRMID", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"CAT_OBJID", nullptr, nullptr, &THistoryDb::SaveObject}});
}

// The longest chain here runs from the taxi to its car, the car's owner and that owner's manager,
// all under one type and group and in one transaction.
void THistoryDb::SaveTaxi(std::int64_t id, int type, int group) {
    saveDocument({"TAXI", "TAXI_ID", "Taxi с Id ", " не е намерен!!!"}, id, type, group,
                 {{"TAXI_TYPE", "TAXITYPE", "TAXITYPE_ID"},
                  {"TAXI_CAR", nullptr, nullptr, &THistoryDb::SaveCar},
                  {"TAXI_DEALER", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"TAXI_DUTYPERSONID", nullptr, nullptr, &THistoryDb::SaveFirm}});
}

// Serves both as an entry point and as the step SaveTaxi takes for its car, so a column added to
// this list also widens every taxi snapshot.
void THistoryDb::SaveCar(std::int64_t id, int type, int group) {
    saveDocument({"CARS", "CAR_ID", "Кола с Id ", " не е намерена!!!"}, id, type, group,
                 {{"CAR_CITY", "CITY_KL", "CK_ID"},
                  {"CAR_MARK", "CARMARK", "CARMARK_ID"},
                  {"CAR_MODEL", "CARMODEL", "CARMODEL_ID"},
                  {"CAR_OWNER", nullptr, nullptr, &THistoryDb::SaveFirm}});
}

// The dealer and the manager are saved after the site, whose own owners and deputy may already
// include them.
void THistoryDb::SaveRoomReg(std::int64_t id, int type, int group) {
    saveDocument({"ROOMREG", "RR_ID", "ROOMREG с Id ", " не е намерен!!!"}, id, type, group,
                 {{"RR_TYPE", "ROOMREG_TYPE", "RRT_ID"},
                  {"RR_OBJECT", nullptr, nullptr, &THistoryDb::SaveObject},
                  {"RR_DEALER", nullptr, nullptr, &THistoryDb::SaveFirm},
                  {"RR_MANAGER", nullptr, nullptr, &THistoryDb::SaveFirm}});
}

// A payment is found by three columns together, which SaveRecord's single key cannot express,
// hence the separate copy loop. Zero is a valid part of the key here; only negative parts are
// ignored. GroupCheck is not consulted, so repeated calls in one group each add a row.
void THistoryDb::SavePayment(std::int64_t paymentId, std::int64_t number, int paymentType, int type,
                             int group) {
    if (paymentId < 0 || number < 0 || paymentType < 0)
        return;
    inTransaction([&] {
        TSimpleTable& source = manager().NewTable("PAYMENT");
        TSimpleTable& target = manager().NewTable("PAYMENT_HIST");
        {
            // Both guards are set before the row is looked up, so the tables are released even
            // when the payment is missing and the throw below leaves the block.
            TSimpleRelease release1(source);
            TSimpleRelease release2(target);
            source.TableParam("P_ID").SetAsInteger(paymentId);
            source.TableParam("P_NUM").SetAsInteger(number);
            source.TableParam("P_TYPE").SetAsInteger(paymentType);
            source.Open();
            if (source.Eof())
                throw ESimpleDatabase("Плащане/Заявка с Id " + std::to_string(paymentId) + "/" +
                                      std::to_string(number) + "/" + std::to_string(paymentType) +
                                      " не е намерено!!!");
            for (int i = 0; i < source.FieldCount(); ++i) {
                TSimpleField field = source.Fields(i);
                target.TableParam(field.FieldName()).SetValue(field.AsValue());
            }
            source.Close();
            target.TableParam("USER_ID").SetAsInteger(LoginInfo().User.UserId);
            target.TableParam("HISTORY_GROUP").SetAsInteger(group);
            target.TableParam("HISTORY_TYPE").SetAsInteger(type);
            target.Post();
        }
    });
}

} // namespace vendaria
