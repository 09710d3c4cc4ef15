#include "tests/support/TestServer.h"

#include "data/SimpleDatabase.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

namespace vendaria::test {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Reads "key=value key='quoted value' ..." (the libpq conninfo form).
std::map<std::string, std::string> parseConninfo(const std::string& text) {
    // For "host=db1 password='a b'" the result is host → db1 and password → a b. A repeated key
    // keeps its last value, and trailing text without "=" ends the parsing.
    std::map<std::string, std::string> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        std::string key = text.substr(i, eq - i);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        i = eq + 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '\'') {
            for (++i; i < text.size() && text[i] != '\''; ++i) {
                // A backslash makes the next character literal, so \' puts a quote into the value
                // instead of ending it.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
            }
            // Steps over the closing quote. With no closing quote i ends past the text, which the
            // loop conditions accept.
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ')
                value += text[i++];
        }
        result[key] = value;
    }
    return result;
}

} // namespace

DriverParams TestServer::driverParams() const {
    DriverParams params;
    if (dialect == 1) {
        params.set("Database", host.empty() ? database : host + "/" + std::to_string(port) + ":" + database);
        params.set("User_Name", user);
        params.set("Password", password);
        params.set("ServerCharSet", "win1251");
        params.set("SQLDialect", "1");
        params.set("WaitOnLocks", "True");
    } else {
        params.set("HostName", host);
        params.set("DataBase", database);
        params.set("SchemaName", "public");
        params.set("User_Name", user);
        params.set("Password", password);
        params.set("Server Port", std::to_string(port));
        params.set("SSLMode", "PREFER");
        params.set("ServerCharSet", "");
    }
    return params;
}

std::unique_ptr<DriverConnection> TestServer::connect() const {
    auto connection = createDriverConnection(dialect);
    // The parameters have to be in place before open(), which connects with them.
    connection->params() = driverParams();
    connection->open();
    return connection;
}

std::vector<TestServer> availableServers() {
    std::vector<TestServer> servers;

    TestServer firebird;
    firebird.dialect = 1;
    firebird.name = "firebird";
    firebird.user = "SYSDBA";
    // The embedded engine does not check the password; a server named by the variable would.
    firebird.password = environment("VENDARIA_TEST_FB_PASSWORD");
    // An empty variable counts as unset, since environment() returns "" for both.
    if (firebird.password.empty())
        firebird.password = "test";
    servers.push_back(firebird);

    TestServer postgres;
    postgres.dialect = 2;
    postgres.name = "postgresql";
    std::string conninfo = environment("VENDARIA_TEST_PG");
    if (!conninfo.empty()) {
        auto items = parseConninfo(conninfo);
        postgres.host = items.count("host") ? items["host"] : "127.0.0.1";
        postgres.port = items.count("port") ? std::atoi(items["port"].c_str()) : 5432;
        // A missing user or password becomes an empty string, because operator[] inserts one; the
        // other keys have explicit defaults.
        postgres.user = items["user"];
        postgres.password = items["password"];
        // This is the database to connect to first; TestDatabase later replaces it with its own
        // name in its copy.
        postgres.database = items.count("dbname") ? items["dbname"] : "postgres";
        servers.push_back(postgres);
    } else if (environment("CI") == "true") {
        postgres.unavailable =
            "VENDARIA_TEST_PG is not set, but CI=true requires the PostgreSQL tests: start the "
            "server with scripts/pgserver start and export its connection string.";
        servers.push_back(postgres);
    }
    return servers;
}

std::vector<TestServer> firebirdServer() {
    std::vector<TestServer> servers;
    TestServer server;
    server.dialect = 1;
    // Differs from "firebird" because the names key DatabaseTest's map and become test name
    // suffixes, which must be unique within an instantiation.
    server.name = "fbserver";
    const std::string line = environment("VENDARIA_TEST_FB");
    if (!line.empty()) {
        auto items = parseConninfo(line);
        server.host = items.count("host") ? items["host"] : "127.0.0.1";
        server.port = items.count("port") ? std::atoi(items["port"].c_str()) : 3050;
        server.user = items.count("user") ? items["user"] : "SYSDBA";
        server.password = items["password"];
        // TestDatabase puts its files under this folder, as a server with a host gets no temporary
        // folder.
        server.dataFolder = items["datadir"];
        servers.push_back(server);
    } else if (environment("CI") == "true") {
        server.unavailable =
            "VENDARIA_TEST_FB is not set, but CI=true requires the Firebird server tests: start "
            "the server with scripts/fbserver start and export the line it prints.";
        servers.push_back(server);
    }
    return servers;
}

std::vector<TestServer> allServers() {
    std::vector<TestServer> servers = availableServers();
    // The temporary vector lives until the loop ends, so its elements can be moved out.
    for (TestServer& s : firebirdServer())
        servers.push_back(std::move(s));
    return servers;
}

std::string serverTestName(const ::testing::TestParamInfo<TestServer>& info) {
    return info.param.name;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// object's bytes.
void PrintTo(const TestServer& server, std::ostream* os) {
    *os << server.name;
}

bool TestServer::connect(TSimpleDatabase& framework) const {
    framework.SetUserName(user);
    framework.SetPassword(password);
    framework.SetDatabase(database);
    framework.SetHostName(host);
    if (port)
        framework.SetPort(port);
    return framework.Connect();
}

std::string SessionState(DriverConnection& observer, std::int64_t pid) {
    auto state = observer.prepare("select state from pg_stat_activity where pid = $1");
    state->bind(0, Value(pid));
    state->execute();
    return state->fetch() ? std::string(state->getText(0)) : std::string("gone");
}

} // namespace vendaria::test
