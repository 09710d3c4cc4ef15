/*
 * Creates and drops databases for tests and keeps one per server while a suite runs. The
 * constructor picks a unique file or name and stores it in its own copy of the server, which later
 * connections and the drop use. DatabaseTest::SetUp fills a static map on first use, and
 * TearDownTestSuite empties it, which runs the destructors.
 */
#include "tests/support/TestDatabase.h"

#include "data/driver/FirebirdConnection.h"
#include "data/driver/PostgresConnection.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace vendaria::test {

namespace {

std::string temporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vendaria-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot create a temporary folder from " + pattern);
    return pattern;
}

std::string uniqueDatabaseName() {
    static std::atomic<int> counter{0};
    std::random_device random;
    return "vendaria_t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(random() % 1000000);
}

} // namespace

TestDatabase::TestDatabase(const TestServer& server) : m_server(server) {
    if (!server.unavailable.empty())
        throw std::runtime_error(server.unavailable);
    if (server.dialect == 1 && !server.host.empty()) {
        // The server opens files only in its data folder; the file goes with the database.
        m_server.database = server.dataFolder + "/" + uniqueDatabaseName() + ".fdb";
        createFirebirdDatabase(m_server.driverParams());
    } else if (server.dialect == 1) {
        m_folder = temporaryFolder();
        m_server.database = m_folder + "/test.fdb";
        try {
            createFirebirdDatabase(m_server.driverParams());
        } catch (...) {
            // A constructor that throws gets no destructor call, so the folder has to go here.
            std::filesystem::remove_all(m_folder);
            throw;
        }
    } else {
        std::string name = uniqueDatabaseName();
        // Connects with the caller's parameters, because the new name does not exist on the server
        // yet.
        createPostgresDatabase(server.driverParams(), name);
        m_server.database = name;
    }
}

TestDatabase::~TestDatabase() {
    try {
        if (m_server.dialect == 1) {
            dropFirebirdDatabase(m_server.driverParams());
        } else {
            // PostgreSQL refuses to drop the database a session is connected to, so the drop goes
            // through "postgres".
            TestServer admin = m_server;
            admin.database = "postgres";
            dropPostgresDatabase(admin.driverParams(), m_server.database);
        }
    } catch (const std::exception& e) {
        // An exception must not leave a destructor, so a failed drop is recorded as a test
        // failure.
        ADD_FAILURE() << "Dropping the test database " << m_server.database << " failed: " << e.what();
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::map<std::string, std::unique_ptr<TestDatabase>>& DatabaseTest::databases() {
    static std::map<std::string, std::unique_ptr<TestDatabase>> all;
    return all;
}

void DatabaseTest::TearDownTestSuite() {
    databases().clear();
}

void DatabaseTest::SetUp() {
    const TestServer& server = GetParam();
    if (!server.unavailable.empty())
        GTEST_FAIL() << server.unavailable;
    auto& slot = databases()[server.name];
    if (!slot) {
        // The slot is filled only after SetUpDatabase returns. If that throws, the half-built
        // database is dropped and the next test starts again.
        auto created = std::make_unique<TestDatabase>(server);
        m_database = created.get(); // database() and server() work inside SetUpDatabase
        {
            auto connection = created->connect();
            SetUpDatabase(*connection);
        }
        slot = std::move(created);
    }
    m_database = slot.get();
}

} // namespace vendaria::test
