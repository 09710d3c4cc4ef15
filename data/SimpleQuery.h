#pragma once
// TSimpleQuery: a statement text with named parameters (":NAME") run on a TSimpleDatabase,
// and the open result of its last select. The base of the table and procedure objects.

#include "data/SimpleParam.h"
#include "data/driver/Driver.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vendaria {

class TSimpleDatabase;
class TSimpleManager;
struct TranslatedSql;
class TSimpleQuery;

// Every statement passes through the hook before it runs (while one is set): the hook sees
// the text and both parameter lists, may change parameter values, and returns the text to
// run. The SQL debug window plugs in here.
using StatementHook =
    std::function<std::string(const std::string& sql, TSimpleParams* values, TSimpleParams* keys)>;

// One column of the current row of an open result.
class TSimpleField {
public:
    TSimpleField(TSimpleQuery& query, int index) : m_query(&query), m_index(index) {}
    const std::string& FieldName() const;
    DataType GetDataType() const;
    int Index() const { return m_index; }
    bool IsBlob() const;
    bool IsNull() const;
    Value AsValue() const;
    std::string AsString() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    Date AsDate() const;
    DateTime AsDateTime() const;

private:
    TSimpleQuery* m_query;
    int m_index;
};

class TSimpleQuery {
public:
    explicit TSimpleQuery(TSimpleDatabase* database);
    virtual ~TSimpleQuery();
    TSimpleQuery(const TSimpleQuery&) = delete;
    TSimpleQuery& operator=(const TSimpleQuery&) = delete;

    virtual void FillQueryParams(TSimpleParams* values, TSimpleParams* keys);
    virtual std::string WhereText(const TSimpleParams& list) const;
    virtual bool IsEmpty() const;
    virtual bool Eof() const;
    virtual TSimpleField Fields(int index);
    virtual std::int64_t NextSequenceValue(const std::string& name, int step = 1);
    virtual std::unique_ptr<TSimpleParams> ParseParams(const std::string& statement) const;
    virtual TSimpleField FieldByName(const std::string& name);
    virtual TSimpleParam& ParamByName(const std::string& name);
    virtual void RemoveParam(const std::string& name);
    // Runs a statement with the value parameters; returns this query when a result was
    // opened, nullptr otherwise.
    virtual TSimpleQuery* Execute(const std::string& statement, bool open);
    virtual TSimpleQuery* ExecuteWith(const std::string& statement, bool open, TSimpleParams* keys,
                                      TSimpleParams* values);
    virtual TSimpleQuery* Next();
    virtual void Clear();
    virtual void Close();

    // Gives the object back to the manager that made it (which frees it).
    void Release();
    void SetQueryHook(StatementHook hook) { m_hook = std::move(hook); }
    // The rows of the selects this object opens are read a slice at a time while the window
    // goes on (a search filling its grid): the server may then send them in batches as they
    // are read. The rows, and what other statements see, are the same either way.
    void SetStreamed(bool streamed) { m_streamed = streamed; }
    int FieldCount() const;
    bool Active() const { return m_active; }
    // Binary content of a blob field; raises when the field is not a blob.
    std::string BlobAsString(const std::string& fieldName);
    // The columns of the open result.
    const std::vector<ColumnInfo>& Columns() const;
    int FieldIndex(const std::string& name) const; // -1 when absent
    // Rows affected by the last statement that was executed without a result.
    std::int64_t RowsAffected() const { return m_rowsAffected; }

    const std::string& Name() const { return m_name; }
    TSimpleParams& Params() { return m_params; }
    TSimpleDatabase& Database() const { return *m_database; }
    // The statement text last run (after the hook).
    const std::string& SQL() const { return m_sql; }

    // Row access for the framework (fields and the in-memory copy).
    DriverStatement* Statement() const { return m_active ? m_stmt.get() : nullptr; }
    bool HasRow() const { return m_hasRow; }

protected:
    // Runs (or opens) the statement with the parameters already filled.
    TSimpleQuery* run(bool open);

private:
    friend class TSimpleManager;
    friend class TSimpleField;

    void prepare(const TranslatedSql& translated);
    void buildFieldIndex();

    TSimpleManager* m_manager = nullptr;
    TSimpleParams m_params;
    TSimpleDatabase* m_database;
    std::string m_name;
    StatementHook m_hook;

    // The driver statement and the text and connection it was prepared for.
    std::unique_ptr<DriverStatement> m_stmt;
    std::string m_preparedText;
    std::uint64_t m_preparedGeneration = 0;
    std::vector<std::string> m_positionNames;
    TSimpleParams m_statementParams; // filled from the value and key lists for each run
    std::string m_sql;
    bool m_active = false;
    bool m_hasRow = false;
    bool m_streamed = false;
    std::int64_t m_rowsFetched = 0;
    std::int64_t m_rowsAffected = 0;
    std::unordered_map<std::string, int> m_fieldIndex; // upper-case name -> column
};

} // namespace vendaria
