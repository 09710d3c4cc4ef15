#pragma once
// The Firebird driver: one attachment through the client library's ISC API (a
// "host/port:path" database reaches a server, a bare path opens the file through the
// embedded engine). Talks the connection character set (WIN1251) and converts text.

#include "data/driver/Driver.h"
#include "data/driver/FirebirdApi.h"

#include <vector>

namespace vendaria {

class FirebirdStatement;

// Parameters read (names case-insensitive): "Database", "User_Name", "Password",
// "ServerCharSet" (default WIN1251), "SQLDialect" (default 3), "WaitOnLocks" (default
// True), "ForcedWrites" ("False"/"True": switches synchronous writes of the database;
// absent: unchanged) and "VendorLib" (the client library file, default libfbclient.so.2).
class FirebirdConnection : public DriverConnection {
public:
    FirebirdConnection() = default;
    ~FirebirdConnection() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_db != 0; }
    bool alive(bool ping) override;
    DriverParams& params() override { return m_params; }

    void startTransaction(IsolationLevel level) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_transaction != 0; }

    std::unique_ptr<DriverStatement> prepare(std::string_view sql) override;

    // For the statements of this connection.
    const FirebirdApi& api() const { return *m_api; }
    isc_db_handle* databaseHandle() { return &m_db; }
    isc_tr_handle* transactionHandle() { return &m_transaction; }
    unsigned short sqlDialect() const { return m_sqlDialect; }
    // Starts a short read-committed transaction for a statement run outside a transaction.
    void startAutoTransaction(isc_tr_handle& handle);
    void detachStatement(FirebirdStatement* statement);

private:
    void requireOpen() const;
    void startTransaction(isc_tr_handle& handle, IsolationLevel level);
    void endTransaction(bool commit);
    // The embedded engine writes into the file it opened even after that file was deleted
    // or replaced: every transaction first checks that the same file (device and inode) is
    // still at its path, and refuses to start otherwise.
    void checkFile() const;
    bool sameFile() const;

    DriverParams m_params;
    const FirebirdApi* m_api = nullptr;
    isc_db_handle m_db = 0;
    isc_tr_handle m_transaction = 0;
    unsigned short m_sqlDialect = 3;
    bool m_waitOnLocks = true;
    std::string m_localFile; // the database file opened by the embedded engine, else empty
    unsigned long long m_fileDevice = 0;
    unsigned long long m_fileInode = 0;
    std::vector<FirebirdStatement*> m_statements; // live statements, told when the handles go
};

// Creates a database file (or a database on a server) with page size, default character
// set WIN1251 and SQL dialect 1; the parameters are those of a connection to it.
void createFirebirdDatabase(const DriverParams& params, int pageSize = 8192);
// Drops the database the parameters name (it must not be in use).
void dropFirebirdDatabase(const DriverParams& params);

} // namespace vendaria
