#include "registers/NumkindContainer.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "shell/HistoryDb.h"
#include "shell/UserSetting.h"

namespace vendaria {

namespace {

TSimpleManager& manager() {
    return RequireSharedManager();
}

} // namespace

TNumkindContainer::TNumkindContainer(std::string tableName, std::string generatorName)
    : m_table(std::move(tableName)), m_generator(std::move(generatorName)) {}

bool TNumkindContainer::Reload() {
    int remembered = Current() ? Current()->ID : -1;
    m_items.clear();
    m_data.ClearFields();
    TSimpleTable& t = manager().NewTable(m_table);
    TSimpleRelease release(t);
    if (!ShowAll)
        t.TableParam("Numkind_Active").SetAsString("T");
    t.SetOrderBy("NUMKIND_ID");
    t.Open();
    m_data.LoadFrom(t);
    int id = m_data.FieldIndexOrThrow("NUMKIND_ID"), prefix = m_data.FieldIndexOrThrow("NUMKIND_PREFIX"),
        use = m_data.FieldIndexOrThrow("NUMKIND_USEPREFIX"),
        active = m_data.FieldIndexOrThrow("NUMKIND_ACTIVE"),
        value = m_data.FieldIndexOrThrow("NUMKIND_VALUE");
    for (int pos = 0; pos < m_data.RecordCount(); ++pos) {
        int row = m_data.ViewRow(pos);
        m_items.push_back({static_cast<int>(m_data.Int(row, id)), TrimSet(m_data.Text(row, prefix), " "),
                           m_data.Text(row, use) == "Y", m_data.Text(row, active) == "T",
                           m_data.Int(row, value)});
    }
    m_data.First();
    for (int pos = 0; pos < m_data.RecordCount(); ++pos)
        if (m_data.Int(m_data.ViewRow(pos), id) == remembered)
            m_data.MoveTo(pos);
    return true;
}

// Null before the first load (no fields yet), on an empty list and past the last row. The pointer
// leads into m_items and lasts until the next Reload.
const TNomkindItem* TNumkindContainer::Current() const {
    if (m_data.Eof() || m_data.FieldCount() == 0)
        return nullptr;
    return FindByID(static_cast<int>(m_data.Int(m_data.CurrentRow(), m_data.FieldIndex("NUMKIND_ID"))));
}

const TNomkindItem* TNumkindContainer::FindByID(int id) const {
    for (const auto& item : m_items)
        if (item.ID == id)
            return &item;
    return nullptr;
}

template <typename Work> bool TNumkindContainer::change(Work&& work) {
    // Cleared first, so that a change that throws does not leave the text of an earlier one
    // behind.
    m_savedBut.clear();
    // The list is read again only after the commit: a failure there leaves the change saved.
    const TSaveOutcome outcome = RunInTransaction(manager().Database(), work, [this] { Reload(); });
    m_savedBut = outcome.Message();
    // Reached also when only the reading back failed, so true means saved, not that the list is up
    // to date; SavedButWarning tells the two apart.
    return true;
}

bool TNumkindContainer::AddCounter(const std::string& prefix, bool usePrefix) {
    return change([&] {
        // The ID comes from the sequence and not from the highest one held, since the list may
        // lack inactive counters.
        int id = static_cast<int>(manager().Query("default").NextSequenceValue(m_generator, 1));
        TSimpleTable& t = manager().NewTable(m_table);
        TSimpleRelease release(t);
        t.TableParam("Numkind_ID").SetValue(Value::integer(id, DataType::SmallInt));
        t.TableParam("Numkind_Prefix").SetAsString(prefix);
        t.TableParam("Numkind_UsePrefix").SetAsString(usePrefix ? "Y" : "N");
        t.TableParam("Numkind_Value").SetAsInteger(0);
        t.TableParam("Numkind_Active").SetAsString("T");
        t.Post();
        THistoryDb::SaveRecord(m_table, "Numkind_ID", id, htAdded, 0);
    });
}

// Writes one column of one counter as a transaction of its own; two setters called in a row are
// two commits, two history records and two reloads.
void TNumkindContainer::updateColumn(int id, const std::string& column, const Value& value) {
    change([&] {
        TSimpleTable& t = manager().NewTable(m_table);
        TSimpleRelease release(t);
        t.TableParam(column).SetValue(value);
        t.TableParam("Numkind_ID", true).SetAsInteger(id);
        t.Post();
        THistoryDb::SaveRecord(m_table, "Numkind_ID", id, htChanged, 0);
    });
}

bool TNumkindContainer::SetPrefix(int id, const std::string& prefix) {
    updateColumn(id, "Numkind_Prefix", Value(prefix));
    return true;
}
bool TNumkindContainer::SetActive(int id, bool active) {
    updateColumn(id, "Numkind_Active", Value(active ? "T" : "F"));
    return true;
}
bool TNumkindContainer::SetUsePrefix(int id, bool usePrefix) {
    updateColumn(id, "Numkind_UsePrefix", Value(usePrefix ? "Y" : "N"));
    return true;
}
bool TNumkindContainer::SetValue(int id, std::int64_t value) {
    updateColumn(id, "Numkind_Value", Value(value));
    return true;
}

bool TNumkindContainer::DeleteCounter(int id) {
    return change([&] {
        // The history call gets only the table, key column and ID, not the values, so it has to
        // run while the row still exists.
        THistoryDb::SaveRecord(m_table, "Numkind_ID", id, htDeleted, 0);
        TSimpleTable& t = manager().NewTable(m_table);
        TSimpleRelease release(t);
        t.TableParam("Numkind_ID", true).SetAsInteger(id);
        t.Delete();
    });
}

namespace {
// Another workstation took a number of the same counter at the same moment: Firebird reports
// the lost race as an update conflict (the statement is undone, the transaction goes on);
// PostgreSQL as a serialization failure.
bool lostTheRace(const EDatabaseError& e) {
    constexpr long kDeadlock = 335544336;       // "deadlock" (update conflicts with concurrent update)
    constexpr long kUpdateConflict = 335544451; // "update conflicts with concurrent update"
    // 40001 is PostgreSQL's serialization failure and 40P01 its detected deadlock.
    return e.code() == kDeadlock || e.code() == kUpdateConflict || e.sqlState() == "40001" ||
           e.sqlState() == "40P01";
}
} // namespace

std::string TNumkindContainer::GetPrefixNumber(int id) {
    return GetPrefixNumber(id, manager());
}

// Tries at most 50 times: a lost race on attempts 1 to 49 goes round again, on attempt 50 it is
// thrown to the caller. Other errors, and any error under a dialect other than 1, are thrown at
// once. The result is also empty when the procedure returns no row.
std::string TNumkindContainer::GetPrefixNumber(int id, TSimpleManager& on) {
    if (id <= 0)
        return {};
    for (int attempt = 1;; ++attempt) {
        TSimpleProc& p = on.NewProc("GET_PREFIX_NUMBER");
        TSimpleRelease release(p);
        try {
            p.ParamByName("NUM_ID").SetAsInteger(id);
            p.Open();
            return p.Eof() ? std::string() : p.Fields(0).AsString();
        } catch (const EDatabaseError& e) {
            // The number was not taken; take the next one (the counter's row lock makes the
            // winner's number unique).
            if (!lostTheRace(e) || attempt >= 50 || on.Database().Dialect() != 1)
                throw;
        }
    }
}

// The active flag is stored as T or F, the prefix flag as Y or N; anything but T or Y shows as the
// negative text, and null as an empty one.
std::string TNumkindContainer::ActiveText(const Value& value) {
    return value.isNull() ? std::string() : value.asString() == "T" ? "Активен" : "Неактивен";
}

std::string TNumkindContainer::UsePrefixText(const Value& value) {
    return value.isNull() ? std::string() : value.asString() == "Y" ? "Да" : "Не";
}

bool IsCounterUsed(int id) {
    // Every code list with a counter column.
    static const char* const columns[][2] = {
        {"KAT_KL", "KAT_NUMKIND"},        {"LCSTYPE_NOM", "LT_NUMKIND"},
        {"TP_KL", "TK_NUMKIND"},          {"NOTICETYPE", "NOTICETYPE_NUMKIND"},
        {"TAXITYPE", "TAXITYPE_NUMKIND"}, {"ROOMREG_TYPE", "RRT_NUMKIND"},
        {"CARMARK", "CARMARK_NUMKIND"},   {"CARMODEL", "CARMODEL_NUMKIND"},
    };
    for (const auto& [table, column] : columns) {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.ParamByName(column).SetAsInteger(id);
        q.Execute(std::string("select count(*) from ") + table + " where " + column + " = :" + column, true);
        if (q.Fields(0).AsInteger() >= 1)
            return true;
    }
    int stored = 0;
    return TryParseInt(UserSetting().CounterUseText, stored) && stored > 0;
}

} // namespace vendaria
