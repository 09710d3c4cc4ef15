#pragma once
// The PostgreSQL driver: one libpq connection with client encoding WIN1251 (text is
// converted), dates in ISO form, the configured schema first on the search path.

#include "data/driver/Driver.h"

#include <vector>

typedef struct pg_conn PGconn; // as the client library's header declares it

namespace vendaria {

struct PostgresApi;
class PostgresResult;
class PostgresStatement;

// Parameters read (names case-insensitive): "HostName", "DataBase", "SchemaName",
// "User_Name", "Password", "Server Port", "SSLMode" (lower-cased for libpq), and
// "VendorLib" (the client library file, default libpq.so.5).
class PostgresConnection : public DriverConnection {
public:
    PostgresConnection() = default;
    ~PostgresConnection() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_conn != nullptr; }
    bool alive(bool ping) override;
    DriverParams& params() override { return m_params; }

    void startTransaction(IsolationLevel level) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTransaction; }

    std::unique_ptr<DriverStatement> prepare(std::string_view sql) override;

    // For the statements of this connection.
    const PostgresApi& api() const { return *m_api; }
    PGconn* handle() const { return m_conn; }
    std::string nextStatementName();
    // A name quoted for statement text with the client library's escaping.
    std::string quoted(const std::string& name) const;
    // Runs a statement without parameters; throws on failure.
    PostgresResult exec(const std::string& sql);
    // Throws EDatabaseError for a failed result (or a missing one); marks a lost connection.
    void check(const PostgresResult& result) const;
    // A prepared statement that could not be freed at once (inside a failed transaction).
    void deallocateLater(std::string name) { m_pendingDeallocations.push_back(std::move(name)); }
    void detachStatement(PostgresStatement* statement);

    // A streamed statement outside a transaction reads through a cursor in a short
    // transaction of its own, which inTransaction() does not report. Nothing else may run
    // inside it: before any other command goes to the server, settleCursor() has that
    // statement read the rest of its rows into memory and end its transaction (sender: the
    // statement about to send, when it is the holder itself nothing happens).
    void holdImplicitTransaction(PostgresStatement* statement) { m_cursorHolder = statement; }
    void releaseImplicitTransaction(const PostgresStatement* statement) {
        if (m_cursorHolder == statement)
            m_cursorHolder = nullptr;
    }
    void settleCursor(const PostgresStatement* sender = nullptr) noexcept;

private:
    void requireOpen() const;
    void endTransaction(const char* command);
    void deallocatePending() noexcept;

    DriverParams m_params;
    const PostgresApi* m_api = nullptr;
    PGconn* m_conn = nullptr;
    bool m_inTransaction = false;
    unsigned m_statementCounter = 0;
    std::vector<PostgresStatement*> m_statements;
    std::vector<std::string> m_pendingDeallocations;
    PostgresStatement* m_cursorHolder = nullptr;
};

// Creates a database (encoding WIN1251, locale bg_BG.CP1251, from template0) on the server
// that serverParams reach; the name must be a plain identifier (letters, digits, "_").
void createPostgresDatabase(const DriverParams& serverParams, const std::string& name);
// Drops that database, ending the sessions still connected to it.
void dropPostgresDatabase(const DriverParams& serverParams, const std::string& name);

} // namespace vendaria
