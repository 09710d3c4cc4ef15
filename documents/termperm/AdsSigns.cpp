/*
 * Keeps the advertising signs of a permit in memory and moves them to and from ADSSIGNS. Load
 * replaces the list with the stored rows, the frame edits it, and Save writes it row by row with a
 * history record for each stored change. An id above 0 marks a stored sign, and this decides
 * between update and insert, and between marking and dropping on removal. Save does not touch the
 * list, so new signs receive their ids in memory only through a later Load.
 */
#include "documents/termperm/AdsSigns.h"

#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "shell/HistoryDb.h"

namespace vendaria {

namespace {

// A size or price not entered is stored as null and not as 0; optionalOf reads it back the same
// way.
Value optional(const std::optional<double>& v) {
    return v ? Value(*v) : Value::null(DataType::Float);
}

std::optional<double> optionalOf(TSimpleQuery& q, const char* column) {
    TSimpleField f = q.FieldByName(column);
    if (f.IsNull())
        return std::nullopt;
    return f.AsFloat();
}

} // namespace

double TAdsSign::AreaSide() const {
    return width.value_or(0) * height.value_or(0);
}

// With 2 sides, a width of 2, a height of 1.5 and a count of 4 this gives 2 x 3 x 4 = 24; at a
// price of 10 PriceTotal is then 240.
double TAdsSign::Area() const {
    return sides * AreaSide() * count;
}

double TAdsSign::PriceTotal() const {
    return Area() * price.value_or(0);
}

// The returned reference points into the vector, so the next Append, Remove or Load can invalidate
// it.
TAdsSign& TAdsSignList::Append(int permit, double width, double height, double price) {
    TAdsSign sign;
    sign.permit = permit;
    sign.width = width;
    sign.height = height;
    sign.price = price;
    m_rows.push_back(sign);
    return m_rows.back();
}

// An index past the end is ignored. A stored sign has to stay so that Save can find its row to
// delete; dropping an unstored one shifts the indexes after it.
void TAdsSignList::Remove(std::size_t index) {
    if (index >= m_rows.size())
        return;
    if (m_rows[index].id > 0)
        m_rows[index].deleted = true;
    else
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

int TAdsSignList::TotalCount() const {
    int total = 0;
    for (const TAdsSign& s : m_rows)
        if (!s.deleted)
            total += s.count;
    return total;
}

double TAdsSignList::TotalArea() const {
    double total = 0;
    for (const TAdsSign& s : m_rows)
        if (!s.deleted)
            total += s.Area();
    return total;
}

double TAdsSignList::TotalPrice() const {
    double total = 0;
    for (const TAdsSign& s : m_rows)
        if (!s.deleted)
            total += s.PriceTotal();
    return total;
}

// Without a manager the shared one is used. Rows are gathered in a local vector and replace the
// list at the end, so a failing query leaves the old list intact.
void TAdsSignList::Load(int permit, TSimpleManager* manager) {
    TSimpleManager& m = manager ? *manager : RequireSharedManager();
    std::vector<TAdsSign> rows;
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("ID").SetAsInteger(permit);
    q.Execute("select * from ADSSIGNS where ADS_TERMPERM_ID = :ID order by ADS_ID", true);
    for (; !q.Eof(); q.Next()) {
        TAdsSign s;
        s.id = static_cast<int>(q.FieldByName("ADS_ID").AsInteger());
        s.permit = permit;
        s.address = q.FieldByName("ADS_ADDRESS").AsString();
        s.region = q.FieldByName("ADS_REGION").AsString();
        s.width = optionalOf(q, "ADS_WIDTH");
        s.height = optionalOf(q, "ADS_HEIGHT");
        s.price = optionalOf(q, "ADS_PRICE");
        // A null keeps the default of 1; reading it as 0 would make the area and price 0.
        if (!q.FieldByName("ADS_SIDES").IsNull())
            s.sides = static_cast<int>(q.FieldByName("ADS_SIDES").AsInteger());
        if (!q.FieldByName("ADS_COUNT").IsNull())
            s.count = static_cast<int>(q.FieldByName("ADS_COUNT").AsInteger());
        rows.push_back(std::move(s));
    }
    m_rows = std::move(rows);
}

void TAdsSignList::Save(int permit, TSimpleManager* manager) const {
    TSimpleManager& m = manager ? *manager : RequireSharedManager();
    // Each row is a copy, so an id drawn below never reaches the list and a rollback leaves no
    // false ids in it. After a commit the caller has to Load, or a second Save inserts the same
    // new signs again.
    for (TAdsSign s : m_rows) {
        const int group = static_cast<int>(m.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
        if (s.deleted) {
            if (s.id > 0) {
                // History comes before the delete because it is given just the table and key, and
                // the row must still exist to be recorded.
                THistoryDb::SaveRecord("ADSSIGNS", "ADS_ID", s.id, htDeleted, group);
                TSimpleQuery& q = m.NewQuery();
                TSimpleRelease release(q);
                q.Params().ParamByName("ID").SetAsInteger(s.id);
                q.Execute("delete from ADSSIGNS where ADS_ID = :ID", false);
            }
            continue;
        }
        const bool isNew = s.id <= 0;
        TSimpleTable& t = m.NewTable("ADSSIGNS");
        TSimpleRelease release(t);
        if (isNew) {
            s.id = static_cast<int>(t.NextSequenceValue("ADSSIGNS_ID_GEN", 1));
            t.TableParam("ADS_ID").SetAsInteger(s.id);
        } else {
            // The true flag marks the id as the key of an existing row, so Post updates it where
            // the other branch inserts.
            t.TableParam("ADS_ID", true).SetAsInteger(s.id);
        }
        t.TableParam("ADS_TERMPERM_ID").SetAsInteger(permit);
        t.TableParam("ADS_ADDRESS").SetValue(Value(s.address));
        t.TableParam("ADS_REGION").SetValue(Value(s.region));
        t.TableParam("ADS_WIDTH").SetValue(optional(s.width));
        t.TableParam("ADS_HEIGHT").SetValue(optional(s.height));
        // Derived columns are computed afresh from the factors at each save, so the stored areas
        // and price agree with them.
        t.TableParam("ADS_AREA_SIDE").SetValue(Value(s.AreaSide()));
        t.TableParam("ADS_SIDES").SetAsInteger(s.sides);
        t.TableParam("ADS_COUNT").SetAsInteger(s.count);
        t.TableParam("ADS_AREA").SetValue(Value(s.Area()));
        t.TableParam("ADS_PRICE").SetValue(optional(s.price));
        t.TableParam("ADS_PRICE_TOTAL").SetValue(Value(s.PriceTotal()));
        t.Post();
        // Recorded after Post, so the history holds the new values.
        THistoryDb::SaveRecord("ADSSIGNS", "ADS_ID", s.id, isNew ? htAdded : htChanged, group);
    }
}

} // namespace vendaria
