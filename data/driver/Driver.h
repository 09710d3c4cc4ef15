#pragma once
// The driver layer: one connection and statement interface over the client libraries of
// the database servers (Firebird through its ISC API, PostgreSQL through libpq, Oracle
// through OCI), each opened with dlopen at run time. The framework above decides which
// driver to use and with which parameters; the drivers only talk to the client library.
//
// Text crosses this interface as UTF-8; every connection talks CP1251 to its server and
// converts. Statements reach prepare() already in the server's own form: positional
// placeholders ("?" for Firebird and Oracle, "$1".. for PostgreSQL) and, for PostgreSQL,
// the Firebird-only forms translated (see SqlTranslator).

#include "data/Value.h"
#include "foundation/Exception.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendaria {

// An error reported by the server or the client library. The message is the server's
// text (converted to UTF-8).
class EDatabaseError : public Exception {
public:
    EDatabaseError(std::string message, bool connectionLost = false, std::string sqlState = {}, long code = 0)
        : Exception(std::move(message)), m_lost(connectionLost), m_sqlState(std::move(sqlState)),
          m_code(code) {}
    const char* className() const noexcept override { return "EDatabaseError"; }
    // The connection to the server is gone; the next operation must reconnect.
    bool connectionLost() const noexcept { return m_lost; }
    const std::string& sqlState() const noexcept { return m_sqlState; }
    long code() const noexcept { return m_code; }

private:
    bool m_lost;
    std::string m_sqlState;
    long m_code;
};

// A bound text the database must not receive: a control character other than tab, CR and
// LF, or more characters than the parameter's column holds (limit > 0).
// Nothing reached the server, so the connection stays as it is.
class EBoundText : public Exception {
public:
    EBoundText(std::string message, std::size_t index, int limit)
        : Exception(std::move(message)), m_index(index), m_limit(limit) {}
    const char* className() const noexcept override { return "EBoundText"; }
    std::size_t index() const noexcept { return m_index; } // 0-based parameter position
    int limit() const noexcept { return m_limit; }         // characters; 0 for a control character

private:
    std::size_t m_index;
    int m_limit;
};

// Checks a text before it is bound: throws EBoundText for a control character other than
// tab, CR and LF (text is UTF-8 or CP1251; both keep those bytes as they are).
void checkBoundText(std::string_view text, std::size_t index);

// The client library of a server cannot be loaded; the message names the library.
class EDriverLibrary : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
    const char* className() const noexcept override { return "EDriverLibrary"; }
};

// Ordered name=value driver parameters with case-insensitive names, as the framework
// writes them ("Database", "User_Name", "Password", "ServerCharSet", "SQLDialect",
// "HostName", "DataBase", "SchemaName", "Server Port", "SSLMode", ...).
class DriverParams {
public:
    void set(const std::string& name, const std::string& value); // replaces or appends
    const std::string* find(const std::string& name) const;      // nullptr when absent
    std::string value(const std::string& name, const std::string& fallback = {}) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    void remove(const std::string& name);
    void clear() { m_items.clear(); }
    const std::vector<std::pair<std::string, std::string>>& items() const { return m_items; }

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

struct ColumnInfo {
    std::string name; // as the server reports it (alias when given)
    DataType type = DataType::Unknown;
    int size = 0;  // characters for text, bytes otherwise
    int scale = 0; // decimals of numeric columns
};

enum class IsolationLevel { ReadCommitted = 0, RepeatableRead = 1, Serializable = 2 };

class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    virtual std::size_t parameterCount() const = 0;
    // Binds a 0-based positional parameter. Every parameter must be bound before
    // execute(); an unbound one is an error (EDatabaseError), never a stale value.
    virtual void bind(std::size_t index, const Value& value) = 0;
    virtual void clearBindings() = 0;

    // A hint for the next execute(): the caller reads the rows a slice at a time while the
    // window goes on, so a server that would otherwise send the whole result at once sends
    // it in batches as it is read. Nothing else changes: the same rows and columns, and the
    // same transaction rules (see DriverConnection); when any other command is sent to the
    // connection while such a result is open outside a transaction, the rest of its rows are
    // read into memory first. Drivers that always fetch row by row ignore it.
    virtual void setStreamed(bool streamed) { (void)streamed; }
    // Runs the statement. When it returns rows a cursor is open afterwards.
    virtual void execute() = 0;
    virtual bool hasResult() const = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Moves to the next row; false at the end (the cursor then closes itself).
    virtual bool fetch() = 0;
    // Row access after a successful fetch(); col is 0-based.
    virtual bool isNull(std::size_t col) const = 0;
    virtual std::int64_t getInt(std::size_t col) const = 0; // integers, booleans
    virtual double getFloat(std::size_t col) const = 0;     // float, numeric, integers
    // Text or blob content (UTF-8 for text, raw bytes for binary blobs); the view stays
    // valid until the next fetch() or getText() of the same column.
    virtual std::string_view getText(std::size_t col) = 0;
    virtual Value value(std::size_t col) = 0; // any column, typed by columns()[col].type
    virtual std::int64_t rowsAffected() const = 0;
    virtual void closeCursor() = 0;
};

class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    // Opens with the current parameters; throws EDriverLibrary or EDatabaseError.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Whether the open connection can still be used. Without ping only what is known on
    // this side (the server has closed the connection, the database file is gone); with
    // ping also a round trip to the server. Never throws.
    virtual bool alive(bool ping) {
        (void)ping;
        return isOpen();
    }

    virtual DriverParams& params() = 0;

    // One server transaction at a time. Statements run while none is active each run in
    // their own short transaction (committed when done, or when their cursor closes).
    virtual void startTransaction(IsolationLevel level) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Prepares a statement in the server's own form (see the file comment).
    virtual std::unique_ptr<DriverStatement> prepare(std::string_view sql) = 0;
};

// Creates the (unopened) driver connection for a dialect: 1 Firebird, 2 PostgreSQL,
// 3 Oracle. Loads nothing until open().
std::unique_ptr<DriverConnection> createDriverConnection(int dialect);

} // namespace vendaria
