#pragma once
// TSiteOwners: the owners of one trade site as the site frame edits them, kept in memory
// until the site is saved: rows read from OBJECTOWNER, rows added (key 0 until saved) and
// rows marked for deletion. Save writes exactly the difference. Qt-free.

#include <string>
#include <vector>

namespace vendaria {

class TSiteOwners {
public:
    struct Row {
        int id = 0;       // OBJECTOWNER_ID; 0 until the row is saved
        int objectId = 0; // OBJECTOWNER_OBJECTID
        int ownerId = 0;  // OBJECTOWNER_OWNERID (a FIRMS key)
        bool erased = false;
        std::string ownerName;   // F_NAME of the owner (for showing the row)
        std::string ownerNumber; // F_BULSTAT of the owner
    };

    // The rows of the site (none for a key of 0 or less), in the order of their keys.
    void Load(int objectId);
    void Clear() { m_rows.clear(); }

    // The owner chooser's notices. A chosen party that has a row is kept (not erased); any
    // other gets a new row. A removed party's saved rows are marked erased and its unsaved
    // rows dropped; clearing the chooser does the same to every row.
    void Chosen(int ownerId, int objectId);
    void Removed(int ownerId);
    void Cleared();

    // Deletes the erased saved rows by key and inserts the unsaved rows under new keys from
    // OBJECTOWNER_ID_GEN (for the given site when a row has none). Other rows stay as they
    // are. Joins the caller's transaction; the list itself is not changed.
    void Save(int objectId) const;

    const std::vector<Row>& Rows() const { return m_rows; }
    void SetRows(std::vector<Row> rows) { m_rows = std::move(rows); }
    // The owners that stay after a save, in list order.
    std::vector<int> Owners() const;

private:
    std::vector<Row> m_rows;
};

} // namespace vendaria
