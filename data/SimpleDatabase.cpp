#include "data/SimpleDatabase.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleParam.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

namespace vendaria {

namespace {

// This flag and the interval below are shared by all TSimpleDatabase objects, and being atomic
// they are read without the mutex.
std::atomic<bool> g_debug{false};
std::atomic<long long> g_idleCheckMs{30000};

// RunInTransaction recognises an error already reported by this text at its start, so a message
// built on it must begin with it.
const char* const kLostInTransaction =
    "Връзката с базата данни прекъсна по време на записа. Нищо не е записано; опитайте отново.";

// Statics inside functions are created at first use, so a hook can be set even while other files'
// globals are being initialised.
std::mutex& hooksMutex() {
    static std::mutex m;
    return m;
}
std::function<void(bool)>& debugListener() {
    static std::function<void(bool)> listener;
    return listener;
}
TSimpleDatabase::ConnectionFactory& connectionFactory() {
    static TSimpleDatabase::ConnectionFactory factory;
    return factory;
}

// Only a to z change, whatever the locale; bytes of other alphabets pass through untouched.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

const char* const kBadDialect = "Грешен тип за база данни!!!";

} // namespace

// An unknown name gives dtUnknown and no exception, so the caller has to check the result.
int DialectFromName(const std::string& name) {
    std::string n = upperAscii(name);
    if (n == "FIREBIRD")
        return dtFirebird;
    if (n == "POSTGRE" || n == "POSTGRES")
        return dtPostgre;
    if (n == "ORACLE")
        return dtOracle;
    return dtUnknown;
}

namespace {
// The by-name constructor accepts exactly the three names of the dialect table.
int dialectFromConstructorName(const std::string& name) {
    std::string n = upperAscii(name);
    if (n == "FIREBIRD")
        return dtFirebird;
    if (n == "ORACLE")
        return dtOracle;
    if (n == "POSTGRE")
        return dtPostgre;
    return dtUnknown;
}
} // namespace

// A name that is not accepted becomes dtUnknown, and the constructor below throws for it.
TSimpleDatabase::TSimpleDatabase(const std::string& dialectName)
    : TSimpleDatabase(dialectFromConstructorName(dialectName)) {}

// The defaults of the dialect have to be set before CreateConnection, which copies them into the
// driver's parameters. The connection is created here but not opened.
TSimpleDatabase::TSimpleDatabase(int dialect) : m_dialect(dialect) {
    switch (dialect) {
    case dtFirebird:
        m_charSet = "win1251";
        m_port = 3050;
        break;
    case dtPostgre:
        m_port = 5432;
        m_schemaName = "public";
        break;
    case dtOracle:
        m_port = 0;
        break;
    default:
        throw ESimpleDatabase(kBadDialect);
    }
    CreateConnection();
}

TSimpleDatabase::~TSimpleDatabase() {
    if (m_connection) {
        try {
            // An open transaction is rolled back explicitly, so its fate is not left to what the
            // driver does on closing.
            if (m_connection->inTransaction())
                m_connection->rollback();
            m_connection->close();
        } catch (...) {
            // closing a broken connection must not throw out of a destructor
        }
    }
}

// With host srv, port 3050 and database x.fdb the result is "srv/3050:x.fdb". With an empty host
// and no demand for one it is just "x.fdb".
std::string TSimpleDatabase::firebirdDatabaseString(bool alwaysWithHost) const {
    if (alwaysWithHost || !m_hostName.empty())
        return m_hostName + "/" + std::to_string(m_port) + ":" + m_database;
    return m_database;
}

void TSimpleDatabase::writeDriverNames(DriverParams& p) const {
    switch (m_dialect) {
    case dtFirebird:
        p.set("DriverName", "Firebird");
        p.set("GetDriverFunc", "getSQLDriverFirebird");
        p.set("VendorLib", "libfbclient.so.2");
        break;
    case dtPostgre:
        p.set("DriverName", "DevartPostgreSQL");
        p.set("GetDriverFunc", "getSQLDriverPostgreSQL");
        p.set("VendorLib", "libpq.so.5");
        break;
    case dtOracle:
        p.set("DriverName", "Oracle");
        p.set("GetDriverFunc", "getSQLDriverORACLE");
        p.set("VendorLib", "libclntsh.so");
        break;
    }
}

void TSimpleDatabase::CreateConnection() {
    auto& factory = connectionFactory();
    m_connection = factory ? factory(m_dialect) : createDriverConnection(m_dialect);
    // A new generation tells the query objects that statements they prepared earlier belong to a
    // connection that is gone.
    ++m_generation;
    DriverParams& p = m_connection->params();
    // A driver may come with its own SSL mode (its configured default); it survives.
    const std::string* presetSsl = p.find("SSLMode");
    // The mode is copied because clear() below destroys the string that presetSsl points to.
    std::string sslMode = presetSsl ? *presetSsl : std::string();
    p.clear();
    if (!sslMode.empty())
        p.set("SSLMode", sslMode);
    writeDriverNames(p);
    switch (m_dialect) {
    case dtFirebird:
        p.set("Database", firebirdDatabaseString(true));
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        p.set("ServerCharSet", m_charSet);
        p.set("SQLDialect", "3"); // always replaced by ApplyParams before a connection opens
        p.set("WaitOnLocks", "True");
        break;
    case dtPostgre:
        p.set("HostName", m_hostName);
        p.set("DataBase", m_database);
        p.set("SchemaName", m_schemaName);
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        p.set("Server Port", std::to_string(m_port));
        p.set("UseUnicode", "False");
        // PREFER is only the fallback when the driver brought no mode of its own.
        if (!p.has("SSLMode"))
            p.set("SSLMode", "PREFER");
        break;
    case dtOracle:
        p.set("DataBase", m_database);
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        break;
    }
}

// Overwrites the parameters that come from the members and leaves the others, such as SSLMode, as
// they are. The setters call it with true, so changing a setting closes an open connection, and
// the new value applies from the next opening.
void TSimpleDatabase::ApplyParams(bool closeFirst) {
    if (closeFirst && m_connection->isOpen())
        m_connection->close();
    DriverParams& p = m_connection->params();
    switch (m_dialect) {
    case dtFirebird:
        p.set("Database", firebirdDatabaseString(false));
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        p.set("ServerCharSet", m_charSet);
        p.set("SQLDialect", std::to_string(m_sqlDialect));
        break;
    case dtPostgre:
        p.set("HostName", m_hostName);
        p.set("DataBase", m_database);
        p.set("SchemaName", m_schemaName);
        p.set("DriverName", "DevartPostgreSQL");
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        p.set("Server Port", std::to_string(m_port));
        p.set("ServerCharSet", m_charSet);
        break;
    case dtOracle:
        p.set("DataBase", m_database);
        p.set("User_Name", m_userName);
        p.set("Password", m_password);
        break;
    }
}

// Replacing the connection would lose a running transaction, so a call inside one is refused
// before anything changes.
void TSimpleDatabase::AssignFrom(const TSimpleDatabase& other) {
    if (m_depth > 0)
        throw ESimpleInvalidOperation("AssignFrom: the connection is inside a transaction");
    m_sessionVars = other.m_sessionVars;
    m_dialect = other.m_dialect;
    m_charSet = other.m_charSet;
    m_database = other.m_database;
    m_userName = other.m_userName;
    m_password = other.m_password;
    m_port = other.m_port;
    m_hostName = other.m_hostName;
    m_schemaName = other.m_schemaName;
    m_sqlDialect = other.m_sqlDialect;
    if (m_connection->isOpen())
        m_connection->close();
    CreateConnection();
    DriverParams& mine = m_connection->params();
    // The other connection's parameters replace the fresh ones completely, so driver settings that
    // have no member here are carried over too.
    mine.clear();
    for (const auto& [name, value] : other.m_connection->params().items())
        mine.set(name, value);
    EnsureOpen();
    // The flag keeps its value; the call serves to notify the listener again.
    SetDebug(Debug());
}

// Inside a transaction the connection is handed out unchecked, because swapping it would drop the
// transaction. Outside one it may be a new object that is not open yet, so the caller must not
// keep the reference from an earlier call.
DriverConnection& TSimpleDatabase::GetConnection() {
    if (m_depth == 0) {
        checkBeforeUse();
        RebuildConnection();
    }
    return *m_connection;
}

void TSimpleDatabase::SetIdleCheckInterval(std::chrono::milliseconds interval) {
    g_idleCheckMs = interval.count();
}

std::chrono::milliseconds TSimpleDatabase::IdleCheckInterval() {
    return std::chrono::milliseconds(g_idleCheckMs.load());
}

// The driver is told whether the connection has rested for at least the interval: with the default
// of 30000 ms, a pause of 31 seconds passes true and one of 5 seconds false. A dead connection is
// only marked here; RebuildConnection replaces it.
void TSimpleDatabase::checkBeforeUse() {
    const auto now = std::chrono::steady_clock::now();
    if (!m_rebuildPending && m_connection->isOpen()) {
        const bool idle = now - m_lastUse >= IdleCheckInterval();
        if (!m_connection->alive(idle))
            MarkForRebuild();
    }
    m_lastUse = now;
}

// The new error always counts as a lost connection and keeps the SQL state and code of the
// original.
void TSimpleDatabase::failInTransaction(const EDatabaseError& error) {
    MarkForRebuild();
    throw EDatabaseError(std::string(kLostInTransaction) + "\n" + error.what(), true, error.sqlState(),
                         error.code());
}

void TSimpleDatabase::EnsureOpen() {
    if (m_connection->isOpen())
        return;
    m_connection->open();
    // Closing freed every statement prepared on the connection: to the query objects the
    // reopened one is a new connection (they prepare again).
    ++m_generation;
    m_lastUse = std::chrono::steady_clock::now(); // just opened: no round trip needed to trust it
    // The variables live in the server's session, so a newly opened one starts without them.
    ApplySessionVariables();
}

void TSimpleDatabase::RebuildConnection() {
    if (!m_rebuildPending)
        return;
    try {
        m_connection->close();
    } catch (...) {
        // the old connection is being thrown away; a failure closing it changes nothing
    }
    m_connection.reset();
    CreateConnection();
    ApplyParams(true);
    m_rebuildPending = false;
}

// A test closes the connection, opens it with the current settings and closes it again, so it ends
// closed even if it was open before. Failures are returned as false with the text in m_lastError.
bool TSimpleDatabase::Connect(bool test) {
    try {
        if (!test && m_connection->isOpen())
            return true;
        if (test)
            m_connection->close();
        ApplyParams(true);
        EnsureOpen();
        if (test)
            m_connection->close();
        m_lastError.clear();
        return true;
    } catch (const std::exception& e) {
        m_lastError = e.what();
        return false;
    }
}

void TSimpleDatabase::Close() {
    if (m_connection->inTransaction())
        m_connection->rollback();
    // The counter drops to 0 from any depth. A scope still alive then gets crNotConnected from its
    // Commit and turns that into an error.
    m_depth = 0;
    m_rollbackPending = false;
    m_connection->close();
}

bool TSimpleDatabase::Connected() const {
    return m_connection->isOpen();
}

void TSimpleDatabase::StartTransaction(IsolationLevel level) {
    if (m_depth > 0) {
        // An inner level runs in the outermost transaction, so its own isolation level is ignored.
        ++m_depth;
        return;
    }
    checkBeforeUse();
    RebuildConnection();
    try {
        EnsureOpen();
    } catch (const EDatabaseError&) {
        MarkForRebuild();
        throw;
    }
    m_isolation = level;
    try {
        m_connection->startTransaction(level);
    } catch (const EDatabaseError& e) {
        MarkForRebuild();
        // Only a lost connection is retried, and only once; any other error goes to the caller.
        if (!e.connectionLost())
            throw;
        // Lost between the check and the start: nothing had begun, so a new connection
        // takes over once.
        RebuildConnection();
        EnsureOpen();
        m_connection->startTransaction(level);
    }
    // The counter rises only after the server has begun, so an exception above leaves it at 0 and
    // the caller has nothing to roll back.
    m_depth = 1;
    m_rollbackPending = false;
}

int TSimpleDatabase::Commit() {
    if (!m_connection->isOpen())
        return crNotConnected;
    if (!m_connection->inTransaction())
        return crNoTransaction;
    // After two starts, the first Commit lowers the counter from 2 to 1 and returns crCommitted
    // although nothing is stored yet; the second one reaches the server.
    if (m_depth >= 2) {
        --m_depth;
        return crCommitted;
    }
    // The counter is cleared before the server is called, so a throwing commit or rollback cannot
    // leave it standing.
    m_depth = 0;
    // An inner level asked for a rollback, so the whole transaction is undone and the caller
    // learns it from the code.
    if (m_rollbackPending) {
        m_rollbackPending = false;
        m_connection->rollback();
        runUndo();
        return crRolledBack;
    }
    try {
        m_connection->commit();
        m_undo.clear();
    } catch (const EDatabaseError& e) {
        // Undoing also discards the queued after-commit steps, since there is no commit for them
        // to follow.
        runUndo();
        // A failed commit leaves nothing open: roll back what the server still holds.
        MarkForRebuild();
        try {
            if (m_connection->inTransaction())
                m_connection->rollback();
        } catch (...) {
            // the connection is being rebuilt anyway
        }
        if (e.connectionLost())
            failInTransaction(e);
        throw;
    }
    m_lastUse = std::chrono::steady_clock::now();
    // The depth is already 0 here, so a step may start a transaction of its own.
    runAfterCommit();
    return crCommitted;
}

void TSimpleDatabase::Rollback() {
    if (!m_connection->isOpen() || !m_connection->inTransaction()) {
        // The server transaction is gone (closed or lost connection): do not leave the
        // counter standing, or the connection could never be rebuilt.
        m_depth = 0;
        m_rollbackPending = false;
        runUndo();
        return;
    }
    if (m_depth < 2) {
        m_depth = 0;
        m_rollbackPending = false;
        // The undo steps run before the server call, so they are carried out even if the rollback
        // throws.
        runUndo();
        try {
            m_connection->rollback();
        } catch (const EDatabaseError& e) {
            MarkForRebuild();
            if (e.connectionLost())
                return; // the server dropped the transaction with the connection
            throw;
        }
        return;
    }
    // An inner level cannot undo its part alone. Its changes stay visible inside the transaction
    // until the outermost level ends it, and the flag makes that end a rollback.
    --m_depth;
    m_rollbackPending = true;
}

bool TSimpleDatabase::InTransaction() const {
    return m_depth > 0 && m_connection->inTransaction();
}

std::unique_ptr<TSimpleTransactionScope> TSimpleDatabase::BeginScope(IsolationLevel level) {
    return std::make_unique<TSimpleTransactionScope>(*this, level);
}

void TSimpleDatabase::savepointCommand(const std::string& command, const std::string& name) {
    // A savepoint name cannot be bound as a parameter and is joined to the command text, so only
    // ASCII letters, digits and underscores are let through.
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain)
        throw ESimpleInvalidOperation("Невалидно име на точка на връщане: " + name);
    if (!InTransaction())
        throw ESimpleInvalidOperation(command + ": няма активна транзакция.");
    auto stmt = m_connection->prepare(command + " " + name);
    stmt->execute();
}

// Outside a transaction there is nothing to roll back, and the step is dropped.
void TSimpleDatabase::OnRollback(std::function<void()> undo) {
    if (m_depth > 0 && undo)
        m_undo.push_back(std::move(undo));
}

// Outside a transaction the work runs at once and its exceptions reach the caller. Queued work
// runs after the commit, and its failures are collected instead.
void TSimpleDatabase::AfterCommit(std::function<void()> work) {
    if (!work)
        return;
    if (m_depth > 0)
        m_afterCommit.push_back(std::move(work));
    else
        work();
}

void TSimpleDatabase::runAfterCommit() {
    std::vector<std::function<void()>> work;
    // The list is emptied first, so a step that runs a transaction can queue new work without
    // disturbing this loop.
    work.swap(m_afterCommit);
    for (const auto& step : work) {
        try {
            // The data is already committed, so a failing step is recorded and the remaining ones
            // still run.
            step();
        } catch (const std::exception& e) {
            m_afterCommitFailures.emplace_back(e.what());
        } catch (...) {
            m_afterCommitFailures.emplace_back("неизвестна грешка");
        }
    }
}

// Handing the failures over empties the list, so each one is reported once.
std::vector<std::string> TSimpleDatabase::TakeAfterCommitFailures() {
    std::vector<std::string> failures;
    failures.swap(m_afterCommitFailures);
    return failures;
}

void TSimpleDatabase::runUndo() {
    m_afterCommit.clear(); // the transaction they were to follow did not commit
    std::vector<std::function<void()>> undo;
    undo.swap(m_undo);
    // The last change is undone first. If a value went from 1 to 2 and then to 3, the steps
    // restore 2 and then 1.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // undoing memory must not hide the rollback itself
        }
    }
}

void TSimpleDatabase::Savepoint(const std::string& name) {
    savepointCommand("SAVEPOINT", name);
}
void TSimpleDatabase::RollbackToSavepoint(const std::string& name) {
    savepointCommand("ROLLBACK TO SAVEPOINT", name);
}
void TSimpleDatabase::ReleaseSavepoint(const std::string& name) {
    savepointCommand("RELEASE SAVEPOINT", name);
}

// The value is remembered even while the connection is closed, and EnsureOpen sends it later. A
// known name gets the new value instead of a second entry.
void TSimpleDatabase::AddSessionVariable(const std::string& name, const std::string& value) {
    bool found = false;
    for (auto& [n, v] : m_sessionVars)
        if (SameName(n, name)) {
            v = value;
            found = true;
        }
    if (!found)
        m_sessionVars.emplace_back(name, value);
    if (m_connection->isOpen())
        SetSessionVariable(name, value);
}

void TSimpleDatabase::SetSessionVariable(const std::string& name, const std::string& value) {
    if (!m_connection->isOpen())
        throw ESimpleDatabase("Грешка при запис на сесина променлива\r\nНяма връзка с базата данни");
    // Each dialect has its own placeholder style, but the name is the first parameter and the
    // value the second in all three, so the binding below is shared.
    const char* sql = nullptr;
    switch (m_dialect) {
    case dtFirebird:
        sql = "select rdb$set_context('USER_SESSION', ?, ?) from rdb$database";
        break;
    case dtPostgre:
        sql = "select sv.set($1, $2)";
        break;
    case dtOracle:
        sql = "begin \r\nDBMS_SESSION.SET_CONTEXT('CLIENTCONTEXT', :1, :2); \r\nend; ";
        break;
    default:
        throw ESimpleDatabase("Грешка при запис на сесина променлива\r\nГрешен тип база данни!!!");
    }
    try {
        auto stmt = m_connection->prepare(sql);
        stmt->bind(0, Value(name));
        stmt->bind(1, Value(value));
        stmt->execute();
        // A select computes its columns when a row is fetched, not before.
        if (stmt->hasResult()) {
            stmt->fetch();
            stmt->closeCursor();
        }
    } catch (const EDatabaseError&) {
        // Marking makes the next use outside a transaction start a new session, in which all the
        // variables are set again.
        MarkForRebuild();
        throw;
    }
}

void TSimpleDatabase::ApplySessionVariables() {
    for (const auto& [name, value] : m_sessionVars)
        SetSessionVariable(name, value);
}

void TSimpleDatabase::SetDatabase(const std::string& v) {
    m_database = v;
    ApplyParams(true);
}
void TSimpleDatabase::SetUserName(const std::string& v) {
    m_userName = v;
    ApplyParams(true);
}
void TSimpleDatabase::SetPassword(const std::string& v) {
    m_password = v;
    ApplyParams(true);
}
void TSimpleDatabase::SetHostName(const std::string& v) {
    m_hostName = v;
    ApplyParams(true);
}
void TSimpleDatabase::SetPort(int v) {
    m_port = v;
    ApplyParams(true);
}
void TSimpleDatabase::SetSchemaName(const std::string& v) {
    m_schemaName = v;
    ApplyParams(true);
}

void TSimpleDatabase::SetDebug(bool on) {
    g_debug = on;
    std::function<void(bool)> listener;
    {
        // The listener is copied under the lock and called outside it, so it may itself set
        // another listener without a deadlock.
        std::lock_guard lock(hooksMutex());
        listener = debugListener();
    }
    if (listener)
        listener(on);
}

bool TSimpleDatabase::Debug() {
    return g_debug;
}

void TSimpleDatabase::SetDebugListener(std::function<void(bool)> listener) {
    std::lock_guard lock(hooksMutex());
    debugListener() = std::move(listener);
}

// A new factory applies to connections created from now on; existing ones stay until they are
// rebuilt.
void TSimpleDatabase::SetConnectionFactory(ConnectionFactory factory) {
    std::lock_guard lock(hooksMutex());
    connectionFactory() = std::move(factory);
}

// --- TSimpleTransactionScope ---

TSimpleTransactionScope::TSimpleTransactionScope(TSimpleDatabase& db, IsolationLevel level) : m_db(db) {
    // If this throws, the object was never constructed and its destructor does not run, so no
    // unmatched Rollback follows.
    m_db.StartTransaction(level);
}

TSimpleTransactionScope::~TSimpleTransactionScope() {
    if (!m_committed) {
        try {
            m_db.Rollback();
        } catch (...) {
            // a destructor must not throw; the connection is marked for rebuild
        }
    }
}

int TSimpleTransactionScope::Commit() {
    // A second Commit would lower the counter once more and could end the transaction of an
    // enclosing level.
    if (m_committed)
        throw ESimpleInvalidOperation("TSimpleTransactionScope.Commit -> Transaction was already commited.");
    int code = m_db.Commit();
    // This is set before the code is examined, so the exceptions below do not make the destructor
    // roll back again. If Commit itself throws, it stays false and the destructor calls Rollback.
    m_committed = true;
    if (code == crRolledBack)
        throw ESimpleInvalidOperation(
            "TSimpleTransactionScope.Commit -> Transaction was rollbacked but commit was intended.");
    // The scope started a transaction: one that is gone by now (the connection was closed or
    // lost under it) committed nothing, and must not pass for a save.
    if (code == crNotConnected || code == crNoTransaction) {
        // Commit returned early and left the counter and the undo steps untouched; Rollback clears
        // the one and runs the other.
        m_db.Rollback();
        throw EDatabaseError(kLostInTransaction, true);
    }
    return code;
}

std::string SavedButText(const std::vector<std::string>& failures) {
    if (failures.empty())
        return {};
    std::string text = "Записът е направен, но след това възникна грешка:";
    for (const std::string& failure : failures)
        text += "\n" + failure;
    return text;
}

std::string TSaveOutcome::Message() const {
    return SavedButText(afterCommitFailures);
}

// A call made inside another transaction joins it, and only the outermost one gathers the failures
// and translates a lost connection.
TSaveOutcome RunInTransaction(TSimpleDatabase& db, const std::function<void()>& work,
                              const std::function<void()>& afterCommit) {
    const bool outermost = db.TransactionDepth() == 0;
    if (outermost)
        db.TakeAfterCommitFailures(); // left by a commit outside any unit of work
    try {
        TSimpleTransactionScope scope(db);
        work();
        // This is queued after any steps that work registered itself, so it runs last, and an
        // exception from it ends up in the outcome.
        if (afterCommit)
            db.AfterCommit(afterCommit);
        scope.Commit();
    } catch (const EDatabaseError& e) {
        // A connection lost anywhere in the unit (also a second connection it used) rolled
        // the whole unit back: say so, once.
        if (!outermost || !e.connectionLost() || std::string_view(e.what()).starts_with(kLostInTransaction))
            throw;
        throw EDatabaseError(std::string(kLostInTransaction) + "\n" + e.what(), true, e.sqlState(), e.code());
    }
    TSaveOutcome outcome;
    // An inner unit reports false, since its changes are final only when the outermost level
    // commits.
    outcome.committed = outermost;
    if (outermost)
        outcome.afterCommitFailures = db.TakeAfterCommitFailures();
    return outcome;
}

} // namespace vendaria
