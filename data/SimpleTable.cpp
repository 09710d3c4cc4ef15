#include "data/SimpleTable.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleExceptions.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

namespace {
// For "  a b " b is index 2 and e index 5, giving "a b". In a blank string b reaches the end and e
// the beginning, so b < e fails and the result is empty.
std::string trimmed(const std::string& s) {
    auto b = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    auto e = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return b < e ? std::string(b, e) : std::string();
}
} // namespace

TSimpleTable::TSimpleTable(TSimpleDatabase* database, std::string tableName)
    : TSimpleQuery(database), m_tableName(std::move(tableName)) {}

// Returns the object to insert mode; the table name stays.
void TSimpleTable::Clear() {
    TSimpleQuery::Clear();
    m_keys.Clear();
    m_updateMode = false;
    m_orderBy.clear();
}

TSimpleParam& TSimpleTable::TableParam(const std::string& name, bool key) {
    if (!key)
        return Params().ParamByName(name);
    // Set even when the key already exists, so looking up a key is enough to switch Post to an
    // update.
    m_updateMode = true;
    if (TSimpleParam* p = m_keys.FindParam(name))
        return *p;
    TSimpleParam& p = m_keys.Add(name);
    p.SetIsCondition(true);
    return p;
}

std::string TSimpleTable::whereText() const {
    std::string values = WhereText(const_cast<TSimpleTable*>(this)->Params());
    std::string keys = WhereText(m_keys);
    if (!values.empty() && !keys.empty())
        return values + " and " + keys;
    return values.empty() ? keys : values;
}

std::string TSimpleTable::SelectStatement() {
    // Marking comes before whereText, which builds its clauses from these parameters, and the
    // marks remain on them after the call.
    Params().MarkAllAsCriteria();
    m_keys.MarkAllAsCriteria();
    std::string order = trimmed(m_orderBy).empty() ? std::string() : " ORDER BY " + m_orderBy;
    std::string where = whereText();
    if (!where.empty())
        return "select * from " + m_tableName + " where (" + where + ") " + order;
    return "select * from " + m_tableName + " " + order;
}

std::string TSimpleTable::DeleteStatement() {
    Params().MarkAllAsCriteria();
    m_keys.MarkAllAsCriteria();
    std::string where = whereText();
    // With no clause at all the statement covers every row of the table.
    if (!where.empty())
        return "delete from " + m_tableName + " where (" + where + ")";
    return "delete from " + m_tableName;
}

// Marks nothing itself, which lets it be const; the clauses follow the state the parameters have
// at the time of the call.
std::string TSimpleTable::CountStatement() const {
    std::string where = whereText();
    if (!where.empty())
        return "select count(*) as recCount from " + m_tableName + " where (" + where + ")";
    return "select count(*) as recCount from " + m_tableName;
}

std::string TSimpleTable::WriteStatement() {
    TSimpleParams& values = Params();
    if (values.Empty())
        throw ESimpleQueryParse("Няма подадени входящи параметри!!!");
    std::string text;
    // With values A and B, the update of table T begins "update T set A=:A,B=:B" and takes its
    // where text from the keys alone; the insert is "insert into T (A,B) values (:A,:B)".
    if (m_updateMode) {
        std::string set;
        for (const auto& p : values) {
            if (!set.empty())
                set += ",";
            set += p->Name() + "=:" + p->Name();
        }
        std::string where = WhereText(m_keys);
        text = "update " + m_tableName + " set " + set;
        if (!where.empty())
            text += " where (" + where + ")";
        return text;
    }
    std::string names;
    std::string marks;
    for (const auto& p : values) {
        if (!names.empty()) {
            names += ",";
            marks += ",";
        }
        names += p->Name();
        marks += ":" + p->Name();
    }
    return "insert into " + m_tableName + " (" + names + ") values (" + marks + ")";
}

TSimpleQuery* TSimpleTable::Open() {
    return ExecuteWith(SelectStatement(), true, &m_keys, &Params());
}

void TSimpleTable::Delete() {
    ExecuteWith(DeleteStatement(), false, &m_keys, &Params());
}

void TSimpleTable::DropTable() {
    ExecuteWith("drop table " + m_tableName, false, nullptr, nullptr);
}

std::int64_t TSimpleTable::RecordCount() {
    ExecuteWith(CountStatement(), true, &m_keys, &Params());
    // Servers may return the alias in upper or lower case; FieldByName ignores case, so it is
    // found either way. The count replaces any result that was open on this object.
    std::int64_t count = FieldByName("recCount").AsInteger();
    Close();
    return count;
}

void TSimpleTable::Post() {
    // The statement is built anew each time; the debug hook (when set) sees it with both
    // parameter lists, exactly like every other statement.
    ExecuteWith(WriteStatement(), false, &m_keys, &Params());
}

} // namespace vendaria
