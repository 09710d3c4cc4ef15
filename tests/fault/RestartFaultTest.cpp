// The data path against a database server that restarts in the middle of a save. A private
// PostgreSQL server (its own port and folder, never the shared test server) is stopped and
// started again before each step of a save in turn: every round trip any connection of the
// program makes (start of a transaction, prepare, execute, commit), including the group
// check's second connection. After every trial the database is read on a connection of its
// own and compared with what the save reported:
//   - nothing is half-saved (the document, its history and its log entry come together);
//   - no false success (reported saved, not stored);
//   - nothing stored but reported failed (the clerk would save it twice);
//   - the operation after the restart succeeds.
// Each save is one row of a table, so another register's save is added as another row.

#include "data/SimpleManager.h"
#include "data/driver/PostgresConnection.h"
#include "documents/permits/Permits.h"
#include "documents/store/DocumentStore.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "schema/tool/SchemaAdmin.h"
#include "schema/tool/SchemaScript.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vendaria;

namespace {

constexpr int kPort = 55452;
constexpr const char* kServerFolder = "/var/tmp/vendaria-pg-fault";
constexpr const char* kDatabase = "vendaria_fault";
constexpr const char* kUser = "vendaria";
constexpr const char* kPassword = "vendaria-test";
constexpr int kMaxSteps = 200; // a save with more round trips than this is a fault of its own

bool pgserver(const std::string& command) {
    const std::string line = "VENDARIA_PG_PORT=" + std::to_string(kPort) +
                             " VENDARIA_PG_DIR=" + kServerFolder + " VENDARIA_PG_PASSWORD=" + kPassword +
                             " '" VENDARIA_SOURCE_DIR "/scripts/pgserver' " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

void restartServer() {
    ASSERT_TRUE(pgserver("stop"));
    ASSERT_TRUE(pgserver("start"));
}

// Counts the round trips and restarts the server before the chosen one.
struct Steps {
    int count = 0;
    int restartAt = -1;
    bool restarted = false;
    void step() {
        if (count++ == restartAt) {
            restartServer();
            restarted = true;
        }
    }
};
Steps g_steps;

class StepStatement : public DriverStatement {
public:
    explicit StepStatement(std::unique_ptr<DriverStatement> inner) : m(std::move(inner)) {}
    std::size_t parameterCount() const override { return m->parameterCount(); }
    void bind(std::size_t index, const Value& value) override { m->bind(index, value); }
    void clearBindings() override { m->clearBindings(); }
    void execute() override {
        g_steps.step();
        m->execute();
    }
    bool hasResult() const override { return m->hasResult(); }
    const std::vector<ColumnInfo>& columns() const override { return m->columns(); }
    bool fetch() override { return m->fetch(); }
    bool isNull(std::size_t col) const override { return m->isNull(col); }
    std::int64_t getInt(std::size_t col) const override { return m->getInt(col); }
    double getFloat(std::size_t col) const override { return m->getFloat(col); }
    std::string_view getText(std::size_t col) override { return m->getText(col); }
    Value value(std::size_t col) override { return m->value(col); }
    std::int64_t rowsAffected() const override { return m->rowsAffected(); }
    void closeCursor() override { m->closeCursor(); }

private:
    std::unique_ptr<DriverStatement> m;
};

class StepConnection : public DriverConnection {
public:
    explicit StepConnection(std::unique_ptr<DriverConnection> inner) : m(std::move(inner)) {}
    void open() override { m->open(); }
    void close() override { m->close(); }
    bool isOpen() const override { return m->isOpen(); }
    bool alive(bool ping) override { return m->alive(ping); }
    DriverParams& params() override { return m->params(); }
    void startTransaction(IsolationLevel level) override {
        g_steps.step();
        m->startTransaction(level);
    }
    void commit() override {
        g_steps.step();
        m->commit();
    }
    void rollback() override { m->rollback(); }
    bool inTransaction() const override { return m->inTransaction(); }
    std::unique_ptr<DriverStatement> prepare(std::string_view sql) override {
        g_steps.step();
        return std::make_unique<StepStatement>(m->prepare(sql));
    }

private:
    std::unique_ptr<DriverConnection> m;
};

// What the database holds of one save, read on a connection of the test's own.
struct Stored {
    int documents = 0;
    int history = 0;
    int log = 0;
    bool Whole() const { return documents == 1 && history >= 1 && log == 1; }
    bool None() const { return documents == 0 && history == 0 && log == 0; }
};

int countOf(DriverConnection& c, const std::string& sql, const std::string& marker) {
    auto stmt = c.prepare(sql);
    stmt->bind(0, Value(marker));
    stmt->execute();
    const int n = stmt->fetch() ? static_cast<int>(stmt->getInt(0)) : 0;
    stmt->closeCursor();
    return n;
}

// One register's save: runs it with a unique marker (returning normally only when the save
// reported success, "saved, but ..." included) and reads back what is stored for the marker.
struct SaveRow {
    const char* name;
    std::function<void(const std::string& marker)> save;
    std::function<Stored(DriverConnection& check, const std::string& marker)> stored;
};

// The firm save of the parties register (Qt-free): a history group, the FIRMS row with its
// history row (through the group check's second connection), the action-log entry, one
// transaction; the party is read back after the commit.
SaveRow firmSave() {
    return {"firm",
            [](const std::string& marker) {
                TSimpleManager& manager = RequireSharedManager();
                int key = 0;
                const TSaveOutcome outcome = RunInTransaction(
                    manager.Database(),
                    [&] {
                        const int group = static_cast<int>(
                            manager.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
                        key = TCommonDB::SavePerson(marker, "02 981 1111", group, 0, true, "").key;
                        LogActionText(key, 0, 0, "firm " + marker, marker, 1101);
                    },
                    [&] {
                        if (TCommonDB::GetDealer(key).name != marker)
                            throw std::runtime_error("the saved firm reads back differently");
                    });
                (void)outcome; // "saved, but ..." is still saved
            },
            [](DriverConnection& check, const std::string& marker) {
                Stored s;
                s.documents = countOf(check, "select count(*) from firms where f_name = $1", marker);
                s.history = countOf(check, "select count(*) from firms_hist where f_name = $1", marker);
                s.log = countOf(check, "select count(*) from actionlog where al_comment = $1", marker);
                return s;
            }};
}

// The permit save through the document store: the history group, the type's counter number,
// the LICENSES row, its history with the holder's and the site's, the action-log entry, one
// transaction. The holder, the site and the type are made once, before any restart.
SaveRow permitSave() {
    return {
        "permit",
        [](const std::string& marker) {
            static TSimpleManager* preparedFor = nullptr;
            if (preparedFor != SharedManager()) {
                TSimpleManager& m = RequireSharedManager();
                RunInTransaction(m.Database(), [&] {
                    TSimpleQuery& q = m.NewQuery();
                    TSimpleRelease release(q);
                    q.Execute("select count(*) from FIRMS where F_ID = 9001", true);
                    if (q.Fields(0).AsInteger() > 0)
                        return;
                    for (const char* sql :
                         {"insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (9001, \"Проба ООД\", \"1\")",
                          "insert into OBJECTS (O_ID, O_NAME) values (9001, \"Обект проба\")",
                          "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, "
                          "NUMKIND_ACTIVE, NUMKIND_VALUE) values (9001, \"П-\", \"Y\", \"T\", 0)",
                          "insert into LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) values (9001, \"Проба\", "
                          "9001)"})
                        q.Execute(sql, false);
                });
                SetAccessLevel(6);
                LoadCodeLists();
                preparedFor = SharedManager();
            }
            TDocumentStore store(PermitsDocuments());
            TDocumentWrite write;
            write.typeText = "Проба";
            write.values = {{"L_FIRM", Value(9001)},
                            {"L_OBJ", Value(9001)},
                            {"L_DATASTART", Value(Date::fromYmd(2024, 3, 1))},
                            {"L_ERASED", Value(std::string("F"))},
                            {"L_COMENT", Value(marker)}};
            write.logText = [marker](const std::string&) { return marker; };
            store.Save(write);
        },
        [](DriverConnection& check, const std::string& marker) {
            Stored s;
            s.documents = countOf(check, "select count(*) from licenses where l_coment = $1", marker);
            s.history = countOf(check, "select count(*) from licenses_hist where l_coment = $1", marker);
            s.log = countOf(check, "select count(*) from actionlog where al_blob = $1", marker);
            return s;
        }};
}

class RestartFault : public ::testing::TestWithParam<SaveRow> {
public:
    static void SetUpTestSuite() {
        if (!pgserver("start"))
            return;
        SchemaAdmin admin({dtPostgre, kDatabase, "127.0.0.1", kPort, kUser, kPassword}, DefaultSchemaRoot(),
                          VENDARIA_VERSION);
        admin.Create(true, true);
        s_ready = true;
    }
    static void TearDownTestSuite() {
        if (s_ready) {
            DriverParams server = serverParams("postgres");
            try {
                dropPostgresDatabase(server, kDatabase);
            } catch (const std::exception&) {
                // the server is stopped below either way
            }
        }
        pgserver("stop");
    }

protected:
    static DriverParams serverParams(const std::string& database) {
        DriverParams p;
        p.set("HostName", "127.0.0.1");
        p.set("Server Port", std::to_string(kPort));
        p.set("DataBase", database);
        p.set("User_Name", kUser);
        p.set("Password", kPassword);
        return p;
    }
    void SetUp() override {
        ASSERT_TRUE(s_ready) << "the fault test's own PostgreSQL server (port " << kPort << ", "
                             << kServerFolder << ") could not be started with scripts/pgserver";
        TSimpleDatabase::SetConnectionFactory(
            [](int dialect) { return std::make_unique<StepConnection>(createDriverConnection(dialect)); });
        ReleaseSharedManager();
        OpenSharedConnection("127.0.0.1", kPort, kDatabase, "Postgre", kUser, kPassword);
        LoginInfo().User.UserId = 5;
        LogInit(SharedManager(), 5, 1, "L", "tester");
    }
    void TearDown() override {
        ReleaseCodeLists();
        TdmMain::Shutdown();
        ReleaseSharedManager();
        TSimpleDatabase::SetConnectionFactory(nullptr);
        g_steps = {};
    }
    Stored stored(const SaveRow& row, const std::string& marker) {
        auto check = createDriverConnection(dtPostgre);
        check->params() = serverParams(kDatabase);
        check->open();
        return row.stored(*check, marker);
    }
    static bool s_ready;
};
bool RestartFault::s_ready = false;

// Trials: a restart while the program is idle, then one before each step of the save in turn,
// until a trial runs through without reaching its step.
TEST_P(RestartFault, SaveSurvivesARestartAtEveryStep) {
    const SaveRow& row = GetParam();
    const auto started = std::chrono::steady_clock::now();
    int halfSaved = 0, falseSuccess = 0, storedButFailed = 0, failedAfterRestart = 0, trials = 0;

    // Idle: the server restarts between two saves; the first save after it succeeds.
    {
        const std::string warm = std::string(row.name) + "-warm";
        ASSERT_NO_THROW(row.save(warm));
        restartServer();
        const std::string marker = std::string(row.name) + "-idle";
        try {
            row.save(marker);
        } catch (const std::exception& e) {
            ++failedAfterRestart;
            ADD_FAILURE() << "first save after an idle restart failed: " << e.what();
        }
        EXPECT_TRUE(stored(row, marker).Whole());
    }

    for (int step = 0; step < kMaxSteps; ++step) {
        const std::string marker = std::string(row.name) + "-step" + std::to_string(step);
        g_steps = {};
        g_steps.restartAt = step;
        bool reported = false;
        std::string failure;
        try {
            row.save(marker);
            reported = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        const bool restarted = g_steps.restarted;
        const int steps = g_steps.count;
        g_steps = {};
        const Stored s = stored(row, marker);
        ++trials;
        if (!s.Whole() && !s.None()) {
            ++halfSaved;
            ADD_FAILURE() << "step " << step << ": half-saved (" << s.documents << " rows, " << s.history
                          << " history, " << s.log << " log)";
        }
        if (reported && !s.Whole()) {
            ++falseSuccess;
            ADD_FAILURE() << "step " << step << ": reported saved, not stored";
        }
        if (!reported && !s.None()) {
            ++storedButFailed;
            ADD_FAILURE() << "step " << step << ": stored, but reported: " << failure;
        }
        if (!reported) {
            EXPECT_NE(failure.find("Нищо не е записано"), std::string::npos)
                << "step " << step << ": a failed save must say that nothing was saved: " << failure;
        }
        if (!restarted) {
            EXPECT_TRUE(reported) << failure;
            EXPECT_GT(steps, 5) << "the save made suspiciously few round trips";
            break;
        }
        // The operation after the restart succeeds (on every connection the save uses).
        const std::string next = marker + "-next";
        try {
            row.save(next);
        } catch (const std::exception& e) {
            ++failedAfterRestart;
            ADD_FAILURE() << "step " << step << ": the save after the restart failed: " << e.what();
        }
        EXPECT_TRUE(stored(row, next).Whole()) << "step " << step;
        ASSERT_LT(step + 1, kMaxSteps) << "the save never ran through";
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ RESTARTS ] " << row.name << ": " << trials << " trials, " << halfSaved << " half-saved, "
              << falseSuccess << " false success, " << storedButFailed << " stored but reported failed, "
              << failedAfterRestart << " failed after a restart, " << seconds << " s\n";
    EXPECT_EQ(halfSaved + falseSuccess + storedButFailed + failedAfterRestart, 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, RestartFault, ::testing::Values(firmSave(), permitSave()),
                         [](const ::testing::TestParamInfo<SaveRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
