// Loading every code list (TNomens::RefreshAll) on a database holding 10,000 values in each
// list, on each server. Prints FIGURE lines; a missed target is marked, never hidden.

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

    TNomens nomens(SharedManager());
    // Fill every list that is a code table of its own.
    {
        auto conn = database.connect();
        conn->startTransaction(IsolationLevel::ReadCommitted);
        for (int i = 0; i < nomens.Count(); ++i) {
            TNomenclature& list = nomens.Items(i);
            if (list.TableName == "TERMPERM" || list.TableName == "ROOMREG" || list.TableName == "USERS" ||
                list.TableName == "HISTORY_TYPES")
                continue;
            auto del = conn->prepare("delete from " + list.TableName);
            del->execute();
            std::string marks = s.dialect == 1 ? "?, ?" : "$1, $2";
            auto ins = conn->prepare("insert into " + list.TableName + " (" + list.KeyField + ", " +
                                     list.TextField + ") values (" + marks + ")");
            for (int k = 1; k <= kValues; ++k) {
                ins->bind(0, Value(k));
                ins->bind(1, Value(list.Caption + " стойност " + std::to_string(k * 7919 % 100000)));
                ins->execute();
            }
        }
        conn->commit();
    }
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        TNomens fresh(SharedManager());
        auto start = std::chrono::steady_clock::now();
        fresh.RefreshAll();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bool met = best <= 300;
    std::printf("FIGURE nomens_load_10k_per_list_%s %.1f ms <=300%s\n", s.name.c_str(), best,
                met ? "" : "  MISSED");
    ReleaseSharedManager();
    return met;
}

} // namespace

int main() {
    return vendaria::bench::RunOnServers(benchServer);
}
