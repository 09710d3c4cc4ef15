/*
 * Opens and closes one attachment to a Firebird database, runs its transactions and hands out the
 * statements that work inside them. open() turns the parameters into a parameter block and
 * attaches; everything later goes through the shared m_db and m_transaction handles, where zero
 * means closed or idle. Statements borrow pointers to both handles, so the connection keeps a list
 * of live ones and tells them before a transaction ends or the attachment goes. Two free functions
 * at the end create and drop whole databases without a connection object.
 */
#include "data/driver/FirebirdConnection.h"

#include "data/driver/FirebirdStatement.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace vendaria {

namespace {

// Transaction-parameter-block entries of one transaction: { database, TPB length, TPB }.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};

// The fallback counts only for empty text. Any other text is decided by the three accepted words
// in any letter case, so "Yes" is true and "on" is false even when the fallback is true.
bool isTrue(const std::string& text, bool fallback) {
    if (text.empty())
        return fallback;
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true" || lower == "1" || lower == "yes";
}

// An entry is the tag, one length byte and the characters: "abc" becomes tag, 3, a, b, c. A single
// length byte can state at most 255, so longer values are refused before anything is appended.
void appendString(std::string& block, char tag, const std::string& value) {
    if (value.size() > 255)
        throw EDatabaseError("Стойността на параметър на връзката е твърде дълга.");
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

// Writes the length 4 and then the bytes lowest first, whatever the machine's own byte order: 3
// becomes 3, 0, 0, 0.
void appendInteger(std::string& block, char tag, int value) {
    block += tag;
    block += static_cast<char>(4);
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
}

std::string libraryName(const DriverParams& params) {
    return params.value("VendorLib", FirebirdApi::kDefaultLibrary);
}

// Only the exact texts "1" and "2" select those dialects; anything else, including an empty value,
// gives 3.
unsigned short dialectOf(const DriverParams& params) {
    std::string text = params.value("SQLDialect", "3");
    return text == "1" ? 1 : text == "2" ? 2 : 3;
}

std::string buildDpb(const DriverParams& params, bool withCharset, unsigned short dialect) {
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    appendString(dpb, isc_dpb_user_name, params.value("User_Name"));
    appendString(dpb, isc_dpb_password, params.value("Password"));
    if (withCharset) {
        // Text is converted to and from CP1251, so the connection talks WIN1251 unless told.
        std::string charset = params.value("ServerCharSet");
        appendString(dpb, isc_dpb_lc_ctype, charset.empty() ? "WIN1251" : charset);
    }
    appendInteger(dpb, isc_dpb_sql_dialect, dialect);
    // "ForcedWrites" = "False" / "True" switches the database's synchronous writes (a
    // lasting property of the database; the admin tool turns them off while it builds one).
    if (const std::string* forced = params.find("ForcedWrites"))
        appendInteger(dpb, isc_dpb_force_write, *forced == "False" ? 0 : 1);
    return dpb;
}

// Returns a raw handle that the caller must detach or drop. The block from buildDpb fits the short
// length: one version byte, at most three strings of 257 bytes and two integers of 6 give 784 at
// most.
isc_db_handle attach(const FirebirdApi& api, const DriverParams& params, const std::string& dpb) {
    std::string database = params.value("Database");
    if (database.empty())
        throw EDatabaseError("Не е зададена база данни (параметър Database).");
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    api.attachDatabase(status, 0, database.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    api.check(status);
    return db;
}

// Doubles each apostrophe so that it cannot end the SQL literal early: O'Neil becomes 'O''Neil'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += '\'';
        result += c;
    }
    return result + "'";
}

} // namespace

FirebirdConnection::~FirebirdConnection() {
    close();
}

void FirebirdConnection::open() {
    if (isOpen())
        return;
    m_api = &FirebirdApi::get(libraryName(m_params));
    m_sqlDialect = dialectOf(m_params);
    m_waitOnLocks = isTrue(m_params.value("WaitOnLocks"), true);
    // A database string without a server part ("host:path", "host/port:path") is a file
    // the embedded engine opens.
    const std::string database = m_params.value("Database");
    // Forgets the file of an earlier open(), so that a server database opened later is not checked
    // against it.
    m_localFile.clear();
    if (!database.empty() && database.find(':') == std::string::npos) {
        struct stat info {};
        if (::stat(database.c_str(), &info) != 0)
            throw EDatabaseError("Файлът на базата данни \"" + database +
                                 "\" не съществува (изтрит или преместен). Нищо не е записано.");
        m_localFile = database;
        // Device and inode are recorded before attaching; sameFile() later compares them with what
        // is found at the path.
        m_fileDevice = info.st_dev;
        m_fileInode = info.st_ino;
    }
    m_db = attach(*m_api, m_params, buildDpb(m_params, true, m_sqlDialect));
}

// True without a look at the disk when a server holds the database. For a local file, a failing
// stat counts as a different file.
bool FirebirdConnection::sameFile() const {
    if (m_localFile.empty())
        return true;
    struct stat info {};
    return ::stat(m_localFile.c_str(), &info) == 0 && info.st_dev == m_fileDevice &&
           info.st_ino == m_fileInode;
}

void FirebirdConnection::checkFile() const {
    if (!sameFile())
        throw EDatabaseError(
            "Файлът на базата данни \"" + m_localFile +
                "\" вече не е на мястото си (изтрит, преместен или подменен). Записът е спрян. "
                "Нищо не е записано.",
            true);
}

bool FirebirdConnection::alive(bool ping) {
    if (!isOpen())
        return false;
    if (!ping || !m_localFile.empty() || !m_api->ping)
        return true; // a lost file is reported by the next transaction, with its own message
    ISC_STATUS_ARRAY status{};
    // The status vector signals an error by 1 in its first element and a nonzero code in the
    // second; both this and the return value must be clear.
    return m_api->ping(status, &m_db) == 0 && !(status[0] == 1 && status[1] != 0);
}

void FirebirdConnection::close() {
    if (!isOpen())
        return;
    // Statements go first because connectionClosing() still needs the attachment to free their
    // handles and end their own transactions. It also clears their connection pointer, so they may
    // outlive this object.
    for (FirebirdStatement* statement : std::vector<FirebirdStatement*>(m_statements))
        statement->connectionClosing();
    m_statements.clear();
    ISC_STATUS_ARRAY status{};
    // An explicit transaction still active at this point is rolled back, not committed.
    if (m_transaction)
        m_api->rollbackTransaction(status, &m_transaction);
    m_transaction = 0;
    m_api->detachDatabase(status, &m_db); // a lost attachment cannot be detached: forget it
    m_db = 0;
}

void FirebirdConnection::requireOpen() const {
    if (!isOpen())
        throw EDatabaseError("Няма връзка с базата данни.");
}

// Builds the parameter block: version, write access, isolation, then whether to wait on a lock or
// fail at once. The handle is the connection's own or one belonging to a statement, so the caller
// decides who ends it.
void FirebirdConnection::startTransaction(isc_tr_handle& handle, IsolationLevel level) {
    std::string tpb;
    tpb += static_cast<char>(isc_tpb_version3);
    tpb += static_cast<char>(isc_tpb_write);
    switch (level) {
    case IsolationLevel::ReadCommitted:
        tpb += static_cast<char>(isc_tpb_read_committed);
        tpb += static_cast<char>(isc_tpb_rec_version);
        break;
    case IsolationLevel::RepeatableRead:
        tpb += static_cast<char>(isc_tpb_concurrency);
        break;
    case IsolationLevel::Serializable:
        tpb += static_cast<char>(isc_tpb_consistency);
        break;
    }
    tpb += static_cast<char>(m_waitOnLocks ? isc_tpb_wait : isc_tpb_nowait);
    TransactionExistenceBlock teb{&m_db, static_cast<int>(tpb.size()), tpb.data()};
    ISC_STATUS_ARRAY status{};
    m_api->startMultiple(status, &handle, 1, &teb);
    m_api->check(status);
}

void FirebirdConnection::startTransaction(IsolationLevel level) {
    requireOpen();
    checkFile();
    if (m_transaction)
        throw EDatabaseError("Транзакцията вече е започната.");
    startTransaction(m_transaction, level);
}

// Does not test for an open connection; prepare() and FirebirdStatement::connection() do so before
// this is reached.
void FirebirdConnection::startAutoTransaction(isc_tr_handle& handle) {
    checkFile();
    startTransaction(handle, IsolationLevel::ReadCommitted);
}

// Cursors reading in this transaction are closed before it ends. They stay closed even when the
// commit then fails, although the transaction itself can still be retried or rolled back.
void FirebirdConnection::endTransaction(bool commit) {
    for (FirebirdStatement* statement : m_statements)
        statement->transactionEnding();
    ISC_STATUS_ARRAY status{};
    if (commit) {
        m_api->commitTransaction(status, &m_transaction);
        m_api->check(status); // the transaction stays active when its commit fails
        return;
    }
    m_api->rollbackTransaction(status, &m_transaction);
    // Cleared before the check, so a failed rollback still leaves the connection without an active
    // transaction and a new one can start.
    m_transaction = 0;
    m_api->check(status);
}

void FirebirdConnection::commit() {
    requireOpen();
    if (!m_transaction)
        throw EDatabaseError("Няма активна транзакция.");
    endTransaction(true);
}

void FirebirdConnection::rollback() {
    if (!isOpen() || !m_transaction)
        return;
    endTransaction(false);
}

std::unique_ptr<DriverStatement> FirebirdConnection::prepare(std::string_view sql) {
    requireOpen();
    // The caller owns the statement; the list holds a plain pointer, which the statement's
    // destructor removes through detachStatement().
    auto statement = std::make_unique<FirebirdStatement>(*this, sql);
    m_statements.push_back(statement.get());
    return statement;
}

void FirebirdConnection::detachStatement(FirebirdStatement* statement) {
    std::erase(m_statements, statement);
}

void createFirebirdDatabase(const DriverParams& params, int pageSize) {
    if (pageSize != 4096 && pageSize != 8192 && pageSize != 16384 && pageSize != 32768)
        throw EDatabaseError("Невалиден размер на страница: " + std::to_string(pageSize));
    const FirebirdApi& api = FirebirdApi::get(libraryName(params));
    std::string database = params.value("Database");
    if (database.empty())
        throw EDatabaseError("Не е зададена база данни (параметър Database).");
    // Names cannot be bound in CREATE DATABASE: they go in as quoted literals.
    std::string sql = "CREATE DATABASE " + quoted(database) + " USER " + quoted(params.value("User_Name")) +
                      " PASSWORD " + quoted(params.value("Password")) + " PAGE_SIZE " +
                      std::to_string(pageSize) + " DEFAULT CHARACTER SET WIN1251";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs with no attachment or transaction and leaves db attached to the new
    // database, hence the detach below.
    api.executeImmediate(status, &db, &tr, 0, sql.c_str(), 1, nullptr);
    api.check(status);
    api.detachDatabase(status, &db);
    api.check(status);
}

void dropFirebirdDatabase(const DriverParams& params) {
    const FirebirdApi& api = FirebirdApi::get(libraryName(params));
    isc_db_handle db = attach(api, params, buildDpb(params, false, dialectOf(params)));
    ISC_STATUS_ARRAY status{};
    api.dropDatabase(status, &db);
    // A failed drop leaves the attachment open. It is released with a separate status vector so
    // that the drop's own error is the one raised.
    if (status[0] == 1 && status[1] != 0) {
        ISC_STATUS_ARRAY ignored{};
        api.detachDatabase(ignored, &db);
        api.raise(status);
    }
}

} // namespace vendaria
