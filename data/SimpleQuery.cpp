#include "data/SimpleQuery.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SqlTranslator.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upperAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An empty string counts as blank too, since all_of holds for an empty range.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) || c == 0; });
}

// Generator names are placed into the statement text, so only plain identifiers pass.
void checkIdentifier(const std::string& name) {
    // A dot passes, so SCHEMA.SEQ is accepted; quotes, spaces, brackets and the empty name are
    // refused.
    bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$' || c == '.';
    });
    if (!ok)
        throw ESimpleQueryParse("Невалидно име на генератор: " + name);
}

} // namespace

// --- TSimpleField ---

const std::string& TSimpleField::FieldName() const {
    return m_query->Columns().at(static_cast<size_t>(m_index)).name;
}
DataType TSimpleField::GetDataType() const {
    return m_query->Columns().at(static_cast<size_t>(m_index)).type;
}
bool TSimpleField::IsBlob() const {
    DataType t = GetDataType();
    return t == DataType::Blob || t == DataType::Memo;
}
bool TSimpleField::IsNull() const {
    DriverStatement* s = m_query->Statement();
    return !s || !m_query->HasRow() || s->isNull(static_cast<size_t>(m_index));
}
Value TSimpleField::AsValue() const {
    DriverStatement* s = m_query->Statement();
    if (!s || !m_query->HasRow())
        return Value::null(GetDataType());
    return s->value(static_cast<size_t>(m_index));
}
std::string TSimpleField::AsString() const {
    return AsValue().asString();
}
std::int64_t TSimpleField::AsInteger() const {
    if (IsNull())
        return 0;
    DataType t = GetDataType();
    if (isIntegerType(t))
        return m_query->Statement()->getInt(static_cast<size_t>(m_index));
    return AsValue().asInt();
}
double TSimpleField::AsFloat() const {
    if (IsNull())
        return 0;
    DataType t = GetDataType();
    if (t == DataType::Float || isIntegerType(t))
        return m_query->Statement()->getFloat(static_cast<size_t>(m_index));
    return AsValue().asFloat();
}
bool TSimpleField::AsBoolean() const {
    return AsValue().asBool();
}
Date TSimpleField::AsDate() const {
    return AsValue().asDate();
}
DateTime TSimpleField::AsDateTime() const {
    return AsValue().asDateTime();
}

// --- TSimpleQuery ---

TSimpleQuery::TSimpleQuery(TSimpleDatabase* database) : m_database(database) {
    if (!database)
        throw ESimpleQueryDB("Базата данни не е инициализирана.");
}

TSimpleQuery::~TSimpleQuery() {
    try {
        Close();
    } catch (...) {
        // closing a cursor of a lost connection must not throw out of a destructor
    }
}

// Does nothing for a query without a manager, which its creator has to destroy. Otherwise the
// object is gone when the call returns and must not be used afterwards.
void TSimpleQuery::Release() {
    if (m_manager)
        m_manager->Release(this);
}

void TSimpleQuery::FillQueryParams(TSimpleParams* values, TSimpleParams* keys) {
    for (const auto& target : m_statementParams) {
        TSimpleParam* source = values ? values->FindDeep(target->Name()) : nullptr;
        if (source && keys && keys->HasName(target->Name()))
            throw ESimpleParamException(
                "FillQueryParams: You cannot have param with same name in where clause!!!");
        if (!source && keys)
            source = keys->FindDeep(target->Name());
        if (!source || !source->Bound())
            continue; // stays unbound: running the statement reports it
        if (source->IsNull()) {
            target->SetDataType(source->GetDataType());
            target->Clear();
        } else {
            target->AssignValue(*source);
        }
    }
}

// A clause brings the conjunction that stands before it, so that of the first non-empty clause is
// dropped. "(A containing :A)" followed by "(B starting :B)" with cjOr gives "(A containing :A) or
// (B starting :B)".
std::string TSimpleQuery::WhereText(const TSimpleParams& list) const {
    std::string text;
    for (const auto& p : list) {
        std::string clause = p->ConditionText();
        if (clause.empty())
            continue;
        if (text.empty())
            text = std::move(clause);
        else
            text += (p->Conjunction() == cjOr ? " or " : " and ") + clause;
    }
    return text;
}

bool TSimpleQuery::IsEmpty() const {
    return m_active && m_rowsFetched == 0;
}
bool TSimpleQuery::Eof() const {
    return !m_active || !m_hasRow;
}

const std::vector<ColumnInfo>& TSimpleQuery::Columns() const {
    if (!m_active || !m_stmt)
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    return m_stmt->columns();
}

int TSimpleQuery::FieldCount() const {
    return m_active && m_stmt ? static_cast<int>(m_stmt->columns().size()) : 0;
}

TSimpleField TSimpleQuery::Fields(int index) {
    if (!m_active)
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    if (index < 0 || index >= FieldCount())
        throw ESimpleQueryNoField("Не е намерено поле " + std::to_string(index) + " в активната заявка!!!");
    return TSimpleField(*this, index);
}

int TSimpleQuery::FieldIndex(const std::string& name) const {
    auto it = m_fieldIndex.find(upperAscii(name));
    return it == m_fieldIndex.end() ? -1 : it->second;
}

TSimpleField TSimpleQuery::FieldByName(const std::string& name) {
    if (!m_active)
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    // The check of m_active above is needed because Close leaves the name index filled from the
    // last result.
    int index = FieldIndex(name);
    if (index < 0)
        throw ESimpleQueryNoField("Не е намерено поле " + name + " в активната заявка!!!");
    return TSimpleField(*this, index);
}

std::string TSimpleQuery::BlobAsString(const std::string& fieldName) {
    TSimpleField field = FieldByName(fieldName);
    if (!field.IsBlob())
        throw ESimpleQueryNoField(fieldName + " не е blob.");
    // A null and an empty blob both come back as an empty string; callers that must tell them
    // apart have to ask IsNull.
    if (field.IsNull())
        return {};
    return std::string(m_stmt->getText(static_cast<size_t>(field.Index())));
}

void TSimpleQuery::buildFieldIndex() {
    m_fieldIndex.clear();
    const auto& cols = m_stmt->columns();
    for (size_t i = 0; i < cols.size(); ++i)
        m_fieldIndex.emplace(upperAscii(cols[i].name), static_cast<int>(i)); // first of equal names wins
}

// The name cannot be bound as a parameter here and goes into the text itself, so it is checked
// before any text is built.
std::int64_t TSimpleQuery::NextSequenceValue(const std::string& name, int step) {
    checkIdentifier(name);
    std::string sql;
    switch (m_database->Dialect()) {
    case dtFirebird:
        sql = "SELECT gen_id(" + name + "," + std::to_string(step) + ") FROM RDB$DATABASE";
        break;
    case dtPostgre:
        sql = "SELECT nextval('" + name + "')";
        break;
    case dtOracle:
        sql = "select " + name + ".nextval from dual;";
        break;
    default:
        throw ESimpleQueryDB("Този тип база данни е невалиден или не подържан!!!");
    }
    ExecuteWith(sql, true, nullptr, nullptr);
    std::int64_t value = Fields(0).AsInteger();
    Close();
    return value;
}

// A name that occurs several times gets one entry, at the place of its first use. The new
// parameters are unbound, and the caller owns the list.
std::unique_ptr<TSimpleParams> TSimpleQuery::ParseParams(const std::string& statement) const {
    auto list = std::make_unique<TSimpleParams>();
    for (const auto& name : parseParamNames(statement))
        if (!list->FindParam(name))
            list->Add(name);
    return list;
}

TSimpleParam& TSimpleQuery::ParamByName(const std::string& name) {
    return m_params.ParamByName(name);
}

void TSimpleQuery::RemoveParam(const std::string& name) {
    m_params.Remove(name);
}

TSimpleQuery* TSimpleQuery::Execute(const std::string& statement, bool open) {
    return ExecuteWith(statement, open, nullptr, m_params.Empty() ? nullptr : &m_params);
}

void TSimpleQuery::prepare(const TranslatedSql& translated) {
    if (m_stmt && m_preparedGeneration == m_database->ConnectionGeneration() &&
        m_preparedText == translated.text)
        return; // same statement on the same connection: reuse the prepared one
    // Dropped before the new prepare, so if that throws, m_stmt is null and the next call cannot
    // take the old statement for a match.
    m_stmt.reset();
    try {
        m_stmt = m_database->Connection().prepare(translated.text);
    } catch (const EDatabaseError& e) {
        // Preparing changes nothing on the server: outside a transaction a connection lost
        // since its check is replaced and the statement prepared again, once.
        if (!e.connectionLost() || m_database->TransactionDepth() > 0)
            throw;
        m_database->MarkForRebuild();
        m_database->RebuildConnection();
        m_database->EnsureOpen();
        m_stmt = m_database->Connection().prepare(translated.text);
    }
    m_preparedText = translated.text;
    // Read only now because the rebuild above may have changed the generation; an older number
    // would make the next run discard this statement.
    m_preparedGeneration = m_database->ConnectionGeneration();
    m_positionNames = translated.paramNames;
}

TSimpleQuery* TSimpleQuery::ExecuteWith(const std::string& statement, bool open, TSimpleParams* keys,
                                        TSimpleParams* values) {
    if (isBlank(statement))
        throw ESimpleQueryParse("Няма подадена заявка за изпълнение!!!");
    try {
        m_database->GetConnection();
        m_database->EnsureOpen();
        // Must precede Close, which would otherwise call closeCursor on a statement of the
        // replaced connection.
        if (m_stmt && m_preparedGeneration != m_database->ConnectionGeneration())
            m_stmt.reset(); // prepared on a connection that has been replaced
        Close();
        m_sql = statement;
        // The hook runs before translation and before FillQueryParams, so both the text it returns
        // and the values it changes take effect in this run.
        if (m_hook)
            m_sql = m_hook(m_sql, values, keys);

        // The translation (cached per text) also names the statement's parameters in order.
        const TranslatedSql& translated = translate(m_sql, m_database->Dialect());
        m_statementParams.Clear();
        for (const auto& name : translated.paramNames)
            if (!m_statementParams.FindParam(name))
                m_statementParams.Add(name);
        FillQueryParams(values, keys);
        prepare(translated);
        return run(open);
    } catch (const EDatabaseError& e) {
        // Makes the next Close skip the cursor of the failed statement. The connection is marked
        // for any EDatabaseError, not just a lost connection.
        m_active = false;
        m_database->MarkForRebuild();
        if (e.connectionLost() && m_database->TransactionDepth() > 0)
            m_database->failInTransaction(e);
        throw;
    }
}

TSimpleQuery* TSimpleQuery::run(bool open) {
    m_stmt->clearBindings();
    for (size_t i = 0; i < m_positionNames.size(); ++i) {
        TSimpleParam* p = m_statementParams.FindParam(m_positionNames[i]);
        if (p && p->Bound()) {
            try {
                m_stmt->bind(i, p->GetValue());
            } catch (const EBoundText& e) {
                // The driver knows the position; the message names the field.
                throw EBoundText(m_positionNames[i] + ": " + e.what(), e.index(), e.limit());
            }
        }
    }
    m_stmt->setStreamed(m_streamed && open);
    m_stmt->execute();
    m_rowsFetched = 0;
    m_hasRow = false;
    if (open && m_stmt->hasResult()) {
        m_active = true;
        buildFieldIndex();
        m_hasRow = m_stmt->fetch();
        if (m_hasRow)
            ++m_rowsFetched;
        return this;
    }
    m_rowsAffected = m_stmt->rowsAffected();
    if (m_stmt->hasResult())
        m_stmt->closeCursor();
    return nullptr;
}

TSimpleQuery* TSimpleQuery::Next() {
    if (!m_active)
        throw ESimpleQueryNoQuery("Няма активна заявка!!!");
    // At the end Next does nothing, so repeated calls there never reach the driver.
    if (m_hasRow) {
        try {
            m_hasRow = m_stmt->fetch();
        } catch (const EDatabaseError& e) {
            m_hasRow = false;
            m_database->MarkForRebuild();
            if (e.connectionLost() && m_database->TransactionDepth() > 0)
                m_database->failInTransaction(e);
            throw;
        }
        if (m_hasRow)
            ++m_rowsFetched;
    }
    return this;
}

void TSimpleQuery::Close() {
    if (m_active && m_stmt)
        m_stmt->closeCursor();
    m_active = false;
    m_hasRow = false;
    m_rowsFetched = 0;
}

void TSimpleQuery::Clear() {
    Close();
    m_params.Clear();
}

} // namespace vendaria
