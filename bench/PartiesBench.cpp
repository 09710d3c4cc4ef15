// The quick search of the party chooser on 100,000 firms, on each server: the typed part of a
// name looked up in F_CLEARNAME with "containing", counted and read as the chooser does.
// Prints FIGURE lines; a missed target is marked, never hidden.

#include "bench/BenchServers.h"
#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vendaria;

namespace {

constexpr int kFirms = 100000;
constexpr double kTargetMs = 300;

using vendaria::bench::kFirmFirst;
using vendaria::bench::kFirmSecond;
const char* const kForm[] = {"ООД", "ЕООД", "АД", "ЕТ", "СД"};

std::string firmName(int i) {
    return std::string(kFirmFirst[i % 20]) + " " + kFirmSecond[(i / 20) % 20] + " " +
           std::to_string(i / 400) + " " + kForm[i % 5];
}

// The chooser's two statements for one typed text; returns the rows read.
int quickSearch(const std::string& typed) {
    const std::string clear = ClearStr(typed);
    TSimpleManager& m = RequireSharedManager();
    {
        TSimpleQuery& q = m.NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("P").SetAsString(clear);
        q.Execute("select count(*) from firms f where (f.F_CLEARNAME containing :P)", true);
    }
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("P").SetAsString(clear);
    q.Execute("select f.f_id, f.f_name, f.f_bulstat, f.f_addr_place, m.f_name as f_manager "
              "from firms f left join firms m on m.f_id = f.f_managerid where (f.F_CLEARNAME containing :P) "
              "order by f.f_name",
              true);
    TSimpleMemData rows;
    rows.LoadFrom(q);
    return rows.RecordCount();
}

bool benchServer(const vendaria::test::TestServer& server) {
    vendaria::test::TestDatabase database(server);
    const auto& s = database.server();
    SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                      VENDARIA_VERSION);
    admin.RunScripts(false);
    admin.RunScripts(true);
    {
        auto conn = database.connect();
        conn->startTransaction(IsolationLevel::ReadCommitted);
        const std::string marks = s.dialect == 1 ? "?, ?, ?, ?" : "$1, $2, $3, $4";
        auto ins =
            conn->prepare("insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (" + marks + ")");
        for (int i = 1; i <= kFirms; ++i) {
            ins->bind(0, Value(i));
            ins->bind(1, Value(firmName(i)));
            ins->bind(2, Value(std::to_string(100000000 + i)));
            ins->bind(3, Value("F"));
            ins->execute();
        }
        conn->commit();
        if (s.dialect == 2) {
            // What the server's autovacuum does after a bulk load.
            conn->prepare("analyze firms")->execute();
        }
    }
    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);

    // A part of a name as a clerk types it: a word and the number of its series.
    const char* const typed[] = {"пирин 17", "витоша 5", "арда 24", "рила 11", "осъм 3"};
    // Each text's best of three rounds; the figure is the slowest text.
    int rows = 0;
    double best = 0;
    for (const char* text : typed) {
        double own = 1e30;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            rows = quickSearch(text);
            own = std::min(
                own,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        best = std::max(best, own);
    }
    // The slowest case: a common word matching many rows.
    auto start = std::chrono::steady_clock::now();
    const int broad = quickSearch("строй");
    const double broadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const bool met = best < kTargetMs;
    std::printf("FIGURE parties_search_ms_%s %.1f ms <300%s\n", s.name.c_str(), best, met ? "" : "  MISSED");
    std::printf("   (%d rows for a name part; %d rows for a common word in %.1f ms)\n", rows, broad, broadMs);
    ReleaseSharedManager();
    return met;
}

} // namespace

int main() {
    return vendaria::bench::RunOnServers(benchServer);
}
