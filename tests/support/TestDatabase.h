#pragma once
// A fresh, empty database on a test server for the life of the object (created on
// construction, dropped on destruction), and the fixture that gives each TEST_P suite
// one such database per server.

#include "tests/support/TestServer.h"

#include <functional>
#include <map>

namespace vendaria::test {

class TestDatabase {
public:
    // Creates the database: on Firebird a file in a new private temporary folder, on
    // PostgreSQL a database with a unique name (WIN1251). Throws when the server is
    // unavailable or creation fails.
    explicit TestDatabase(const TestServer& server);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The server with `database` naming this database.
    const TestServer& server() const { return m_server; }
    DriverParams driverParams() const { return m_server.driverParams(); }
    std::unique_ptr<DriverConnection> connect() const { return m_server.connect(); }

private:
    TestServer m_server;
    std::string m_folder; // Firebird: the temporary folder holding the file
};

// Base of database test suites: the first test on a server creates that server's
// database (and calls SetUpDatabase once for it); the suite's end drops them all.
//
//   class OrdersTest : public vendaria::test::DatabaseTest {};
//   TEST_P(OrdersTest, Saves) { auto conn = connect(); ... }
//   VENDARIA_INSTANTIATE_SERVER_TESTS(OrdersTest);
class DatabaseTest : public ::testing::TestWithParam<TestServer> {
public:
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    // Runs once per database, right after it was created (tables for the suite, ...).
    virtual void SetUpDatabase(DriverConnection& connection) { (void)connection; }

    // The suite's database on this test's server.
    const TestDatabase& database() const { return *m_database; }
    const TestServer& server() const { return m_database->server(); }
    std::unique_ptr<DriverConnection> connect() const { return m_database->connect(); }

private:
    static std::map<std::string, std::unique_ptr<TestDatabase>>& databases();
    TestDatabase* m_database = nullptr;
};

} // namespace vendaria::test
