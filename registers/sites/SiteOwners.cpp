/*
 * Holds the owners of a site as an edited list and turns it into deletes and inserts when the site
 * is saved. Load fills the list, the chooser's notices change rows in memory only, and Save
 * decides by two facts of a row: whether its id is above 0 (stored) and whether it is erased.
 * Stored and erased means delete, unstored and not erased means insert; the other two combinations
 * write nothing.
 */
#include "registers/sites/SiteOwners.h"

#include "data/SimpleManager.h"

#include <algorithm>

namespace vendaria {

void TSiteOwners::Load(int objectId) {
    // Emptied before the key check and the query, so neither a key of 0 or less nor a failed query
    // leaves another site's owners in the list.
    m_rows.clear();
    if (objectId <= 0)
        return;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("OBJID").SetAsInteger(objectId);
    q.Execute(
        "select oo.OBJECTOWNER_ID, oo.OBJECTOWNER_OBJECTID, oo.OBJECTOWNER_OWNERID, f.F_NAME, f.F_BULSTAT "
        "from OBJECTOWNER oo left join FIRMS f on f.F_ID = oo.OBJECTOWNER_OWNERID "
        "where (oo.OBJECTOWNER_OBJECTID = :OBJID) order by oo.OBJECTOWNER_ID",
        true);
    for (; !q.Eof(); q.Next()) {
        Row row;
        row.id = static_cast<int>(q.Fields(0).AsInteger());
        row.objectId = static_cast<int>(q.Fields(1).AsInteger());
        row.ownerId = static_cast<int>(q.Fields(2).AsInteger());
        row.ownerName = q.Fields(3).AsString();
        row.ownerNumber = q.Fields(4).AsString();
        m_rows.push_back(std::move(row));
    }
    q.Close();
}

// Reviving an erased row keeps its stored key: owner 7 removed and then chosen again is the same
// row as before, and Save writes nothing for it.
void TSiteOwners::Chosen(int ownerId, int objectId) {
    bool found = false;
    for (Row& row : m_rows)
        if (row.ownerId == ownerId) {
            row.erased = false;
            found = true;
        }
    if (!found) {
        Row row;
        row.objectId = objectId;
        row.ownerId = ownerId;
        m_rows.push_back(row);
    }
}

void TSiteOwners::Removed(int ownerId) {
    // A row that was never saved has nothing to delete: it simply goes.
    std::erase_if(m_rows, [&](const Row& row) { return row.ownerId == ownerId && row.id <= 0; });
    for (Row& row : m_rows)
        if (row.ownerId == ownerId)
            row.erased = true;
}

void TSiteOwners::Cleared() {
    std::erase_if(m_rows, [](const Row& row) { return row.id <= 0; });
    for (Row& row : m_rows)
        row.erased = true;
}

// The new keys are not put back into the rows, so a second Save without a Load in between would
// insert the same owners again.
void TSiteOwners::Save(int objectId) const {
    TSimpleManager& manager = RequireSharedManager();
    for (const Row& row : m_rows) {
        if (row.id > 0 && row.erased) {
            TSimpleTable& t = manager.NewTable("OBJECTOWNER");
            TSimpleRelease release(t);
            t.TableParam("OBJECTOWNER_ID").SetAsInteger(row.id);
            t.Delete();
        } else if (row.id <= 0 && !row.erased) {
            TSimpleTable& t = manager.NewTable("OBJECTOWNER");
            TSimpleRelease release(t);
            t.TableParam("OBJECTOWNER_ID").SetAsInteger(t.NextSequenceValue("OBJECTOWNER_ID_GEN", 1));
            t.TableParam("OBJECTOWNER_OWNERID").SetAsInteger(row.ownerId);
            t.TableParam("OBJECTOWNER_OBJECTID").SetAsInteger(row.objectId > 0 ? row.objectId : objectId);
            t.Post();
        }
    }
}

std::vector<int> TSiteOwners::Owners() const {
    std::vector<int> owners;
    // An owner with several rows is listed once, at its first row that is not erased.
    for (const Row& row : m_rows)
        if (!row.erased && std::find(owners.begin(), owners.end(), row.ownerId) == owners.end())
            owners.push_back(row.ownerId);
    return owners;
}

} // namespace vendaria
