// "Нови ВР" over 10,000 temporary permits, on each server: every permit copied into a new
// period in one unit of work (history and log entry per copy), then the same run again, which
// must find every copy and add none. Prints FIGURE lines; the target holds on embedded
// Firebird, and a missed target is marked, never hidden.

#include "bench/BenchSchema.h"
#include "bench/BenchServers.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/termperm/NewPeriod.h"
#include "registers/CodeLists.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// Each firm gets two permits, because fill() writes half as many firms as permits.
constexpr int kPermits = 10000;
constexpr double kTargetSeconds = 20.0;

// Loads the firms first, so that each permit's TP_FID names a row already written. Everything goes
// in one transaction on a connection of its own, committed before the measured session reads it.
void fill(const test::TestDatabase& database) {
    const int dialect = database.server().dialect;
    auto marks = [dialect](int count) { return bench::ValueMarks(dialect, count); };
    auto conn = database.connect();
    conn->startTransaction(IsolationLevel::ReadCommitted);
    auto firm =
        conn->prepare("insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (" + marks(4) + ")");
    for (int i = 1; i <= kPermits / 2; ++i) {
        firm->bind(0, Value(i));
        // The word pair repeats after 400 firms, so the number keeps the names distinct. Firm 47
        // takes first word 7 (47 % 20) and second word 2 (47 / 20).
        firm->bind(1, Value(std::string(bench::kFirmFirst[i % 20]) + " " + bench::kFirmSecond[(i / 20) % 20] +
                            " " + std::to_string(i) + " ООД"));
        firm->bind(2, Value(std::to_string(100000000 + i)));
        firm->bind(3, Value("F"));
        firm->execute();
    }
    auto permit =
        conn->prepare("insert into TERMPERM (TP_ID, TP_NOMTXT, TP_TYPE, TP_DTSTART, TP_DTSTOP, TP_FID, "
                      "TP_STOCK, TP_EQUIPMENT, TP_PLACE, TP_STATIONARYOBJECT, TP_ERASED) values (" +
                      marks(11) + ")");
    for (int i = 1; i <= kPermits; ++i) {
        permit->bind(0, Value(i));
        permit->bind(1, Value("ВР-" + std::to_string(i)));
        permit->bind(2, Value(1 + i % 3));
        permit->bind(3, Value(Date::fromYmd(2024, 5, 1)));
        permit->bind(4, Value(Date::fromYmd(2024, 5, 31)));
        // Permits 1 and 5001 both give firm 1, and permit 5000 gives firm 5000, so the result
        // stays within the firms loaded above.
        permit->bind(5, Value((i - 1) % (kPermits / 2) + 1));
        // Every fourth permit has a null here and every seventh has a null TP_STATIONARYOBJECT, so
        // the copied rows include nulls; permit 28 has both.
        permit->bind(6, i % 4 == 0 ? Value() : Value(std::string(bench::kFirmFirst[i % 20])));
        permit->bind(7, Value("маса и чадър"));
        permit->bind(8,
                     Value("пл. " + std::string(bench::kFirmSecond[i % 20]) + " " + std::to_string(i % 50)));
        permit->bind(9, i % 7 == 0 ? Value() : Value("павилион"));
        permit->bind(10, Value("F"));
        permit->execute();
    }
    // The permits were inserted with explicit keys, which does not advance the generator or
    // sequence. Without this step the next value drawn could repeat a loaded key.
    conn->prepare(dialect == 1 ? "set generator SET_TPID_GEN to " + std::to_string(kPermits)
                               : "select setval('set_tpid_gen', " + std::to_string(kPermits) + ")")
        ->execute();
    conn->commit();
    // PostgreSQL plans from stored statistics, so they are refreshed after the bulk load is
    // committed and before the timed runs.
    if (dialect == 2)
        conn->prepare("analyze termperm")->execute();
}

// Reads the permits that fill() wrote, in key order, in the form CreateForNewPeriod takes.
std::vector<TNewPeriodSource> sources() {
    std::string columns;
    // The columns follow the order of NewPeriodColumns(), and the values pushed below keep that
    // order.
    for (const std::string& c : NewPeriodColumns())
        columns += ", " + c;
    std::vector<TNewPeriodSource> list;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Execute("select TP_ID" + columns + " from TERMPERM where TP_DTSTART = \"01.05.2024\" order by TP_ID",
              true);
    for (; !q.Eof(); q.Next()) {
        TNewPeriodSource s;
        s.key = static_cast<int>(q.Fields(0).AsInteger());
        // Field 0 is the key, so the copied values begin at field 1; values[0] belongs to the
        // first name in NewPeriodColumns().
        for (int i = 1; i < q.FieldCount(); ++i)
            s.values.push_back(q.Fields(i).AsValue());
        list.push_back(std::move(s));
    }
    return list;
}

// An administrator's session on the shared connection, closed again on every path.
struct Session {
    // The connection opens first, because the log is then started on the shared manager.
    explicit Session(const test::TestServer& s) {
        bench::OpenProgramConnection(s);
        LoginInfo().User.UserId = 1;
        SetAccessLevel(6);
        LogInit(SharedManager(), 1, 0, "VEN", "bench");
        LoadCodeLists();
    }
    // Undoes the setup in reverse: the code lists go first and the shared manager last.
    ~Session() {
        ReleaseCodeLists();
        TdmMain::Shutdown();
        ReleaseSharedManager();
    }
    // A copy would run the teardown a second time.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The session is declared after the database, so it is destroyed first, on an exception too, and
// the shared connection is released before the test database goes.
bool benchServer(const test::TestServer& server) {
    test::TestDatabase database(server);
    const auto& s = database.server();
    bench::CreateSchema(s);
    fill(database);
    Session session(s);
    const std::vector<TNewPeriodSource> rows = sources();
    // Only the copying is timed; the source rows were read beforehand, and both runs get the same
    // rows and period.
    auto run = [&] {
        const auto begin = Clock::now();
        const TNewPeriodResult r =
            CreateForNewPeriod(rows, Date::fromYmd(2024, 6, 1), Date::fromYmd(2024, 6, 30));
        return std::make_pair(std::chrono::duration<double>(Clock::now() - begin).count(), r);
    };
    const auto [first, made] = run();
    const auto [again, none] = run();
    // A time counts only if the work was complete: 10,000 copies and then none, with 10,000
    // skipped. Otherwise the exception stops the run before a figure is printed.
    if (static_cast<int>(made.created.size()) != kPermits || !none.created.empty() ||
        none.skipped != kPermits)
        throw std::runtime_error("wrong copies: " + std::to_string(made.created.size()) + " then " +
                                 std::to_string(none.created.size()));
    bool met = true;
    const std::string name = "termperm_new_period_10k_s";
    // The target is judged on dialect 1 only. For another server the time is printed for
    // information and met stays true.
    if (s.dialect == 1) {
        met = first <= kTargetSeconds;
        std::printf("FIGURE %s %.3f s <=%g%s\n", name.c_str(), first, kTargetSeconds, met ? "" : "  MISSED");
    } else {
        std::printf("   (%s on %s: %.3f s)\n", name.c_str(), s.name.c_str(), first);
    }
    std::printf("   (%s: the second run, all %d skipped, took %.3f s)\n", s.name.c_str(), kPermits, again);
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::RunOnServers(benchServer);
}
