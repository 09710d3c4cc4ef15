#pragma once
// TTaxiDrivers: the drivers of one taxi permit as the permit frame edits them (rows of
// CARDRIVERS with the person's name, number, town and address). Rows carry their state: 0 as
// loaded, 1 changed, 2 new. Saving, inside the permit's transaction, updates the changed rows
// and inserts the new ones under the next running number of the permit, read at that moment.
// Qt-free.

#include "foundation/Exception.h"

#include <string>
#include <vector>

namespace vendaria {

// "Водачът вече съществува в списъка."
VENDARIA_EXCEPTION(EDriverInList, Exception);

struct TDriverRow {
    int number = 0; // CARDRIVER_NUM; 0 until stored
    int person = 0; // FIRMS
    std::string comment;
    int active = 1;
    int erased = 0;
    int status = 2; // 0 loaded, 1 changed, 2 new
    std::string name, egn, city, address;
};

class TTaxiDrivers {
public:
    static constexpr int kLoaded = 0;
    static constexpr int kChanged = 1;
    static constexpr int kNew = 2;

    // The permit's drivers that are not removed.
    void Load(int permit);
    void Clear() { m_rows.clear(); }
    const std::vector<TDriverRow>& Rows() const { return m_rows; }
    std::vector<TDriverRow>& Rows() { return m_rows; }

    // Whether the person is an active, not removed driver of another permit.
    static bool DrivesForAnother(int person, int permit);
    // Appends the person as a new active driver; raises EDriverInList when the list holds the
    // person (not removed) already.
    void Append(int person);
    // A stored row is marked removed; an unsaved one leaves the list.
    void Remove(int index);
    void ToggleActive(int index);
    void SetComment(int index, const std::string& comment);
    // Another person on the row; a stored row keeps its number, so the save rewrites it.
    void Replace(int index, int person);
    // Writes the changed and new rows of the permit (inside the caller's transaction).
    void Save(int permit) const;

private:
    static TDriverRow personRow(int person);
    TDriverRow& row(int index);

    std::vector<TDriverRow> m_rows;
};

} // namespace vendaria
