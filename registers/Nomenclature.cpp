/*
 * Keeps code lists in memory and writes their changes through to the database. RefreshAll merely
 * schedules the loads: the first access through data() runs the stored loader, which calls Refresh
 * by list name. Lookups try the rows in memory first and, for a writable list, then ask the
 * server. Writes go to the table first and to memory after that, and set Changed so that users of
 * the list can see it. The Logged methods of TNomen add history rows and an optional second-column
 * condition. TNomens describes the concrete lists, some of which show the distinct values of a
 * register column and can't be written.
 */
#include "registers/Nomenclature.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "shell/HistoryDb.h"
#include "shell/MainDataModule.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

namespace {

std::string trimAscii(const std::string& s) {
    // Text made of blanks alone returns early, so the second search below is sure to find a
    // character.
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool isTermPermList(const std::string& name) {
    return SameName(name, "TERMPERM_STOCK") || SameName(name, "TERMPERM_EQUIPMENT") ||
           SameName(name, "TERMPERM_STATOBJ") || SameName(name, "TERMPERM_PLACE");
}

// The lists of the values a register's column already holds (each text once).
bool isUsedValuesList(const std::string& name) {
    // The names listed here differ from the names of their tables, which also makes these lists
    // read-only (see IsReadOnly).
    return isTermPermList(name) || SameName(name, "ROOMREG_SEASON");
}

} // namespace

std::string TrimNomenText(const std::string& text) {
    return TrimSet(text, kBlankChars);
}

// ---- TNomenclature ----

TNomenclature::TNomenclature(TSimpleManager* manager)
    : m_manager(manager), m_data(std::make_unique<TSimpleMemData>()) {}

// The gate for lazy loading; methods reach the rows through it. The flag is cleared before the
// loader runs because loading calls back into data(), for example from SortByClearText, and would
// otherwise start itself again without end. The const_cast lets const lookups such as GetText
// trigger the load.
TSimpleMemData& TNomenclature::data() const {
    if (m_loadPending && m_load) {
        m_loadPending = false;
        try {
            m_load(const_cast<TNomenclature&>(*this));
        } catch (...) {
            m_loadPending = true; // tried again on the next use
            throw;
        }
    }
    return *m_data;
}

// Nothing is read here, so repeated calls before the next use cost a single load. Changed is set
// at once, since the rows held so far already count as outdated.
void TNomenclature::RefreshOnUse(std::function<void(TNomenclature&)> load) {
    m_load = std::move(load);
    m_loadPending = true;
    Changed = true;
}

TSimpleManager& TNomenclature::manager() const {
    if (!m_manager)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    return *m_manager;
}

void TNomenclature::Refresh(const std::string& filter) {
    // This load replaces a scheduled one; left pending, it would run at the next data() call and
    // overwrite a filtered result.
    m_loadPending = false;
    // A filter that isn't blank takes the place of DefaultFilter and is not combined with it.
    std::string where = trimAscii(filter).empty() ? DefaultFilter : filter;
    // The clear text is computed here rather than by AClearStr on the server for every row:
    // the two give the same result on every character (a tested rule), and the load of a
    // large list costs a fraction. A list that is its own code table has unique keys, so it
    // needs no "distinct" either.
    std::string columns = KeyField + "," + TextField + (ExtraFields.empty() ? "" : "," + ExtraFields);
    bool ownTable = SameName(Name, TableName);
    std::string sql = std::string(ownTable ? "select " : "select distinct ") + columns + " from " + TableName;
    if (!trimAscii(where).empty())
        sql += " where " + where;
    TSimpleQuery& q = manager().Query("RefreshNom");
    // The query named RefreshNom is shared by the lists, so the lease closes it on leaving, also
    // when the load throws.
    TSimpleRelease lease(q, TSimpleRelease::End::Close);
    q.Clear();
    q.Execute(sql, true);
    m_data->ClearFields();
    // Key, text, clear text, then the extra columns: the order of the described field list.
    const auto& cols = q.Columns();
    // The clear-text column isn't in the SELECT and is slipped in after the second one. LT_ID,
    // LT_TEXT, LT_NUMKIND, NUMKIND from the server becomes LT_ID, LT_TEXT, CLEARTEXT, LT_NUMKIND,
    // NUMKIND, which puts the clear text at index 2, where SortByClearText looks for it as a
    // fallback.
    for (size_t i = 0; i < cols.size(); ++i) {
        m_data->AddField(cols[i].name, cols[i].type == DataType::Unknown ? DataType::String : cols[i].type,
                         cols[i].size);
        if (i == 1)
            m_data->AddField(ClearField.empty() ? "CLEARTEXT" : ClearField, DataType::String, 300);
    }
    m_data->LoadFrom(q);
    int textField = m_data->FieldIndex(TextField);
    int clearField = m_data->FieldIndex(ClearField.empty() ? "CLEARTEXT" : ClearField);
    // A null text gets no clear text.
    if (textField >= 0 && clearField >= 0)
        for (int row = 0; row < m_data->RowCount(); ++row)
            if (!m_data->IsNull(row, textField))
                m_data->SetValue(row, clearField, Value(ClearStr(m_data->Text(row, textField))));
    if (m_data->FieldCount() > 1) {
        SortByClearText();
        // Taken from the server's column description: SmallKey later decides which parameter type
        // insertValue uses for a new key.
        for (const auto& col : q.Columns()) {
            if (SameName(col.name, TextField))
                TextSize = col.size;
            if (SameName(col.name, KeyField))
                SmallKey = col.type == DataType::SmallInt;
        }
    }
    Changed = true;
}

// Sorting changes the order of view positions, which is why the code below keeps apart a position
// (for MoveTo) and a stored row (for Int, Text and SetValue); ViewRow turns the first into the
// second.
void TNomenclature::SortByClearText() {
    int field = data().FieldIndex(ClearField);
    if (field < 0 && data().FieldCount() > 2)
        field = 2;
    if (field >= 0)
        data().SortBy({{field, false}});
}

// Scans the stored rows, whatever the view order, and returns a row number, not a position. Rows
// with a null key are passed over. Don't keep the result across an insert, delete or reload; look
// the key up again instead.
int TNomenclature::RowOfKey(int key) const {
    int field = data().FieldIndex(KeyField);
    if (field < 0)
        return -1;
    for (int row = 0; row < data().RowCount(); ++row)
        if (!data().IsNull(row, field) && data().Int(row, field) == key)
            return row;
    return -1;
}

// Makes the key's record the current one. The stored row has to be turned back into a view
// position, as MoveTo takes positions. When the key isn't found, the current record stays where it
// was.
bool TNomenclature::LocateKey(int key) {
    int row = RowOfKey(key);
    if (row < 0)
        return false;
    for (int pos = 0; pos < data().RecordCount(); ++pos)
        if (data().ViewRow(pos) == row) {
            data().MoveTo(pos);
            return true;
        }
    return false;
}

// Compares the text exactly, capitals and blanks included, and stops at the first match in view
// order. Success moves the current record, and FindByClearText and FindByClearTextFiltered rely on
// that when they read CurrentRow.
bool TNomenclature::LocateText(const std::string& text) {
    int field = data().FieldIndex(TextField);
    if (field < 0)
        return false;
    for (int pos = 0; pos < data().RecordCount(); ++pos)
        if (data().Text(data().ViewRow(pos), field) == text) {
            data().MoveTo(pos);
            return true;
        }
    return false;
}

// An unknown key and a value with an empty text both give an empty string; use RowOfKey to tell
// them apart.
std::string TNomenclature::GetText(int key) const {
    int row = RowOfKey(key);
    int field = data().FieldIndex(TextField);
    return row < 0 || field < 0 ? std::string() : std::string(data().Text(row, field));
}

// Asks the server, so it also finds values stored after this list was loaded. Both sides are
// reduced to clear text, AClearStr in SQL and ClearStr here. Column names double as parameter
// names: with the extra field CHAR_REG the condition grows by " and (CHAR_REG=:CHAR_REG)".
int TNomenclature::findInDatabase(const std::string& text, const std::string& extraField, int extraValue) {
    std::string sql = "select " + KeyField + ", " + TextField + " from " + TableName + " where (AClearStr(" +
                      TextField + ")=:" + ClearField + ")";
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease lease(q);
    q.ParamByName(ClearField).SetAsString(ClearStr(text));
    if (!extraField.empty()) {
        sql += " and (" + extraField + "=:" + extraField + ")";
        q.ParamByName(extraField).SetAsInteger(extraValue);
    }
    q.Execute(sql, true);
    if (q.Eof())
        return -1;
    int key = static_cast<int>(q.Fields(0).AsInteger());
    q.Close();
    // Moves the current record when the list holds the key. The key is returned in either case, so
    // a caller must expect RowOfKey to give -1 for it.
    LocateKey(key);
    return key;
}

// A list named differently from its table shows a column of a register, and its keys are
// positions, not row keys. Writing through it would hit a stranger: deleting value 3 of
// TERMPERM_STOCK would remove the TERMPERM row whose TP_ID is 3.
bool TNomenclature::IsReadOnly() const {
    return !SameName(Name, TableName);
}

namespace {
void refuseWrite(const TNomenclature& list) {
    if (list.IsReadOnly())
        throw ENomenclaturesException("Списъкът \"" + list.Caption + "\" е само за преглед.");
}
} // namespace

// Tries an exact match in memory first, which costs no query, then a clear-text match. For a
// writable list the second step goes to the server; a read-only one is searched in memory. The
// result is -1 when nothing matches.
int TNomenclature::FindByClearText(const std::string& text) {
    if (LocateText(text)) {
        int field = data().FieldIndex(KeyField);
        return static_cast<int>(data().Int(data().CurrentRow(), field));
    }
    if (IsReadOnly()) {
        // Keys of such a list are positions: only what it holds can be found.
        std::string clear = ClearStr(text);
        int clearField = data().FieldIndex(ClearField.empty() ? "CLEARTEXT" : ClearField);
        for (int row = 0; clearField >= 0 && row < data().RowCount(); ++row)
            if (data().Text(row, clearField) == clear)
                return static_cast<int>(data().Int(row, data().FieldIndex(KeyField)));
        return -1;
    }
    return findInDatabase(text, {}, 0);
}

// Adds a row without looking for an equal one, so callers search first. The new key is the highest
// in the table plus one: 41 gives 42. With writeTrimmed false the table receives the text as
// passed, while the list in memory holds the trimmed form. key32 sends the key as a plain integer
// even if the column was read as SmallInt.
int TNomenclature::insertValue(const std::string& text, bool writeTrimmed, bool key32,
                               const std::string& extraField, int extraValue) {
    std::string trimmed = TrimNomenText(text);
    int key = 0;
    {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease lease(q);
        q.Execute("select max(" + KeyField + ") MAXNOMVAL from " + TableName, true);
        key = static_cast<int>(q.Eof() ? 0 : q.Fields(0).AsInteger()) + 1;
    }
    {
        TSimpleTable& t = manager().NewTable(TableName);
        TSimpleRelease lease(t);
        if (SmallKey && !key32)
            t.TableParam(KeyField).SetValue(Value::integer(key, DataType::SmallInt));
        else
            t.TableParam(KeyField).SetAsInteger(key);
        t.TableParam(TextField).SetAsString(writeTrimmed ? trimmed : text);
        if (!extraField.empty())
            t.TableParam(extraField).SetAsInteger(extraValue);
        t.Post();
    }
    // Only now, after the insert succeeded, the list holds the value.
    int row = data().AppendRow();
    // Columns that this list didn't load are skipped, so an extra field missing from ExtraFields
    // still reaches the table, but not memory.
    auto set = [&](const std::string& field, const Value& v) {
        int f = data().FieldIndex(field);
        if (f >= 0)
            data().SetValue(row, f, v);
    };
    set(KeyField, Value(key));
    set(TextField, Value(trimmed));
    set(ClearField, Value(ClearStr(trimmed)));
    if (!extraField.empty())
        set(extraField, Value(extraValue));
    Changed = true;
    // A value whose insert is rolled back with the caller's transaction leaves the list too.
    manager().Database().OnRollback([this, key] {
        // The row is looked up again by key, since its number may have shifted or the list may
        // have been reloaded before the rollback. The callback holds a pointer to this list, which
        // therefore has to outlive the transaction.
        int r = RowOfKey(key);
        if (r >= 0)
            data().DeleteRow(r);
    });
    return key;
}

// Returns the key of an equal value when there is one, so adding the same text twice gives the
// same key. Text that clears to nothing adds no row and gives -1. A found key below 1 counts as
// not found.
int TNomenclature::AddValue(const std::string& text) {
    refuseWrite(*this);
    if (ClearStr(text).empty())
        return -1;
    int key = FindByClearText(text);
    if (key >= 1)
        return key;
    return insertValue(text, true, false, {}, 0);
}

// Goes straight to the server with the link as part of the condition, because the search in memory
// would ignore it: a model text stored under make 5 must not be taken as the answer for make 8.
int TNomenclature::AddLinkedValue(const std::string& text, int linkValue, const std::string& linkColumn) {
    refuseWrite(*this);
    if (ClearStr(text).empty())
        return -1;
    const int key = findInDatabase(text, linkColumn, linkValue);
    if (key >= 1)
        return key;
    return insertValue(text, true, false, linkColumn, linkValue);
}

// A negative row is accepted and ignored, so SetText and its rollback callback can pass the result
// of RowOfKey unchecked.
void TNomenclature::setRowText(int row, const std::string& text) {
    if (row < 0)
        return;
    int textField = data().FieldIndex(TextField);
    int clearField = data().FieldIndex(ClearField);
    if (textField >= 0)
        data().SetValue(row, textField, Value(text));
    if (clearField >= 0)
        data().SetValue(row, clearField, Value(ClearStr(text)));
}

// A negative key means a new value and goes to AddValue, which may return the key of an existing
// one. Otherwise the table is written first, so a failed update leaves memory as it was. A key
// this list doesn't hold is still written to the table.
int TNomenclature::SetText(const std::string& text, int key) {
    refuseWrite(*this);
    if (key < 0)
        return AddValue(text);
    std::string trimmed = TrimNomenText(text);
    {
        TSimpleTable& t = manager().NewTable(TableName);
        TSimpleRelease lease(t);
        t.TableParam(TextField).SetAsString(trimmed);
        t.TableParam(KeyField, true).SetAsInteger(key);
        t.Post();
    }
    int row = RowOfKey(key);
    // Kept for the rollback callback, which puts the old text back; setRowText derives the clear
    // text from it again.
    std::string previous = row >= 0 ? GetText(key) : std::string();
    setRowText(row, trimmed);
    Changed = true;
    if (row >= 0)
        manager().Database().OnRollback([this, key, previous] { setRowText(RowOfKey(key), previous); });
    return key;
}

void TNomenclature::DeleteValue(int key) {
    refuseWrite(*this);
    TSimpleTable& t = manager().Table(TableName + "nomdel");
    // This table object is fetched by name and may be reused, unlike the ones from NewTable, so it
    // is cleared before use and again afterwards; leftover parameters would otherwise mix with the
    // key of the next delete.
    t.Clear();
    t.SetTableName(TableName);
    t.TableParam(KeyField, true).SetAsInteger(key);
    t.Delete();
    t.Clear();
    int row = RowOfKey(key);
    if (row >= 0)
        data().DeleteRow(row);
    Changed = true;
}

// Returns text and key pairs in view order, which is clear-text order after a normal Refresh. The
// texts are copied, so the result stays usable when the list is reloaded. A list lacking its key
// or text column gives an empty result.
std::vector<std::pair<std::string, int>> TNomenclature::FillStrings() const {
    std::vector<std::pair<std::string, int>> items;
    int keyField = data().FieldIndex(KeyField);
    int textField = data().FieldIndex(TextField);
    if (keyField < 0 || textField < 0)
        return items;
    for (int pos = 0; pos < data().RecordCount(); ++pos) {
        int row = data().ViewRow(pos);
        items.emplace_back(std::string(data().Text(row, textField)),
                           static_cast<int>(data().Int(row, keyField)));
    }
    return items;
}

// ---- TNomen ----

void TNomen::SetSecondField(const std::string& name) {
    SecondField = trimAscii(name);
}

// SetSecondField must come first. Zero is a valid value (CHAR_KL uses it), while a negative one is
// refused because checkSecondValue reads it as not set.
void TNomen::SetSecondValue(int value) {
    if (trimAscii(SecondField).empty())
        throw ENomenclaturesException("Missing second field name!");
    if (value < 0)
        throw ENomenclaturesException("Second field value out of bounds!");
    SecondValue = value;
}

void TNomen::checkSecondValue() const {
    if (!SecondField.empty() && SecondValue < 0)
        throw ENomenclaturesException("Second field value out of bounds!");
}

// Joins the second-column condition to the caller's filter. For CHAR_KL a blank filter becomes
// "(CHAR_REG=0)", and "CHAR_ID>5" becomes "(CHAR_ID>5) and (CHAR_REG=0)". The brackets keep an
// "or" inside the filter from escaping the condition. As the result is never blank, DefaultFilter
// doesn't apply to a list with a second field.
void TNomen::RefreshFiltered(const std::string& filter) {
    if (SecondField.empty()) {
        Refresh(filter);
        return;
    }
    std::string condition = SecondField + "=" + std::to_string(SecondValue);
    Refresh(trimAscii(filter).empty() ? "(" + condition + ")" : "(" + filter + ") and (" + condition + ")");
}

bool TNomen::HasCounter() const {
    return !trimAscii(CounterField).empty();
}

int TNomen::FindByClearTextFiltered(const std::string& text) {
    if (SecondField.empty())
        return FindByClearText(text);
    // The held row counts only when it belongs to the second condition.
    if (LocateText(text)) {
        int row = data().CurrentRow();
        int second = data().FieldIndex(SecondField);
        // When the list didn't load the second column, the match in memory is accepted as it is. A
        // match that belongs to another second value proves nothing about the wanted one, so the
        // server decides then.
        if (second < 0 || data().Int(row, second) == SecondValue)
            return static_cast<int>(data().Int(row, data().FieldIndex(KeyField)));
    }
    return findInDatabase(text, SecondField, SecondValue);
}

// As AddValue, but the search and the new row both carry the second column, and the insert is
// recorded under the history group. An existing value is returned without a history row.
int TNomen::AddValueLogged(const std::string& text, int group) {
    refuseWrite(*this);
    checkSecondValue();
    if (ClearStr(text).empty())
        return -1;
    int key = FindByClearTextFiltered(text);
    if (key >= 1)
        return key;
    key = insertValue(text, false, true, SecondField, SecondValue);
    // Saved after the insert, because the row has to exist before it can be recorded.
    THistoryDb::SaveRecord(TableName, KeyField, key, htAdded, group);
    return key;
}

int TNomen::SetTextLogged(const std::string& text, int key, int group) {
    checkSecondValue();
    if (key < 0)
        return AddValueLogged(text, group);
    // With a group of 1 or more, a true answer from GroupCheck for this key skips both the update
    // and the history row, and the key is returned as usual. Without a group the text is written
    // and recorded each time.
    if (group < 1 || !TdmMain::GroupCheck(group, TableName, key, true)) {
        SetText(text, key);
        THistoryDb::SaveRecord(TableName, KeyField, key, htChanged, group);
    }
    return key;
}

void TNomen::DeleteValueLogged(int key, int group) {
    refuseWrite(*this);
    // The reverse of the order in AddValueLogged: once DeleteValue has run, there is no row left
    // to record.
    THistoryDb::SaveRecord(TableName, KeyField, key, htDeleted, group);
    DeleteValue(key);
}

// Call it on lists that have a CounterField, which HasCounter tells; the field name is used here
// without a check. A counter of zero or less is stored as null, meaning that the value has no
// counter.
void TNomen::SetCounter(int counter, int key, int group) {
    refuseWrite(*this);
    {
        TSimpleTable& t = manager().NewTable(TableName);
        TSimpleRelease lease(t);
        if (counter > 0)
            t.TableParam(CounterField).SetAsInteger(counter);
        else
            t.TableParam(CounterField).SetValue(Value::null(DataType::Integer));
        t.TableParam(KeyField, true).SetAsInteger(key);
        t.Post();
    }
    int row = RowOfKey(key);
    // The lists load their counter column twice, under its own name and as NUMKIND, so both copies
    // in memory must follow the table or readers of the other name would see the old counter.
    for (const std::string& field : {CounterField, std::string("NUMKIND")}) {
        int f = data().FieldIndex(field);
        if (row >= 0 && f >= 0) {
            if (counter > 0)
                data().SetValue(row, f, Value(counter));
            else
                data().SetNull(row, f);
        }
    }
    THistoryDb::SaveRecord(TableName, KeyField, key, htChanged, group);
    Changed = true;
}

// ---- TNomenclatures ----

TNomenclature& TNomenclatures::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ENomenclaturesException("Nomenclatures: Index out of bounds.");
    return *m_lists[static_cast<size_t>(index)];
}

std::string TNomenclatures::unknownName(const std::string& name) const {
    return "Unable to load " + name + "!!!\r\nГрешка при зареждане на номенклатура!!!";
}

// Raises for an unknown name, where IndexOf answers -1; use IndexOf to test whether a list exists.
TNomenclature& TNomenclatures::ByName(const std::string& name) const {
    int i = IndexOf(name);
    if (i < 0)
        throw ENomenclaturesException(unknownName(name));
    return *m_lists[static_cast<size_t>(i)];
}

// Names are compared with SameName and the first match wins, so a second list added under an equal
// name can't be reached by name.
int TNomenclatures::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (SameName(m_lists[i]->Name, name))
            return static_cast<int>(i);
    return -1;
}

bool TNomenclatures::AnyChanged() const {
    return std::any_of(m_lists.begin(), m_lists.end(), [](const auto& l) { return l->Changed; });
}

// Resets the flags set by loads, by RefreshOnUse and by edits. It does not load anything, so a
// list that is still pending stays so.
void TNomenclatures::ClearAllChanged() {
    for (auto& l : m_lists)
        l->Changed = false;
}

void TNomenclatures::describe(TNomenclature& list, const std::string& name, const std::string& tableName,
                              const std::string& fieldId, const std::string& fieldText,
                              const std::string& fieldClearText, const std::string& extraFields,
                              const std::string& caption, const std::string& defaultFilter,
                              bool showInEditor) {
    std::string id = trimAscii(fieldId), text = trimAscii(fieldText), clear = trimAscii(fieldClearText);
    if (id.empty() || text.empty() || clear.empty())
        throw ENomenclaturesException("Error AFieldID, AFieldText or AFieldClearText cannot be empty!!!");
    // A blank name falls back to the table's name, and equal names are what makes a list writable
    // (see IsReadOnly).
    list.Name = trimAscii(name).empty() ? tableName : name;
    list.TableName = tableName;
    list.Caption = caption;
    list.DefaultFilter = defaultFilter;
    list.KeyField = fieldId;
    list.TextField = fieldText;
    list.ExtraFields = extraFields;
    list.FieldList = fieldId + "," + fieldText + "," + fieldClearText;
    if (!extraFields.empty())
        list.FieldList += "," + extraFields;
    // The clear-text column may be a whole expression with an alias, and the alias is the word
    // after the last blank: "CAST (ACLEARSTR(CK_TEXT) AS VARCHAR(300)) CLEARTEXT" gives CLEARTEXT.
    auto blank = fieldClearText.find_last_of(' ');
    if (blank != std::string::npos && blank > 0)
        list.ClearField = trimAscii(fieldClearText.substr(blank + 1));
    list.ShowInEditor = showInEditor;
}

TNomenclature& TNomenclatures::Add(const std::string& name, const std::string& tableName,
                                   const std::string& fieldId, const std::string& fieldText,
                                   const std::string& fieldClearText, const std::string& extraFields,
                                   const std::string& caption, const std::string& defaultFilter,
                                   bool showInEditor) {
    auto list = std::make_unique<TNomenclature>(m_manager);
    describe(*list, name, tableName, fieldId, fieldText, fieldClearText, extraFields, caption, defaultFilter,
             showInEditor);
    // The vector holds pointers, so the returned reference stays valid when more lists are added.
    m_lists.push_back(std::move(list));
    return *m_lists.back();
}

void TNomenclatures::Refresh(const std::string& name, const std::string& filter) {
    int i = IndexOf(name);
    if (i < 0)
        throw Exception(unknownName(name));
    m_lists[static_cast<size_t>(i)]->Refresh(filter);
}

// Each loader goes back through Refresh by list name rather than calling the list directly, so
// that TNomens::Refresh can treat the lists of used values in its own way. The loaders capture
// this container, which must therefore live as long as its lists.
void TNomenclatures::RefreshAll() {
    for (auto& l : m_lists)
        l->RefreshOnUse([this](TNomenclature& list) { Refresh(list.Name); });
}

// ---- TNomens ----

TNomens::TNomens(TSimpleManager* manager) : TNomenclatures(manager) {
    // Builds the clear-text expression with its alias, from which describe takes the field name.
    auto clear = [](const char* text) {
        return std::string("CAST (ACLEARSTR(") + text + ") AS VARCHAR(300)) CLEARTEXT";
    };
    struct Row {
        const char *name, *table, *key, *text, *extra, *caption, *filter, *counter;
        bool editor;
    };
    // The extra column is written into the SELECT as it stands: "LT_NUMKIND, LT_NUMKIND NUMKIND"
    // reads the counter twice, the second time under a name shared by the lists with counters.
    // Lists whose first two entries differ show another table's column and are read-only.
    static const Row rows[] = {
        {"CARMARK", "CARMARK", "CARMARK_ID", "CARMARK_TEXT", "CARMARK_NUMKIND,CARMARK_NUMKIND NUMKIND",
         "Марка автомобил", "", "", true},
        {"CARMODEL", "CARMODEL", "CARMODEL_ID", "CARMODEL_TEXT",
         "CARMODEL_CARMARKID, CARMODEL_NUMKIND,CARMODEL_NUMKIND NUMKIND", "Модел автомобил", "", "", false},
        {"CHAR_KL", "CHAR_KL", "CHAR_ID", "CHAR_TEXT", "CHAR_REG", "Характеристики", "", "", false},
        {"OBL_KL", "OBL_KL", "OBL_ID", "OBL_TEXT", "", "Област", "", "", true},
        {"CITY_KL", "CITY_KL", "CK_ID", "CK_TEXT", "", "Населено място", "", "", true},
        {"JK_KL", "JK_KL", "JK_ID", "JK_TEXT", "", "Жилищен комплекс(Квартал)", "", "", true},
        {"KAT_KL", "KAT_KL", "KAT_ID", "KAT_TEXT", "KAT_NUMKIND, KAT_NUMKIND NUMKIND", "Звезди", "", "",
         true},
        {"LCSTYPE_NOM", "LCSTYPE_NOM", "LT_ID", "LT_TEXT", "LT_NUMKIND, LT_NUMKIND NUMKIND", "Вид разрешение",
         "", "LT_NUMKIND", true},
        {"NOTICETYPE", "NOTICETYPE", "NOTICETYPE_ID", "NOTICETYPE_TEXT",
         "NOTICETYPE_NUMKIND, NOTICETYPE_NUMKIND NUMKIND", "Тип уведомление", "", "NOTICETYPE_NUMKIND", true},
        {"HISTORY_TYPES", "HISTORY_TYPES", "ID", "HT_TEXT", "", "Тип история", "", "", false},
        {"OBJTYPE_NOM", "OBJTYPE_NOM", "OT_ID", "OT_TEXT", "", "Тип на обект", "", "", true},
        {"SN_KL", "SN_KL", "SN_ID", "SN_TEXT", "SN_NUM", "Не се използва", "", "", false},
        {"TAXES_KL", "TAXES_KL", "TAX_ID", "TAX_TEXT", "TAX_KASAID, TAX_DESC", "Такси", "", "", false},
        {"TAXITYPE", "TAXITYPE", "TAXITYPE_ID", "TAXITYPE_TEXT", "TAXITYPE_NUMKIND, TAXITYPE_NUMKIND NUMKIND",
         "Вид таксита", "", "TAXITYPE_NUMKIND", true},
        {"TP_KL", "TP_KL", "TK_ID", "TK_TEXT", "TK_NUMKIND, TK_NUMKIND NUMKIND", "Вид временни разрешния", "",
         "TK_NUMKIND", true},
        {"ROOMREG_TYPE", "ROOMREG_TYPE", "RRT_ID", "RRT_TEXT", "RRT_NUMKIND, RRT_NUMKIND NUMKIND",
         "Тип регистрации", "", "RRT_NUMKIND", true},
        {"ROOMREG_SEASON", "ROOMREG", "RR_ID", "RR_SEASON", "", "Сезонност", "(RR_ID<1)", "", false},
        {"UL_KL", "UL_KL", "UL_ID", "UL_TEXT", "", "Улица", "", "", true},
        {"ZONES", "ZONES", "Z_ID", "Z_TXT", "", "Зона", "", "", true},
        {"USERS", "USERS", "USER_ID", "USER_RNM", "", "Потребители", "", "", false},
        {"TERMPERM_STOCK", "TERMPERM", "TP_ID", "TP_STOCK", "", "Стоки", "(TP_ID<1)", "", false},
        {"TERMPERM_EQUIPMENT", "TERMPERM", "TP_ID", "TP_EQUIPMENT", "", "Съоръжение", "(TP_ID<1)", "", false},
        {"TERMPERM_PLACE", "TERMPERM", "TP_ID", "TP_PLACE", "", "Местонахождение", "(TP_ID<1)", "", false},
        {"TERMPERM_STATOBJ", "TERMPERM", "TP_ID", "TP_STATIONARYOBJECT", "", "Стац. обект", "(TP_ID<1)", "",
         false},
    };
    for (const Row& r : rows) {
        TNomen& list = Add(r.name, r.table, r.key, r.text, clear(r.text), r.extra, r.caption, r.filter,
                           r.counter, r.editor);
        // Ties lookups and logged inserts on this list to CHAR_REG = 0. Its loads through
        // RefreshAll are not narrowed by this; RefreshFiltered does that.
        if (SameName(r.name, "CHAR_KL")) {
            list.SetSecondField("CHAR_REG");
            list.SetSecondValue(0);
        }
    }
}

TNomen& TNomens::Add(const std::string& name, const std::string& tableName, const std::string& fieldId,
                     const std::string& fieldText, const std::string& fieldClearText,
                     const std::string& extraFields, const std::string& caption,
                     const std::string& defaultFilter, const std::string& counterField, bool showInEditor) {
    auto list = std::make_unique<TNomen>(m_manager);
    describe(*list, name, tableName, fieldId, fieldText, fieldClearText, extraFields, caption, defaultFilter,
             showInEditor);
    list->CounterField = counterField;
    TNomen& ref = *list;
    m_lists.push_back(std::move(list));
    return ref;
}

// The cast is unchecked and holds because TNomens::Add creates TNomen objects. A plain
// TNomenclature put into m_lists would break it.
TNomen& TNomens::Nomen(const std::string& name) const {
    return static_cast<TNomen&>(ByName(name));
}

void TNomens::Refresh(const std::string& name, const std::string& filter) {
    // Lists outside this group take the normal path. For the others the filter argument has no
    // effect.
    if (!isUsedValuesList(name)) {
        TNomenclatures::Refresh(name, filter);
        return;
    }
    TNomenclature& list = ByName(name);
    // Drops a load that is still scheduled, since the rows are about to be filled here.
    list.m_loadPending = false;
    TSimpleQuery& q = m_manager->Query("RefreshNom");
    q.Clear();
    try {
        // The key and clear text in this SELECT are placeholders: "distinct" then works on the
        // text alone, and the real values are filled in by the loop.
        q.Execute("select distinct cast(1 as integer) as " + list.KeyField + "," + list.TextField +
                      ", cast(\"\" as varchar(300)) as cleartext from " + list.TableName + " where (" +
                      list.TextField + " <>  \"\")",
                  true);
        TSimpleMemData& data = list.GetData();
        data.ClearFields();
        data.AddField(list.KeyField, DataType::Integer);
        data.AddField(list.TextField, DataType::String);
        data.AddField("CLEARTEXT", DataType::String);
        int number = 0;
        for (; !q.Eof(); q.Next()) {
            std::string text = q.Fields(1).AsString();
            int row = data.AppendRow();
            // The key is the position in the result: three different texts get 1, 2 and 3. A later
            // load may number them differently, so these keys must not be stored.
            data.SetValue(row, 0, Value(++number));
            data.SetValue(row, 1, Value(text));
            data.SetValue(row, 2, Value(ClearStr(text)));
        }
        q.Close();
    } catch (...) {
        // The shared query is closed on the failure path as well, so that the next list can use
        // it.
        q.Close();
        throw;
    }
    list.Changed = true;
}

void TNomens::RefreshAll() {
    // The lists of used values load through Refresh above, like the others.
    TNomenclatures::RefreshAll();
}

// Returns the value's key and the number in its link column, or -1 for whatever is missing. A
// value that just the server knows has a key but no row in memory, so key 42 comes back as {42,
// -1}, the same as for an empty link.
std::pair<int, int> TNomens::FindWithLink(const std::string& name, const std::string& text,
                                          const std::string& linkColumn) {
    TNomenclature& list = ByName(name);
    int key = list.FindByClearText(text);
    int linked = -1;
    int row = key >= 0 ? list.RowOfKey(key) : -1;
    int field = list.GetData().FieldIndex(linkColumn);
    if (row >= 0 && field >= 0 && !list.GetData().IsNull(row, field))
        linked = static_cast<int>(list.GetData().Int(row, field));
    return {key, linked};
}

// A new value is added without its link, so the second number is -1 and the link column has to be
// written by the caller. Text that clears to nothing is never added; the search result is returned
// as it is.
std::pair<int, int> TNomens::FindOrAddWithLink(const std::string& name, const std::string& text,
                                               const std::string& linkColumn) {
    auto found = FindWithLink(name, text, linkColumn);
    if (found.first >= 1 || ClearStr(text).empty())
        return found;
    return {ByName(name).AddValue(text), -1};
}

} // namespace vendaria
