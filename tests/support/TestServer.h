#pragma once
// The database servers a test run can use: embedded Firebird always, PostgreSQL when
// VENDARIA_TEST_PG names one (a conninfo string "host=.. port=.. user=.. password=..
// dbname=postgres"), and a Firebird server when VENDARIA_TEST_FB names one (the line
// scripts/fbserver prints: "host=.. port=.. user=.. password=.. datadir=.."). Database tests
// are parameterised over availableServers(), or allServers() for those that need the server
// too (several processes on one database, accounts checked by the server).

#include "data/driver/Driver.h"

#include <gtest/gtest.h>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {
class TSimpleDatabase;
}

namespace vendaria::test {

struct TestServer {
    int dialect = 1;
    std::string name; // "firebird", "postgresql" or "fbserver": the suffix of parameterised test names
    std::string host; // empty: Firebird's embedded engine
    int port = 0;
    std::string database; // Firebird: the database file; PostgreSQL: the database name
    std::string user;
    std::string password;
    std::string dataFolder; // the Firebird server: where its databases must be
    // Set when the server is required but cannot be used (CI without VENDARIA_TEST_PG):
    // tests on it fail with this text instead of being skipped.
    std::string unavailable;

    // The driver parameters of a connection to `database`, as the framework writes them.
    DriverParams driverParams() const;
    // A new, opened driver connection to `database`.
    std::unique_ptr<DriverConnection> connect() const;
    // Points the framework's database object at `database` (user, password, host, port) and
    // connects it; false with the object's LastError when that fails.
    bool connect(TSimpleDatabase& framework) const;
};

// PostgreSQL: the state in which the observer's connection sees the server process pid
// (pg_stat_activity: "idle", "idle in transaction", ...); "gone" when the process has ended.
std::string SessionState(DriverConnection& observer, std::int64_t pid);

std::vector<TestServer> availableServers();
// The same and the Firebird server.
std::vector<TestServer> allServers();
// The Firebird server alone (in the list when CI requires it although it is not named).
std::vector<TestServer> firebirdServer();

// Names parameterised tests after their server ("Suite/Case/firebird").
std::string serverTestName(const ::testing::TestParamInfo<TestServer>& info);
void PrintTo(const TestServer& server, std::ostream* os);

} // namespace vendaria::test

// Instantiates a TEST_P suite over every available server.
#define VENDARIA_INSTANTIATE_SERVER_TESTS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Servers, Suite, ::testing::ValuesIn(::vendaria::test::availableServers()),      \
                             ::vendaria::test::serverTestName)

// The same over the servers and the Firebird server.
#define VENDARIA_INSTANTIATE_ALL_SERVER_TESTS(Suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(Servers, Suite, ::testing::ValuesIn(::vendaria::test::allServers()),            \
                             ::vendaria::test::serverTestName)
