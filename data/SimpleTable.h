#pragma once
// TSimpleTable: a table name from which select, insert, update, delete and count
// statements are generated. Value parameters are the columns written (or the conditions of
// a select); key parameters, once requested, switch writes to updates and form their
// where clause.

#include "data/SimpleQuery.h"

namespace vendaria {

class TSimpleTable : public TSimpleQuery {
public:
    TSimpleTable(TSimpleDatabase* database, std::string tableName);

    void Clear() override;
    virtual std::string WriteStatement();
    virtual std::string GetOrderBy() const { return m_orderBy; }
    virtual void SetOrderBy(const std::string& order) { m_orderBy = order; }
    virtual void Delete();
    virtual void DropTable();
    virtual void Post();
    virtual TSimpleQuery* Open();
    virtual std::int64_t RecordCount();

    // The value parameter (key=false) or key parameter (key=true) of that name, created when
    // missing; requesting a key parameter switches the table to update mode.
    TSimpleParam& TableParam(const std::string& name, bool key = false);

    const std::string& TableName() const { return m_tableName; }
    void SetTableName(const std::string& name) { m_tableName = name; }
    TSimpleParams& KeyParams() { return m_keys; }
    bool UpdateMode() const { return m_updateMode; }

    // The statements as they would be generated now (for tests and the debug window).
    std::string SelectStatement();
    std::string DeleteStatement();
    std::string CountStatement() const;

private:
    std::string whereText() const;

    std::string m_tableName;
    TSimpleParams m_keys;
    bool m_updateMode = false;
    std::string m_orderBy;
};

} // namespace vendaria
