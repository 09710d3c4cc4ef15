#pragma once
// A prepared PostgreSQL statement (server-side, named): parameters converted to the types
// the server infers for them, results read in text form from the whole result set. A
// streamed select reads through a server-side cursor instead, a batch of rows at a time,
// each batch read exactly like a whole result.

#include "data/driver/PostgresApi.h"
#include "data/driver/PostgresConnection.h"

#include <optional>
#include <string>
#include <vector>

namespace vendaria {

class PostgresStatement : public DriverStatement {
public:
    PostgresStatement(PostgresConnection& connection, std::string_view sql);
    ~PostgresStatement() override;

    std::size_t parameterCount() const override { return m_params.size(); }
    void bind(std::size_t index, const Value& value) override;
    void clearBindings() override;

    void setStreamed(bool streamed) override { m_streamed = streamed; }
    void execute() override;
    bool hasResult() const override { return m_hasResult; }
    const std::vector<ColumnInfo>& columns() const override { return m_columnInfo; }
    bool fetch() override;
    bool isNull(std::size_t col) const override;
    std::int64_t getInt(std::size_t col) const override;
    double getFloat(std::size_t col) const override;
    std::string_view getText(std::size_t col) override;
    Value value(std::size_t col) override;
    std::int64_t rowsAffected() const override { return m_rowsAffected; }
    void closeCursor() override;

    // From the connection: its transaction ended (rows read in it are gone, as on the
    // other servers), or the connection is about to close.
    void transactionEnding();
    void connectionClosing();
    // From the connection, when this statement's cursor holds its implicit transaction and
    // another command is about to be sent: the remaining rows are read into memory (a
    // failure is raised by the fetch() that reaches it) and the transaction ends.
    void readRestIntoMemory() noexcept;

private:
    struct Param {
        Oid type = 0;
        bool bound = false;
        bool null = true;
        bool binary = false;
        std::string bytes;
    };
    struct Column {
        Oid type = 0;
        std::string text; // getText() result when it is not a view of the result
    };

    PostgresConnection& connection() const;
    void openCursor(PostgresConnection& conn);
    void readBatch(int rows);
    bool nextBatch();
    void endCursor() noexcept;                   // CLOSE, or COMMIT of the implicit transaction
    void abandonCursor() noexcept;               // after a failure: ROLLBACK of the implicit transaction
    std::string_view raw(std::size_t col) const; // the current row's cell in text form
    void checkColumn(std::size_t col) const;
    DateTime dateTimeOf(std::size_t col) const;
    [[noreturn]] void conversionError(std::size_t col, const char* target) const;

    PostgresConnection* m_connection;
    std::string m_name;
    std::string m_text;       // the statement in the server's encoding, for DECLARE
    bool m_query = false;     // a select that a cursor can run
    std::vector<Oid> m_types; // of the parameters, as the server described them
    std::vector<Param> m_params;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
    std::vector<Column> m_columns;
    std::vector<ColumnInfo> m_columnInfo;
    PostgresResult m_result;
    int m_rows = 0;
    int m_row = -1;
    bool m_hasResult = false;
    bool m_inTransaction = false; // the current result was read inside the connection's transaction
    std::int64_t m_rowsAffected = 0;

    bool m_streamed = false;
    std::string m_cursor;                    // quoted name of the open cursor; empty when none
    bool m_ownTransaction = false;           // the cursor runs in an implicit transaction of its own
    PostgresResult m_rest;                   // rows read ahead into memory, after the current batch
    std::optional<EDatabaseError> m_failure; // of reading ahead, raised once the rows before it are read
};

} // namespace vendaria
