#include "data/driver/PostgresConnection.h"

#include "data/driver/PostgresApi.h"
#include "data/driver/PostgresStatement.h"
#include "foundation/Cp1251.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vendaria {

namespace {

// Lets a setting such as "Require" reach libpq as "require". The cast matters because tolower() is
// undefined for negative char values.
std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A null text gives an empty string, which check() relies on to notice that a result carried no
// message.
std::string trimmedMessage(const char* text) {
    std::string message = text ? cp1251::toUtf8(text) : std::string();
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// SQLSTATE classes of a connection that is gone: connection exceptions and shutdowns.
bool isLossState(const std::string& state) {
    return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

// The caller owns the returned handle and must pass it to finish().
PGconn* connect(const PostgresApi& api, const DriverParams& params, const std::string& database) {
    std::vector<std::pair<const char*, std::string>> items;
    auto add = [&](const char* keyword, const std::string& value) {
        // An empty setting is left out, so libpq applies its own default for that keyword.
        if (!value.empty())
            items.emplace_back(keyword, value);
    };
    add("host", params.value("HostName"));
    add("port", params.value("Server Port"));
    add("dbname", database);
    add("user", params.value("User_Name"));
    add("password", params.value("Password"));
    add("sslmode", lowerCase(params.value("SSLMode")));
    // Must agree with the cp1251 conversions in this unit, for names sent as well as messages
    // received.
    add("client_encoding", "WIN1251");
    add("options", "-c DateStyle=ISO,DMY -c extra_float_digits=3");
    add("application_name", "Vendaria");
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    // Pointers are taken once items is complete; adding to it later could move the strings and
    // leave c_str() dangling.
    for (const auto& [keyword, value] : items) {
        keywords.push_back(keyword);
        values.push_back(value.c_str());
    }
    // libpq finds the end of both arrays by the null entry.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname = 0: the database name is a name, never a connection string.
    PGconn* conn = api.connectdbParams(keywords.data(), values.data(), 0);
    if (!conn)
        throw EDatabaseError("Няма памет за връзка с PostgreSQL.");
    if (api.status(conn) != CONNECTION_OK) {
        // A failed attempt still yields a handle that must be finished, and the message belongs to
        // it, so it is copied first.
        std::string message = trimmedMessage(api.errorMessage(conn));
        api.finish(conn);
        throw EDatabaseError(message);
    }
    return conn;
}

// The result includes the surrounding double quotes and stays in WIN1251, ready to be joined into
// a command: orders becomes "orders".
std::string quotedIdentifier(const PostgresApi& api, PGconn* conn, const std::string& name) {
    std::string encoded = cp1251::fromUtf8(name);
    char* escaped = api.escapeIdentifier(conn, encoded.data(), encoded.size());
    if (!escaped)
        throw EDatabaseError(trimmedMessage(api.errorMessage(conn)));
    std::string result = escaped;
    api.freemem(escaped);
    return result;
}

std::string libraryName(const DriverParams& params) {
    return params.value("VendorLib", PostgresApi::kDefaultLibrary);
}

// Accepts sales_2024 but not 2024_sales. The 63-byte limit is PostgreSQL's usual identifier
// length, beyond which the server would cut the name short.
void checkDatabaseName(const std::string& name) {
    bool valid = !name.empty() && name.size() <= 63 && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!valid)
        throw EDatabaseError("Невалидно име на база данни: \"" + name + "\".");
}

// Runs one administrative command on the server that the parameters reach.
void runOnServer(const DriverParams& serverParams, const std::string& name, bool create) {
    checkDatabaseName(name);
    PostgresConnection connection;
    connection.params() = serverParams;
    // No transaction is started, since the server refuses CREATE and DROP DATABASE inside one. The
    // local connection closes on return or exception.
    connection.open();
    std::string identifier = quotedIdentifier(connection.api(), connection.handle(), name);
    if (create)
        connection.exec(
            "CREATE DATABASE " + identifier +
            " ENCODING 'WIN1251' TEMPLATE template0 LC_COLLATE 'bg_BG.CP1251' LC_CTYPE 'bg_BG.CP1251'");
    else
        connection.exec("DROP DATABASE IF EXISTS " + identifier + " WITH (FORCE)");
}

} // namespace

PostgresConnection::~PostgresConnection() {
    close();
}

void PostgresConnection::open() {
    if (isOpen())
        return;
    m_api = &PostgresApi::get(libraryName(m_params));
    m_conn = connect(*m_api, m_params, m_params.value("DataBase"));
    m_inTransaction = false;
    try {
        std::string schema = m_params.value("SchemaName");
        if (!schema.empty())
            exec("SET search_path TO " + quotedIdentifier(*m_api, m_conn, schema));
    } catch (...) {
        // Without this a failed search_path would leave a session open in the wrong schema.
        m_api->finish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

void PostgresConnection::close() {
    if (!isOpen())
        return;
    // A streamed statement ends its own transaction here; the rows of every statement go.
    for (PostgresStatement* statement : std::vector<PostgresStatement*>(m_statements))
        statement->connectionClosing();
    m_statements.clear();
    m_cursorHolder = nullptr;
    m_pendingDeallocations.clear();
    m_api->finish(m_conn); // an open transaction is rolled back by the server
    m_conn = nullptr;
    m_inTransaction = false;
}

bool PostgresConnection::alive(bool ping) {
    if (!isOpen())
        return false;
    if (!m_inTransaction) {
        // A server that shut down or ended the session has closed the socket: reading what
        // is waiting there (nothing blocks) turns the connection bad. The server's farewell
        // message and the end of the stream may come in two reads.
        for (int read = 0; read < 3 && m_api->status(m_conn) == CONNECTION_OK; ++read)
            m_api->consumeInput(m_conn);
        if (m_api->status(m_conn) != CONNECTION_OK)
            return false;
    }
    if (!ping)
        return m_api->status(m_conn) == CONNECTION_OK;
    settleCursor();
    PostgresResult result(m_api, m_api->exec(m_conn, ""));
    return result && m_api->resultStatus(result.get()) == PGRES_EMPTY_QUERY &&
           m_api->status(m_conn) == CONNECTION_OK;
}

void PostgresConnection::requireOpen() const {
    if (!isOpen())
        throw EDatabaseError("Няма връзка с базата данни.");
}

// Unique within the session, as the server requires of prepared names: a counter at 7 gives
// vendaria_8. The form needs no quoting in DEALLOCATE.
std::string PostgresConnection::nextStatementName() {
    return "vendaria_" + std::to_string(++m_statementCounter);
}

std::string PostgresConnection::quoted(const std::string& name) const {
    requireOpen();
    return quotedIdentifier(*m_api, m_conn, name);
}

void PostgresConnection::settleCursor(const PostgresStatement* sender) noexcept {
    if (m_cursorHolder && m_cursorHolder != sender)
        m_cursorHolder->readRestIntoMemory(); // releases the transaction, whatever happens
}

void PostgresConnection::check(const PostgresResult& result) const {
    // libpq returns a null result when it couldn't send the command or ran out of memory, so null
    // counts as fatal.
    ExecStatusType status = result ? m_api->resultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return;
    std::string message;
    std::string state;
    if (result) {
        const char* primary = m_api->resultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
        const char* detail = m_api->resultErrorField(result.get(), PG_DIAG_MESSAGE_DETAIL);
        const char* sqlState = m_api->resultErrorField(result.get(), PG_DIAG_SQLSTATE);
        message = trimmedMessage(primary);
        if (detail && *detail)
            message += "\n" + trimmedMessage(detail);
        state = sqlState ? sqlState : "";
    }
    if (message.empty())
        message = trimmedMessage(m_api->errorMessage(m_conn));
    bool lost = m_api->status(m_conn) == CONNECTION_BAD || isLossState(state);
    throw EDatabaseError(message, lost, state);
}

PostgresResult PostgresConnection::exec(const std::string& sql) {
    requireOpen();
    settleCursor();
    PostgresResult result(m_api, m_api->exec(m_conn, sql.c_str()));
    check(result);
    return result;
}

void PostgresConnection::startTransaction(IsolationLevel level) {
    requireOpen();
    if (m_inTransaction)
        throw EDatabaseError("Транзакцията вече е започната.");
    switch (level) {
    case IsolationLevel::ReadCommitted:
        exec("BEGIN ISOLATION LEVEL READ COMMITTED");
        break;
    case IsolationLevel::RepeatableRead:
        exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
        break;
    case IsolationLevel::Serializable:
        exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
        break;
    }
    // Set after BEGIN succeeds; a failed one throws first and leaves the flag false.
    m_inTransaction = true;
}

void PostgresConnection::endTransaction(const char* command) {
    // Walks the live list, so transactionEnding() must not add or detach statements.
    for (PostgresStatement* statement : m_statements)
        statement->transactionEnding();
    // Bypasses exec() so that the flag is updated before check() can throw: a COMMIT refused by a
    // deferred constraint still leaves the session idle.
    PostgresResult result(m_api, m_api->exec(m_conn, command));
    if (m_api->transactionStatus(m_conn) == PQTRANS_IDLE)
        m_inTransaction = false;
    check(result);
    deallocatePending();
    // COMMIT of a transaction in which a statement failed rolls it back instead.
    if (std::strcmp(command, "COMMIT") == 0 && std::strcmp(m_api->cmdStatus(result.get()), "ROLLBACK") == 0)
        throw EDatabaseError("Транзакцията е отменена поради предишна грешка; нищо не е записано.", false,
                             "25P02");
}

void PostgresConnection::commit() {
    requireOpen();
    if (!m_inTransaction)
        throw EDatabaseError("Няма активна транзакция.");
    endTransaction("COMMIT");
}

void PostgresConnection::rollback() {
    // Unlike commit(), calling this with nothing to roll back is harmless.
    if (!isOpen() || !m_inTransaction)
        return;
    endTransaction("ROLLBACK");
}

// Failures are ignored, and each result is freed at once. Runs after the transaction has ended,
// because an aborted one would reject DEALLOCATE.
void PostgresConnection::deallocatePending() noexcept {
    for (const std::string& name : m_pendingDeallocations)
        PostgresResult(m_api, m_api->exec(m_conn, ("DEALLOCATE " + name).c_str()));
    m_pendingDeallocations.clear();
}

std::unique_ptr<DriverStatement> PostgresConnection::prepare(std::string_view sql) {
    requireOpen();
    settleCursor();
    auto statement = std::make_unique<PostgresStatement>(*this, sql);
    m_statements.push_back(statement.get());
    return statement;
}

void PostgresConnection::detachStatement(PostgresStatement* statement) {
    std::erase(m_statements, statement);
    releaseImplicitTransaction(statement);
}

void createPostgresDatabase(const DriverParams& serverParams, const std::string& name) {
    runOnServer(serverParams, name, true);
}

// serverParams must name a different database, as the server won't drop the one a session is
// using. A missing database is no error.
void dropPostgresDatabase(const DriverParams& serverParams, const std::string& name) {
    runOnServer(serverParams, name, false);
}

} // namespace vendaria
