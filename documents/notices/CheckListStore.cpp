/*
 * Reads and rewrites the CHAR_TBL rows that tie CHAR_KL values to one document. A document is
 * identified by its register type and key together, so both are bound in the load, the delete and
 * the inserts. Saving does not compare old and new ticks: it deletes the document's rows and
 * inserts the given set.
 */
#include "documents/notices/CheckListStore.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"

namespace vendaria {

namespace {

// Only a null pointer falls back to the shared manager, so a caller's own manager serves both the
// queries and the transaction.
TSimpleManager& managerOr(TSimpleManager* manager) {
    return manager ? *manager : RequireSharedManager();
}

} // namespace

std::vector<std::pair<int, std::string>> CheckListValues(int registerType, TSimpleManager* manager) {
    std::vector<std::pair<int, std::string>> values;
    TSimpleQuery& q = managerOr(manager).NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("REG").SetAsInteger(registerType);
    q.Execute("select CHAR_ID, CHAR_TEXT from CHAR_KL where (CHAR_REG = :REG) order by CHAR_TEXT", true);
    for (; !q.Eof(); q.Next())
        values.emplace_back(static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString());
    return values;
}

// The statement has no order by, so callers must not rely on the order of the keys.
std::vector<int> LoadCheckList(int registerType, int documentKey, TSimpleManager* manager) {
    std::vector<int> keys;
    TSimpleQuery& q = managerOr(manager).NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("REG").SetAsInteger(registerType);
    q.Params().ParamByName("ID").SetAsInteger(documentKey);
    q.Execute("select CHAR_ID from CHAR_TBL where (REGISTER_TYPE = :REG) and (REGISTER_ID = :ID)", true);
    for (; !q.Eof(); q.Next())
        keys.push_back(static_cast<int>(q.Fields(0).AsInteger()));
    return keys;
}

void SaveCheckList(int registerType, int documentKey, const std::vector<int>& ticked,
                   TSimpleManager* manager) {
    TSimpleManager& m = managerOr(manager);
    // Delete and inserts belong together: without the transaction a failing insert could leave the
    // old ticks gone and only some of the new ones written.
    RunInTransaction(m.Database(), [&] {
        TSimpleQuery& q = m.NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("REG").SetAsInteger(registerType);
        q.Params().ParamByName("ID").SetAsInteger(documentKey);
        q.Execute("delete from CHAR_TBL where (REGISTER_ID = :ID) and (REGISTER_TYPE = :REG)", false);
        // An empty list leaves just the delete, which clears the ticks. Keys are not checked for
        // duplicates: {4, 4} sends two inserts.
        for (int key : ticked) {
            TSimpleQuery& insert = m.NewQuery();
            TSimpleRelease releaseInsert(insert);
            insert.Params().ParamByName("REG").SetAsInteger(registerType);
            insert.Params().ParamByName("ID").SetAsInteger(documentKey);
            insert.Params().ParamByName("CHR").SetAsInteger(key);
            insert.Execute(
                "insert into CHAR_TBL (REGISTER_ID, REGISTER_TYPE, CHAR_ID) values (:ID, :REG, :CHR)", false);
        }
    });
}

} // namespace vendaria
