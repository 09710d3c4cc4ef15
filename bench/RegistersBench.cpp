// The code lists on a database holding 10,000 values in each list, on each server: what
// start-up pays for them (TNomens::RefreshAll, which leaves each list to load on its first
// use) and the slowest first use of one list. Prints FIGURE lines; a missed target is marked,
// never hidden.

#include "bench/BenchServers.h"
#include "data/SimpleManager.h"
#include "registers/Nomenclature.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vendaria;

namespace {

constexpr int kValues = 10000;

// Returns true only when both the start-up time and the slowest first use stay within the limit.
bool benchServer(const vendaria::test::TestServer& server) {
    vendaria::test::TestDatabase database(server);
    const auto& s = database.server();
    SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                      VENDARIA_VERSION);
    admin.RunScripts(false);
    admin.RunScripts(true);
    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);

    // Serves only to name the tables and columns to fill; the timed rounds use lists of their own.
    TNomens nomens(SharedManager());
    // Fill every list that is a code table of its own.
    {
        auto conn = database.connect();
        conn->startTransaction(IsolationLevel::ReadCommitted);
        for (int i = 0; i < nomens.Count(); ++i) {
            TNomenclature& list = nomens.Items(i);
            // These tables keep the rows they have, but their lists are still timed below.
            if (list.TableName == "TERMPERM" || list.TableName == "ROOMREG" || list.TableName == "USERS" ||
                list.TableName == "HISTORY_TYPES")
                continue;
            // Emptying the table first frees keys 1 to kValues and leaves exactly that many rows.
            auto del = conn->prepare("delete from " + list.TableName);
            del->execute();
            std::string marks = s.dialect == 1 ? "?, ?" : "$1, $2";
            auto ins = conn->prepare("insert into " + list.TableName + " (" + list.KeyField + ", " +
                                     list.TextField + ") values (" + marks + ")");
            for (int k = 1; k <= kValues; ++k) {
                ins->bind(0, Value(k));
                // The multiplier shuffles the texts against the keys without repeating one: k = 1
                // gives 7919, k = 13 gives 102947 % 100000 = 2947. The product peaks at
                // 79,190,000, which fits an int.
                ins->bind(1, Value(list.Caption + " стойност " + std::to_string(k * 7919 % 100000)));
                ins->execute();
            }
        }
        // The rows go in over a separate connection, so they must be committed before the shared
        // one can read them.
        conn->commit();
    }
    double startup = 1e30, slowest = 1e30, all = 1e30;
    std::string slowestName;
    for (int round = 0; round < 3; ++round) {
        // A list loads on its first use, so each round needs a new object; a reused one would
        // already hold its data.
        TNomens fresh(SharedManager());
        auto start = std::chrono::steady_clock::now();
        fresh.RefreshAll();
        startup = std::min(
            startup,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Each list on its first use: the slowest one counts.
        double roundSlowest = 0, roundAll = 0;
        std::string roundName;
        for (int i = 0; i < fresh.Count(); ++i) {
            auto first = std::chrono::steady_clock::now();
            fresh.Items(i).GetData();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
            roundAll += ms;
            if (ms > roundSlowest) {
                roundSlowest = ms;
                roundName = fresh.Items(i).Name;
            }
        }
        // Keeps the best round's slowest list, with its name: slowest times of 120, 90 and 100 ms
        // give 90. The start-up and total times take their own minimum, possibly from another
        // round.
        if (roundSlowest < slowest) {
            slowest = roundSlowest;
            slowestName = roundName;
        }
        all = std::min(all, roundAll);
    }
    // Exactly 300 ms still passes. The limit is repeated in both FIGURE lines below, so change
    // them together.
    bool met = slowest <= 300 && startup <= 300;
    std::printf("FIGURE nomens_load_10k_per_list_%s %.1f ms <=300%s\n", s.name.c_str(), slowest,
                slowest <= 300 ? "" : "  MISSED");
    std::printf("   (slowest list %s; every list loaded one after another %.1f ms)\n", slowestName.c_str(),
                all);
    std::printf("FIGURE nomens_startup_ms_%s %.1f ms <=300%s\n", s.name.c_str(), startup,
                startup <= 300 ? "" : "  MISSED");
    ReleaseSharedManager();
    return met;
}

} // namespace

int main() {
    return vendaria::bench::RunOnServers(benchServer);
}
