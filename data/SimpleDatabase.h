#pragma once
// TSimpleDatabase: the framework's handle on one database server. Builds the driver
// parameters for its dialect (1 Firebird, 2 PostgreSQL, 3 Oracle), opens and test-opens the
// connection, rebuilds the driver connection after database errors, sets server session
// variables and nests transactions by counting (one server transaction at a time).

#include "data/driver/Driver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleTransactionScope;

enum Dialect : std::uint8_t { dtUnknown = 0, dtFirebird = 1, dtPostgre = 2, dtOracle = 3 };

// Commit result codes.
enum CommitResult : int {
    crCommitted = 0,     // committed, or one nesting level closed
    crNotConnected = 1,  // the connection is not open
    crNoTransaction = 2, // no server transaction is active
    crRolledBack = 3,    // an inner level asked for a rollback: the whole transaction was rolled back
};

// "Firebird" -> 1; "Postgre" or "Postgres" -> 2; "Oracle" -> 3; else 0 (case-insensitive).
int DialectFromName(const std::string& name);

class TSimpleDatabase {
public:
    explicit TSimpleDatabase(int dialect);
    explicit TSimpleDatabase(const std::string& dialectName);
    virtual ~TSimpleDatabase();
    TSimpleDatabase(const TSimpleDatabase&) = delete;
    TSimpleDatabase& operator=(const TSimpleDatabase&) = delete;

    // Copies the other's settings and driver parameters, opens the connection, applies the
    // program-wide debug flag.
    virtual void AssignFrom(const TSimpleDatabase& other);
    // Optionally closes the connection, then writes the driver parameters.
    virtual void ApplyParams(bool closeFirst = true);

    // The driver connection. Outside a transaction a connection marked for rebuild is
    // replaced first; inside one the current connection is returned unchanged.
    DriverConnection& GetConnection();
    // The current driver connection without any rebuild.
    DriverConnection& Connection() const { return *m_connection; }
    // Increases every time the driver connection is replaced; query objects compare it to
    // notice that the connection they prepared on is gone.
    std::uint64_t ConnectionGeneration() const { return m_generation; }
    // Opens the connection when it is closed and applies the session variables.
    void EnsureOpen();
    void RebuildConnection();
    void MarkForRebuild() { m_rebuildPending = true; }
    bool RebuildPending() const { return m_rebuildPending; }
    // Before each use outside a transaction the connection checks itself: what this side
    // knows at once (the server closed it) every time, a round trip to the server after it
    // was idle for the idle interval (30 seconds unless set). A connection found dead is
    // rebuilt and reopened, so the first operation after a server restart runs on a fresh
    // connection. This holds for every TSimpleDatabase, second connections included.
    static void SetIdleCheckInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds IdleCheckInterval();

    // Opens the connection (test: open and close again). Never raises: false and LastError.
    bool Connect(bool test = false);
    void Close();
    bool Connected() const;

    void StartTransaction(IsolationLevel level = IsolationLevel::ReadCommitted);
    int Commit();
    void Rollback();
    bool InTransaction() const;
    int TransactionDepth() const { return m_depth; }
    std::unique_ptr<TSimpleTransactionScope> BeginScope(IsolationLevel level = IsolationLevel::ReadCommitted);
    // Savepoints inside the open server transaction: work that may fail on its own (the
    // action log) is undone alone, without touching the caller's work. The name must be a
    // plain identifier.
    // In-memory work to undo when the open server transaction rolls back (a value a code
    // list added must not stay when its insert is undone). Outside a transaction nothing is
    // kept. Run on rollback (also the rollback of commit code 3), dropped on commit.
    void OnRollback(std::function<void()> undo);
    // Work that must follow the commit of the open server transaction (reading back what was
    // saved, refreshing what the user sees): it runs after the outermost commit, never
    // before; a failure there cannot undo the save and is kept for the unit of work to report
    // as "saved, but ...". Dropped when the transaction rolls back. Outside a transaction it
    // runs at once (and throws as usual).
    void AfterCommit(std::function<void()> work);
    // The failures of after-commit work since the last call (their messages).
    std::vector<std::string> TakeAfterCommitFailures();

    void Savepoint(const std::string& name);
    void RollbackToSavepoint(const std::string& name);
    void ReleaseSavepoint(const std::string& name);

    // Session variables are set on the server after every connect. Values are bound as
    // statement parameters, never spliced into the statement text.
    void SetSessionVariable(const std::string& name, const std::string& value);
    void ApplySessionVariables();
    void AddSessionVariable(const std::string& name,
                            const std::string& value); // stored and applied when open

    void SetDatabase(const std::string& v);
    void SetUserName(const std::string& v);
    void SetPassword(const std::string& v);
    void SetHostName(const std::string& v);
    void SetPort(int v);
    void SetSchemaName(const std::string& v);

    int Dialect() const { return m_dialect; }
    const std::string& LastError() const { return m_lastError; }
    const std::string& Database() const { return m_database; }
    const std::string& UserName() const { return m_userName; }
    const std::string& Password() const { return m_password; }
    const std::string& HostName() const { return m_hostName; }
    int Port() const { return m_port; }
    const std::string& SchemaName() const { return m_schemaName; }
    const std::string& ServerCharSet() const { return m_charSet; }
    int SQLDialect() const { return m_sqlDialect; }
    const std::vector<std::pair<std::string, std::string>>& SessionVariables() const { return m_sessionVars; }
    // The driver parameters as they stand (for display and tests; holds the password).
    const DriverParams& Params() const { return m_connection->params(); }

    // Program-wide SQL debug mode, shared by every database object.
    static void SetDebug(bool on);
    static bool Debug();
    // Called whenever debug mode changes (the user interface shows or hides its tray icon).
    static void SetDebugListener(std::function<void(bool)> listener);

    // Replaces how driver connections are made (tests use it to count or fail connections).
    using ConnectionFactory = std::function<std::unique_ptr<DriverConnection>(int dialect)>;
    static void SetConnectionFactory(ConnectionFactory factory);

private:
    void CreateConnection();
    void savepointCommand(const std::string& command, const std::string& name);
    void checkBeforeUse();
    [[noreturn]] void failInTransaction(const EDatabaseError& error);
    void writeDriverNames(DriverParams& p) const;
    std::string firebirdDatabaseString(bool alwaysWithHost) const;

    std::vector<std::pair<std::string, std::string>> m_sessionVars;
    std::unique_ptr<DriverConnection> m_connection;
    int m_dialect = 0;
    std::string m_charSet;
    std::string m_database;
    std::string m_userName;
    std::string m_password;
    int m_port = 0;
    std::string m_hostName;
    std::string m_schemaName;
    std::string m_lastError;
    int m_sqlDialect = 1;
    IsolationLevel m_isolation = IsolationLevel::ReadCommitted;
    int m_depth = 0;
    bool m_rollbackPending = false;
    bool m_rebuildPending = false;
    std::uint64_t m_generation = 0;
    std::vector<std::function<void()>> m_undo;
    std::vector<std::function<void()>> m_afterCommit;
    std::vector<std::string> m_afterCommitFailures;
    std::chrono::steady_clock::time_point m_lastUse{};
    void runUndo();
    void runAfterCommit();

    friend class TSimpleQuery;
};

// A unit of work: starts a transaction; Commit() commits it; destroying a scope that was not
// committed rolls back.
class TSimpleTransactionScope {
public:
    TSimpleTransactionScope(TSimpleDatabase& db, IsolationLevel level = IsolationLevel::ReadCommitted);
    ~TSimpleTransactionScope();
    TSimpleTransactionScope(const TSimpleTransactionScope&) = delete;
    TSimpleTransactionScope& operator=(const TSimpleTransactionScope&) = delete;

    int Commit();
    bool Committed() const { return m_committed; }

private:
    TSimpleDatabase& m_db;
    bool m_committed = false;
};

// What a unit of work ended with once it did not throw: saved, with the failures of the work
// that ran after the commit (empty when everything went through).
struct TSaveOutcome {
    // False when the unit joined a caller's transaction: the caller's commit decides.
    bool committed = false;
    std::vector<std::string> afterCommitFailures;

    bool Clean() const { return afterCommitFailures.empty(); }
    // "Записът е направен, но ..." with the failures; empty when clean.
    std::string Message() const;
};

// The text that reports a save that went through while what followed it failed.
std::string SavedButText(const std::vector<std::string>& failures);

// Runs work as one unit: a transaction that joins the caller's, committed at the end; on any
// exception rolled back and the exception passed on. An inner rollback that undid the whole
// transaction is a failure (ESimpleInvalidOperation), never reported as saved; so is a
// connection lost anywhere in the unit, with a message saying nothing was saved. afterCommit
// (and whatever the work gave to AfterCommit) runs only once the outermost transaction has
// committed; nothing it does can make the save look failed: its failures come back in the
// outcome ("saved, but ...").
TSaveOutcome RunInTransaction(TSimpleDatabase& db, const std::function<void()>& work,
                              const std::function<void()>& afterCommit = {});

} // namespace vendaria
