// Eight clerks on one database server at the same moment, each its own process with its own
// connection (vendaria-test-clerk): they add permits numbered from one counter, change the
// same three permits, add fee requests to them and write the action log. Afterwards no number
// is given twice, every committed change has its history row, no request number of a document
// is given twice, no save failed because another clerk saved at the same moment, and every
// clerk finished in time. Then the same with the server stopped and started again in the
// middle (a server of the test's own, never the shared one): every clerk reports its failed
// saves, connects again and goes on, and nothing reported saved is missing.

#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace vendaria;

namespace {

constexpr int kClerks = 8;

// An unset variable and an empty one both give the fallback. Used for run lengths and for port
// numbers.
int secondsFromEnvironment(const char* name, int fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : value.toInt();
}

// What one clerk's output says.
struct ClerkReport {
    // Filled in step with the numbers below: each ADD line puts one entry in both.
    std::vector<int> added;
    std::vector<std::string> numbers;
    std::vector<std::pair<int, int>> requests; // document, request number
    int edits = 0, logs = 0, reconnects = 0;
    bool wentOnAfterFailure = false;   // a save succeeded after the last failure
    std::vector<std::string> failures; // "what lost|other message"
    // Set by the DONE line alone, which a clerk prints after its loop, so a killed or crashed
    // clerk leaves it false.
    bool done = false;
    bool finishedInTime = false;
    int exitCode = -1;
    // Finds the second word of a failure by the blanks around it, as in "add lost message"; each
    // match adds 1.
    int lostFailures() const {
        int n = 0;
        for (const std::string& f : failures)
            n += f.find(" lost ") != std::string::npos;
        return n;
    }
};

// Rebuilds a clerk's run from its output, line by line. Lines of an unknown kind are passed over,
// and a file that can't be opened gives an empty report with done still false.
ClerkReport readReport(const QString& file) {
    ClerkReport r;
    std::ifstream in(file.toStdString());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        // RECONNECTED and DONE leave the flag alone, so it ends true only when a successful
        // operation comes after the last FAIL.
        if (kind == "ADD" || kind == "EDIT" || kind == "PAY" || kind == "LOG")
            r.wentOnAfterFailure = true;
        else if (kind == "FAIL")
            r.wentOnAfterFailure = false;
        if (kind == "ADD") {
            int key = 0;
            std::string number;
            words >> key >> number;
            r.added.push_back(key);
            r.numbers.push_back(number);
        } else if (kind == "EDIT") {
            ++r.edits;
        } else if (kind == "PAY") {
            int document = 0, number = 0;
            words >> document >> number;
            r.requests.emplace_back(document, number);
        } else if (kind == "LOG") {
            ++r.logs;
        } else if (kind == "RECONNECTED") {
            ++r.reconnects;
        } else if (kind == "FAIL") {
            // Drops "FAIL " with its blank, so "FAIL edit lost message" is kept as "edit lost
            // message".
            r.failures.push_back(line.substr(5));
        } else if (kind == "DONE") {
            r.done = true;
        }
    }
    return r;
}

// Runs the clerks for `seconds` against the database; `during` is called about once a second
// with the seconds gone. A clerk still running a minute after its time is killed (hung).
std::vector<ClerkReport> runClerks(const test::TestServer& s, int seconds,
                                   const std::function<void(int elapsed)>& during = {}) {
    // Deleted with its contents when the function returns, so the outputs have to be read into
    // reports before that. Declared ahead of the processes, it also outlives them.
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> clerks;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The clerk reads the password from its environment, so it doesn't appear among the arguments.
    // The offscreen platform lets its QApplication start without a display.
    environment.insert("VENDARIA_CLERK_PASSWORD", QString::fromStdString(s.password));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", folder.path());
    for (int i = 0; i < kClerks; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment);
        p->setStandardOutputFile(folder.filePath(QString("clerk%1.out").arg(i)));
        p->setStandardErrorFile(folder.filePath(QString("clerk%1.err").arg(i)));
        // The arguments follow the order the clerk program expects. Clerks are numbered from 1
        // although their output files count from 0.
        p->start(VENDARIA_CLERK_PROGRAM,
                 {s.dialect == 1 ? "Firebird" : "Postgre", QString::fromStdString(s.host),
                  QString::number(s.port), QString::fromStdString(s.database), QString::fromStdString(s.user),
                  QString::number(seconds), QString::number(i + 1)});
        clerks.push_back(std::move(p));
    }
    const auto started = std::chrono::steady_clock::now();
    // The extra minute covers starting up and the last operation: a run of 60 seconds may take up
    // to 120.
    const auto limit = started + std::chrono::seconds(seconds + 60);
    int reported = 0;
    for (;;) {
        bool running = false;
        // No event loop runs here, so a QProcess notices its child's exit only when asked;
        // waitForFinished(0) asks without blocking. Once one clerk is found running, the rest are
        // not asked in this pass.
        for (auto& p : clerks)
            running = running || (p->state() != QProcess::NotRunning && !p->waitForFinished(0));
        if (!running || std::chrono::steady_clock::now() > limit)
            break;
        const int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count());
        // Called only when the whole seconds have moved on. Seconds that pass inside a slow
        // callback are skipped, 8 may be followed by 11, so a callback must compare with >= and
        // not wait for an exact value.
        if (during && elapsed > reported) {
            reported = elapsed;
            during(elapsed);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<ClerkReport> reports;
    for (int i = 0; i < kClerks; ++i) {
        QProcess& p = *clerks[static_cast<size_t>(i)];
        // Decided before the kill, or a hung clerk would look like one that ended by itself.
        const bool finished = p.state() == QProcess::NotRunning || p.waitForFinished(0);
        if (!finished) {
            p.kill();
            // Gives the killed process up to five seconds to end before its output is read.
            p.waitForFinished(5000);
        }
        ClerkReport r = readReport(folder.filePath(QString("clerk%1.out").arg(i)));
        r.finishedInTime = finished;
        // A crash and a kill both give -1, which can't be mistaken for the 0 of a good run.
        r.exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile errors(folder.filePath(QString("clerk%1.err").arg(i)));
        // Printed to help find the cause only; text on standard error does not fail the test.
        if (errors.open(QIODevice::ReadOnly) && errors.size() > 0)
            std::printf("clerk %d stderr: %s\n", i + 1, errors.readAll().left(2000).constData());
        reports.push_back(std::move(r));
    }
    return reports;
}

// Gives the first field of the first row as text. No row and a null value both give "NULL", which
// never equals a count in the comparisons below.
std::string one(TSimpleManager& m, const std::string& sql) {
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.Execute(sql, true);
    return q.Eof() || q.Fields(0).IsNull() ? "NULL" : q.Fields(0).AsString();
}

void exec(TSimpleManager& m, const std::string& sql) {
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.Execute(sql, false);
}

// The firm, site, counter, permit type and three shared permits the clerks work on.
void prepareDatabase(TSimpleManager& m) {
    // Run in this order, so old rows go before the new ones come. The counter starts at 0, which
    // lets the test compare its final value with the number of permits added. The shared permits'
    // numbers begin with another prefix than the counter's, so the two can't collide.
    for (const char* sql :
         {"delete from LICENSES", "delete from LICENSES_HIST", "delete from PAYMENT", "delete from ACTIONLOG",
          "delete from LCSTYPE_NOM", "delete from NUMKINDDOC_NOM",
          "insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (1, \"Алфа ООД\", \"121212121\")",
          "insert into OBJECTS (O_ID, O_NAME) values (1, \"Магазин\")",
          "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
          "NUMKIND_VALUE) values (1, \"РТ-\", \"Y\", \"T\", 0)",
          "insert into LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) values (1, \"Търговия на дребно\", 1)",
          "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (1, 1, 1, "
          "\"С-1\", \"01.03.2024\", 1, \"F\")",
          "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (2, 1, 1, "
          "\"С-2\", \"01.03.2024\", 1, \"F\")",
          "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (3, 1, 1, "
          "\"С-3\", \"01.03.2024\", 1, \"F\")"})
        exec(m, sql);
    // the permits' keys come after the shared ones
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    // The call in the condition does the work: a fresh sequence gives 1, 2, 3 and stops, and the
    // next permit gets 4. The checks rely on this when they pick out new permits by L_ID > 3.
    while (q.NextSequenceValue("L_ID_GEN", 1) < 3) {
    }
}

struct Totals {
    int adds = 0, edits = 0, requests = 0, logs = 0;
    std::vector<std::string> failures;
};

// Adds up the clerks' own reports, to be compared with what the tables hold. Each failure is
// marked with the clerk's number as given on its command line, counted from 1.
Totals total(const std::vector<ClerkReport>& reports) {
    Totals t;
    for (size_t i = 0; i < reports.size(); ++i) {
        const ClerkReport& r = reports[i];
        t.adds += static_cast<int>(r.added.size());
        t.edits += r.edits;
        t.requests += static_cast<int>(r.requests.size());
        t.logs += r.logs;
        for (const std::string& f : r.failures)
            t.failures.push_back("clerk " + std::to_string(i + 1) + ": " + f);
    }
    return t;
}

// What holds after any run: every clerk finished in time; no number given twice; every
// request number of a document once.
void expectSound(TSimpleManager& m, const std::vector<ClerkReport>& reports) {
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_TRUE(reports[i].finishedInTime) << "clerk " << i + 1 << " hung";
        EXPECT_TRUE(reports[i].done) << "clerk " << i + 1 << " did not finish its run";
        EXPECT_EQ(reports[i].exitCode, 0) << "clerk " << i + 1;
    }
    // A number used twice makes the distinct count smaller, such as 4 rows against 3 numbers.
    // Nulls are left out of a distinct count, so a permit without a number fails here as well.
    EXPECT_EQ(one(m, "select count(*) from LICENSES"), one(m, "select count(distinct L_NO) from LICENSES"));
    // The inner query has one row for each document, type and number that occurs more than once,
    // so 0 means there are no duplicates.
    EXPECT_EQ(one(m, "select count(*) from (select P_ID from PAYMENT group by P_ID, P_TYPE, P_NUM having "
                     "count(*) > 1) D"),
              "0");
    // The same rule from the clerks' side: insert returns false in second when a value is already
    // in the set. This also finds a number told to two clerks when only one of the permits is in
    // the table.
    std::set<std::string> numbers;
    std::set<std::pair<int, int>> requests;
    for (const ClerkReport& r : reports) {
        for (const std::string& n : r.numbers)
            EXPECT_TRUE(numbers.insert(n).second) << "number " << n << " given twice";
        for (const auto& request : r.requests)
            EXPECT_TRUE(requests.insert(request).second)
                << "request " << request.second << " of permit " << request.first << " given twice";
    }
}

class ClerksOnServer : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        // Comes before the base SetUp, so no database is prepared for a run that is skipped.
        if (GetParam().dialect == 1 && GetParam().host.empty())
            GTEST_SKIP() << "several processes need a server; the embedded engine is one process's";
        SchemaDatabaseTest::SetUp();
    }
};

TEST_P(ClerksOnServer, EightClerksSavingAtOnceAllSucceed) {
    prepareDatabase(*SharedManager());
    const int seconds = secondsFromEnvironment("VENDARIA_CLERK_SECONDS", 60);
    const std::vector<ClerkReport> reports = runClerks(server(), seconds);
    const Totals t = total(reports);
    TSimpleManager& m = *SharedManager();
    expectSound(m, reports);
    // Compared with an empty list rather than by size, so the messages themselves are printed when
    // the test fails.
    EXPECT_EQ(t.failures, std::vector<std::string>{});
    // Keeps a run that hardly saved anything from passing, since the comparisons below would hold
    // for zero as well.
    EXPECT_GT(t.adds, kClerks);
    EXPECT_GT(t.edits, kClerks);
    // The 3 are the shared permits: 500 additions must leave 503 rows.
    EXPECT_EQ(one(m, "select count(*) from LICENSES"), std::to_string(3 + t.adds));
    // a history row for every committed change, and none for anything else
    EXPECT_EQ(one(m, "select count(*) from LICENSES_HIST"), std::to_string(t.adds + t.edits));
    // Edits touch the shared permits 1 to 3 only, so the other keys in the history must be exactly
    // the added permits.
    EXPECT_EQ(one(m, "select count(distinct L_ID) from LICENSES_HIST where L_ID > 3"),
              std::to_string(t.adds));
    EXPECT_EQ(one(m, "select count(*) from PAYMENT"), std::to_string(t.requests));
    // Counts only the action type the clerks write themselves.
    EXPECT_EQ(one(m, "select count(*) from ACTIONLOG where AL_ACTIONTYPE = 1307"), std::to_string(t.logs));
    // From 0 the counter must have moved once for each added permit; a higher value would mean a
    // number was used up without one.
    EXPECT_EQ(one(m, "select NUMKIND_VALUE from NUMKINDDOC_NOM where NUMKIND_ID = 1"),
              std::to_string(t.adds));
    // Divides by the planned length of the run, not by the measured time.
    const double perSecond = static_cast<double>(t.adds + t.edits + t.requests + t.logs) / seconds;
    std::printf("FIGURE concurrent_saves_per_s/%s %.1f saves/s 20\n", server().name.c_str(), perSecond);
    std::printf("%s: %d permits added, %d changed, %d requests, %d log entries by %d clerks in %d s\n",
                server().name.c_str(), t.adds, t.edits, t.requests, t.logs, kClerks, seconds);
}

VENDARIA_INSTANTIATE_ALL_SERVER_TESTS(ClerksOnServer);

// A server of the test's own, run by the project's script with its own folder and port.
struct OwnServer {
    std::string script;      // scripts/fbserver or scripts/pgserver
    std::string environment; // its folder and port
    test::TestServer server;

    // Runs the script through the shell with the settings placed before it as environment
    // assignments, and error output mixed in. A failed command gives text starting with "error: ",
    // so a caller only has to test whether the result starts with "host=".
    std::string run(const std::string& command) const {
        const std::string line = environment + " '" + script + "' " + command + " 2>&1";
        std::string out;
        if (FILE* p = popen(line.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, p))
                out += buffer;
            if (pclose(p) != 0)
                return "error: " + out;
        }
        // the connection line, after whatever the server's tools said on the way
        const size_t at = out.rfind("host=");
        // Output without a connection line is returned whole.
        return at == std::string::npos ? out : out.substr(at);
    }
};

// Splits a line such as "host=h port=5" into names and values. A word without = is dropped, the
// first = divides, so a value may hold more of them, and the last of two equal names wins.
std::map<std::string, std::string> words(const std::string& line) {
    std::map<std::string, std::string> result;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        if (const size_t eq = word.find('='); eq != std::string::npos)
            result[word.substr(0, eq)] = word.substr(eq + 1);
    return result;
}

// The fault test's own server for each kind: the port after the shared test server's.
std::vector<std::string> faultServers() {
    return {"fbserver", "postgresql"};
}

class ClerksThroughARestart : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const bool firebird = GetParam() == "fbserver";
        // Read only to derive the default below: 53050 gives 53051, so this server can run beside
        // the shared one.
        const int sharedPort = secondsFromEnvironment(firebird ? "VENDARIA_FB_PORT" : "VENDARIA_PG_PORT",
                                                      firebird ? 53050 : 55432);
        const int port = secondsFromEnvironment(
            firebird ? "VENDARIA_FAULT_FB_PORT" : "VENDARIA_FAULT_PG_PORT", sharedPort + 1);
        // The port is part of the folder name, so servers on different ports never share their
        // data.
        const std::string folder =
            "/var/tmp/vendaria-" + std::string(firebird ? "fb" : "pg") + "-fault-" + std::to_string(port);
        // Set before the start, because TearDown stops the server only when a script is known, and
        // it runs even if SetUp fails.
        m_own.script =
            std::string(VENDARIA_SOURCE_DIR) + (firebird ? "/scripts/fbserver" : "/scripts/pgserver");
        m_own.environment = std::string(firebird ? "VENDARIA_FB_DIR=" : "VENDARIA_PG_DIR=") + folder +
                            (firebird ? " VENDARIA_FB_PORT=" : " VENDARIA_PG_PORT=") + std::to_string(port);
        const std::string line = m_own.run("start");
        ASSERT_EQ(line.rfind("host=", 0), 0u) << line;
        auto w = words(line);
        test::TestServer& s = m_own.server;
        s.dialect = firebird ? 1 : 2;
        s.name = GetParam();
        s.host = w["host"];
        s.port = std::atoi(w["port"].c_str());
        s.user = w["user"];
        s.password = w["password"];
        // Firebird is given a file in the server's own data folder, PostgreSQL a plain database
        // name.
        s.database = firebird ? w["datadir"] + "/clerks.fdb" : "vendaria_clerks";
        SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                          VENDARIA_VERSION);
        admin.Create(true, true);
        // Lets go of any shared manager from before, so that the preparation below goes to this
        // server.
        ReleaseSharedManager();
        OpenSharedConnection(s.host, s.port, s.database, firebird ? "Firebird" : "Postgre", s.user,
                             s.password);
        prepareDatabase(*SharedManager());
        // The test process keeps no shared connection of its own while the server is stopped and
        // started.
        ReleaseSharedManager();
    }
    void TearDown() override {
        ReleaseSharedManager();
        if (!m_own.script.empty())
            m_own.run("stop");
    }
    OwnServer m_own;
};

TEST_P(ClerksThroughARestart, EveryClerkReconnectsAndNothingSavedIsLost) {
    const int seconds = secondsFromEnvironment("VENDARIA_CLERK_FAULT_SECONDS", 24);
    // With the default of 24 seconds the server stops at 8 and starts at 11, which leaves the
    // clerks about 13 seconds to reconnect and save again.
    const int stopAt = seconds / 3;
    bool stopped = false, started = false;
    const std::vector<ClerkReport> reports = runClerks(m_own.server, seconds, [&](int elapsed) {
        // Each flag lets its action happen once, and the comparisons with >= allow for seconds
        // that were skipped. Both actions run inside the polling loop, which waits for the script
        // to end.
        if (!stopped && elapsed >= stopAt) {
            stopped = true;
            m_own.run("stop");
        } else if (stopped && !started && elapsed >= stopAt + 3) {
            started = true;
            EXPECT_EQ(m_own.run("start").rfind("host=", 0), 0u);
        }
    });
    // Without the restart the checks below would prove nothing, and the connection would meet a
    // stopped server.
    ASSERT_TRUE(started);
    const test::TestServer& s = m_own.server;
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);
    TSimpleManager& m = *SharedManager();
    expectSound(m, reports);
    const Totals t = total(reports);
    for (size_t i = 0; i < reports.size(); ++i) {
        const ClerkReport& r = reports[i];
        // Every clerk must have met the stop, or its run says nothing about reconnecting.
        EXPECT_GE(r.lostFailures(), 1) << "clerk " << i + 1 << " reported no failed save";
        EXPECT_TRUE(r.wentOnAfterFailure) << "clerk " << i + 1 << " did not go on after its failures";
    }
    // Nothing a clerk was told was saved is missing.
    std::set<std::string> stored;
    {
        TSimpleQuery& q = m.NewQuery();
        TSimpleRelease release(q);
        q.Execute("select L_ID from LICENSES", true);
        for (; !q.Eof(); q.Next())
            stored.insert(q.Fields(0).AsString());
    }
    // Counts permits that a clerk reported as added but whose key is not in the table.
    int missing = 0;
    for (const ClerkReport& r : reports)
        for (int key : r.added)
            missing += stored.count(std::to_string(key)) == 0;
    EXPECT_EQ(missing, 0);
    // At least, not exactly: the server may commit just before it stops, so that the row is stored
    // while the clerk never gets the answer and reports a failure. The history rows follow the
    // same reasoning.
    EXPECT_GE(std::stoi(one(m, "select count(*) from PAYMENT")), t.requests);
    EXPECT_GE(std::stoi(one(m, "select count(*) from LICENSES_HIST")), t.adds + t.edits);
    std::printf("%s through a restart: %d permits added, %d changed, %d requests, %d log entries, %zu failed "
                "saves reported\n",
                s.name.c_str(), t.adds, t.edits, t.requests, t.logs, t.failures.size());
    ReleaseSharedManager();
}

// The parameter becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so a new server kind needs such a name.
INSTANTIATE_TEST_SUITE_P(OwnServers, ClerksThroughARestart, ::testing::ValuesIn(faultServers()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
