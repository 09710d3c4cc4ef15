#pragma once
// A scripted driver connection for framework tests that need no server: it records what
// the framework sends (statements, transactions) and fails on request.

#include "data/driver/Driver.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace vendaria::testing {

struct FakeLog {
    std::vector<std::string>
        events; // "open", "close", "begin", "commit", "rollback", "prepare <sql>", "execute"
    int connectionsMade = 0;
    std::string failNextExecute; // message of an error raised by the next execute
    bool failOpen = false;
    bool failNextExecuteLost = false;     // the next execute reports a lost connection
    bool dead = false;                    // the server has gone: alive() answers false
    int pings = 0;                        // round trips alive() made
    std::vector<std::vector<Value>> rows; // rows every select returns
    std::vector<ColumnInfo> columns;
    // Compares whole entries, so "prepare" alone counts nothing: the statement text belongs to the
    // event.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }
};

class FakeStatement : public DriverStatement {
public:
    FakeStatement(FakeLog& log, std::string sql) : m_log(log), m_sql(std::move(sql)) {
        // Positional markers: "?" (Firebird), ":1" (Oracle), "$1" (PostgreSQL).
        for (size_t i = 0; i < m_sql.size(); ++i)
            m_params += m_sql[i] == '?' || ((m_sql[i] == ':' || m_sql[i] == '$') && i + 1 < m_sql.size() &&
                                            std::isdigit(static_cast<unsigned char>(m_sql[i + 1])));
        m_bound.assign(m_params, false);
    }
    std::size_t parameterCount() const override { return m_params; }
    void bind(std::size_t index, const Value&) override { m_bound.at(index) = true; }
    void clearBindings() override { m_bound.assign(m_params, false); }
    void execute() override {
        m_log.events.push_back("execute");
        for (bool b : m_bound)
            if (!b)
                throw EDatabaseError("unbound parameter");
        if (m_log.failNextExecuteLost) {
            m_log.failNextExecuteLost = false;
            throw EDatabaseError("server closed the connection unexpectedly", true);
        }
        if (!m_log.failNextExecute.empty()) {
            std::string message = std::move(m_log.failNextExecute);
            m_log.failNextExecute.clear();
            throw EDatabaseError(message);
        }
        m_result = m_sql.rfind("select", 0) == 0 || m_sql.rfind("SELECT", 0) == 0;
        m_row = -1;
    }
    bool hasResult() const override { return m_result; }
    const std::vector<ColumnInfo>& columns() const override { return m_log.columns; }
    bool fetch() override {
        if (!m_result)
            return false;
        ++m_row;
        return m_row < static_cast<int>(m_log.rows.size());
    }
    bool isNull(std::size_t col) const override { return cell(col).isNull(); }
    std::int64_t getInt(std::size_t col) const override { return cell(col).asInt(); }
    double getFloat(std::size_t col) const override { return cell(col).asFloat(); }
    std::string_view getText(std::size_t col) override {
        m_text = cell(col).asString();
        return m_text;
    }
    Value value(std::size_t col) override { return cell(col); }
    std::int64_t rowsAffected() const override { return 1; }
    void closeCursor() override { m_result = false; }

private:
    const Value& cell(std::size_t col) const { return m_log.rows.at(static_cast<size_t>(m_row)).at(col); }
    FakeLog& m_log;
    std::string m_sql;
    std::size_t m_params = 0;
    std::vector<bool> m_bound;
    bool m_result = false;
    int m_row = -1;
    std::string m_text;
};

class FakeConnection : public DriverConnection {
public:
    // Counts connections built, whether or not they are opened later.
    explicit FakeConnection(FakeLog& log) : m_log(log) {
        ++m_log.connectionsMade;
        m_log.dead = false; // a new connection reaches the server again
    }
    void open() override {
        if (m_log.failOpen)
            throw EDatabaseError("cannot open");
        m_log.events.push_back("open");
        m_open = true;
    }
    void close() override {
        // Closing twice records one event. An open transaction is dropped without a "rollback"
        // entry, as when the server goes away.
        if (m_open)
            m_log.events.push_back("close");
        m_open = false;
        m_tx = false;
    }
    bool isOpen() const override { return m_open; }
    bool alive(bool ping) override {
        // Adds 1 when a round trip was asked for and 0 otherwise; the answer is the same either
        // way.
        m_log.pings += ping;
        return m_open && !m_log.dead;
    }
    DriverParams& params() override { return m_params; }
    void startTransaction(IsolationLevel) override {
        m_log.events.push_back("begin");
        m_tx = true;
    }
    void commit() override {
        m_log.events.push_back("commit");
        m_tx = false;
    }
    void rollback() override {
        m_log.events.push_back("rollback");
        m_tx = false;
    }
    bool inTransaction() const override { return m_tx; }
    std::unique_ptr<DriverStatement> prepare(std::string_view sql) override {
        m_log.events.push_back("prepare " + std::string(sql));
        return std::make_unique<FakeStatement>(m_log, std::string(sql));
    }

private:
    FakeLog& m_log;
    DriverParams m_params;
    bool m_open = false;
    bool m_tx = false;
};

} // namespace vendaria::testing
