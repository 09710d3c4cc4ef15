#pragma once
// The advertising signs of a temporary permit (table ADSSIGNS): one sign row with its derived
// areas and price, the permit's list of them as the frame holds it while it is edited, and
// loading and saving that list. A removed stored sign stays in the list marked deleted until
// the permit's save deletes it.

#include "data/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager;

struct TAdsSign {
    int id = 0;     // ADS_ID; 0 for a sign not stored yet
    int permit = 0; // ADS_TERMPERM_ID
    std::string address, region;
    std::optional<double> width, height, price;
    int sides = 1, count = 1;
    bool deleted = false; // "Изтрит"

    // The derived columns: one side (width x height), the whole area (sides x one side x
    // count) and the price (area x price per square metre); 0 where a factor is missing.
    double AreaSide() const;
    double Area() const;
    double PriceTotal() const;
};

class TAdsSignList {
public:
    std::vector<TAdsSign>& Rows() { return m_rows; }
    const std::vector<TAdsSign>& Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }
    void Clear() { m_rows.clear(); }

    // A new sign for the permit with the default size and price, one side, one sign.
    TAdsSign& Append(int permit, double width, double height, double price);
    // Marks the row deleted; a row never stored leaves the list at once.
    void Remove(std::size_t index);

    // The totals over the signs that stay (those marked deleted left out).
    int TotalCount() const;
    double TotalArea() const;
    double TotalPrice() const;

    // Replaces the rows with the permit's stored signs.
    void Load(int permit, TSimpleManager* manager = nullptr);
    // Writes the list for the permit inside the caller's transaction: stored rows marked
    // deleted are deleted (history type 3), the others updated or inserted under the permit's
    // key (history 2 or 1), each in a history group of its own. The list itself is left as it
    // is: it takes the stored rows (Load) only once the caller's transaction has committed.
    void Save(int permit, TSimpleManager* manager = nullptr) const;

private:
    std::vector<TAdsSign> m_rows;
};

} // namespace vendaria
