/*
 * Keeps a permit's drivers in memory while they are edited and writes back only what changed. Load
 * fills the list, the editing methods alter rows and their status, and Save turns each status into
 * an update, an insert or nothing. Save leaves numbers and statuses as they were, so after a
 * rollback it can be repeated, but after a commit the list must be loaded again or its new rows
 * would be inserted twice. Row indexes count the rows marked removed, which stay in the list until
 * then.
 */
#include "documents/taxi/TaxiDrivers.h"

#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "registers/parties/CommonDB.h"

#include <algorithm>

namespace vendaria {

namespace {

int intOf(TSimpleQuery& q, const char* column, int none) {
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? none : static_cast<int>(f.AsInteger());
}

} // namespace

void TTaxiDrivers::Load(int permit) {
    m_rows.clear();
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("CARDRIVER_ID").SetAsInteger(permit);
    // The left joins keep a driver whose person or town is missing, so the row can still be shown
    // and edited.
    q.Execute("select cardrivers.*, firms.f_name, firms.f_bulstat, firms.f_addr_place, city_kl.ck_text "
              "from cardrivers \r\n"
              "left join firms on cardrivers.cardriver_person = firms.f_id \r\n"
              "left join city_kl on firms.f_city = ck_id \r\n"
              "where (cardrivers.cardriver_id = :CARDRIVER_ID) and "
              "((cardrivers.cardriver_erased is null) or (cardrivers.cardriver_erased = 0)) "
              "order by cardrivers.cardriver_num",
              true);
    for (; !q.Eof(); q.Next()) {
        TDriverRow row;
        row.number = intOf(q, "CARDRIVER_NUM", 0);
        row.person = intOf(q, "CARDRIVER_PERSON", 0);
        row.comment = q.FieldByName("CARDRIVER_COMMENT").AsString();
        // An empty mark in the database reads as not active, whereas a row made in memory starts
        // out active.
        row.active = intOf(q, "CARDRIVER_ACTIVE", 0);
        row.erased = intOf(q, "CARDRIVER_ERASED", 0);
        row.status = kLoaded;
        row.name = q.FieldByName("F_NAME").AsString();
        row.egn = q.FieldByName("F_BULSTAT").AsString();
        row.city = q.FieldByName("CK_TEXT").AsString();
        row.address = q.FieldByName("F_ADDR_PLACE").AsString();
        m_rows.push_back(std::move(row));
    }
}

// The permit being edited is left out, so its own stored row does not count against the driver.
// For a new permit with key 0 every stored permit is searched.
bool TTaxiDrivers::DrivesForAnother(int person, int permit) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("CARDRIVER_PERSON").SetAsInteger(person);
    q.Params().ParamByName("CARDRIVER_ID").SetAsInteger(permit);
    // A row whose removal mark was never set (NULL) is a driver as much as one marked 0.
    q.Execute("select first 1 cardriver_id from cardrivers \r\nwhere (CARDRIVER_PERSON = :CARDRIVER_PERSON) "
              "and \r\n"
              " (CARDRIVER_ID <> :CARDRIVER_ID) and \r\n (CARDRIVER_ACTIVE = 1) and "
              "((CARDRIVER_ERASED = 0) or (CARDRIVER_ERASED is null))",
              true);
    return !q.Eof();
}

TDriverRow TTaxiDrivers::personRow(int person) {
    const TDealerAddress party = TCommonDB::GetDealerAddress(person);
    TDriverRow row;
    row.person = person;
    row.name = party.name;
    row.egn = party.number;
    row.city = party.city;
    row.address = party.address;
    return row;
}

// Rows marked removed are passed over in the check, so a driver can be removed and added again.
// The old row is then saved as removed and the new one gets a number of its own.
void TTaxiDrivers::Append(int person) {
    const bool present = std::any_of(m_rows.begin(), m_rows.end(), [person](const TDriverRow& r) {
        return r.person == person && r.erased == 0;
    });
    if (present)
        throw EDriverInList("Водачът вече съществува в списъка.");
    TDriverRow row = personRow(person);
    row.status = kNew;
    m_rows.push_back(std::move(row));
}

// The bounds check also catches the -1 that Qt views give for no selection. The reference holds
// only until the list grows or shrinks.
TDriverRow& TTaxiDrivers::row(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        throw Exception("Няма избран водач.");
    return m_rows[static_cast<std::size_t>(index)];
}

void TTaxiDrivers::Remove(int index) {
    TDriverRow& r = row(index);
    // A new row has nothing in the database to mark, so it is simply dropped. The reference is
    // invalid after the erase, hence the return at once.
    if (r.status == kNew) {
        m_rows.erase(m_rows.begin() + index);
        return;
    }
    r.erased = 1;
    r.status = kChanged;
}

void TTaxiDrivers::ToggleActive(int index) {
    TDriverRow& r = row(index);
    r.active = r.active == 1 ? 0 : 1;
    // A new row must stay new: marked as changed, it would reach Save with number 0 and be skipped
    // there instead of inserted.
    if (r.status != kNew)
        r.status = kChanged;
}

void TTaxiDrivers::SetComment(int index, const std::string& comment) {
    TDriverRow& r = row(index);
    r.comment = comment;
    if (r.status != kNew)
        r.status = kChanged;
}

void TTaxiDrivers::Replace(int index, int person) {
    TDriverRow& r = row(index);
    // The person is read before the row is touched, so a failed look-up leaves the list as it was.
    // The fresh row carries default marks, which is why number, comment and both marks are copied
    // over.
    TDriverRow replaced = personRow(person);
    replaced.number = r.number;
    replaced.comment = r.comment;
    replaced.active = r.active;
    replaced.erased = r.erased;
    replaced.status = r.status == kNew ? kNew : kChanged;
    r = std::move(replaced);
}

void TTaxiDrivers::Save(int permit) const {
    TSimpleManager& m = RequireSharedManager();
    for (const TDriverRow& r : m_rows) {
        if (r.status == kLoaded || r.person <= 0)
            continue;
        int number = r.number;
        const bool insert = r.status == kNew;
        if (insert) {
            // The number is read now, in the permit's transaction, whose write of the permit's
            // row holds off every other save of the same permit until it ends.
            TSimpleQuery& q = m.NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("CARDRIVER_ID").SetAsInteger(permit);
            // Removed rows count towards the maximum, so their numbers are not used again. With 1,
            // 2 and a removed 3 stored, two new drivers get 4 and 5, as the second read sees the
            // first insert. A permit without drivers starts at 1.
            q.Execute("select coalesce(max(CARDRIVER_NUM), 0) GEN_CURRENT from cardrivers \r\n"
                      "where (CARDRIVER_ID=:CARDRIVER_ID)",
                      true);
            number = static_cast<int>(q.Fields(0).AsInteger()) + 1;
        }
        // Concerns stored rows loaded without a number, which cannot be addressed for an update.
        if (number <= 0)
            continue;
        TSimpleTable& t = m.NewTable("CARDRIVERS");
        TSimpleRelease release(t);
        // Permit and number together identify the row. The flag is true for a stored row, which is
        // updated under them, and false for a new one, which is inserted with them.
        t.TableParam("CARDRIVER_ID", !insert).SetAsInteger(permit);
        t.TableParam("CARDRIVER_NUM", !insert).SetAsInteger(number);
        t.TableParam("CARDRIVER_PERSON").SetAsInteger(r.person);
        t.TableParam("CARDRIVER_COMMENT").SetValue(Value(r.comment));
        t.TableParam("CARDRIVER_ACTIVE").SetAsInteger(r.active);
        t.TableParam("CARDRIVER_ERASED").SetAsInteger(r.erased);
        t.Post();
    }
}

} // namespace vendaria
