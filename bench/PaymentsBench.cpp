// SyncAllPayments over 20,000 cash-desk requests against the stand-in cash desk loaded through
// the link, on each server: a quarter of the orders paid, a few annulled, the rest open. The
// time of the whole run and, apart, the time spent in the library's calls and in the database.
// Prints
//   FIGURE payments_sync_20k_s <seconds> s <=10          (embedded Firebird)
//   FIGURE payments_sync_20k_s_postgresql <seconds> s <=10
// with the library and database shares beside them. A missed target is marked, never hidden.

#include "bench/BenchSchema.h"
#include "bench/BenchServers.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "platform/tillbox/TillboxStore.h"
#include "shell/LoginInfo.h"
#include "shell/UserSetting.h"
#include "tests/support/TestDatabase.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRequests = 20000;
constexpr double kTargetSeconds = 10.0;

class Granting : public ICashDeskAccess {
public:
    bool MayUseApplication(const std::string&) override { return true; }
    bool ApplicationDatabase(const std::string&, TRDatabase&) override { return true; }
};

// The stand-in's folder: one fee, 20,000 orders, every fourth paid, every hundredth annulled.
void fillCashDesk(const std::filesystem::path& folder) {
    std::ofstream(folder / "tillbox-fees.ini")
        << "[12]\nDescription=Fee\nAmount=10\nDueDays=30\nYear=0\nVat=20\n";
    tillbox::TTillboxStore store(folder);
    store.Begin();
    const int person = store.AddPerson({"Firm", "121212121", "", "", "", "", "", ""});
    for (int i = 1; i <= kRequests; ++i) {
        tillbox::Order o;
        o.DocumentId = i;
        o.TaxCode = 12;
        o.Amount = 10;
        o.OrderText = "Fee";
        o.PersonId = person;
        const int id = store.AddOrder(o);
        if (i % 4 == 0)
            store.Pay(id, "", 46000, 2, 0);
        if (i % 100 == 0)
            store.Annul(id, "bench");
    }
    store.Commit();
}

// The requests in PAYMENT, one per order, in one transaction.
void fillPayments() {
    TSimpleDatabase& db = RequireSharedManager().Database();
    RunInTransaction(db, [] {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        for (int i = 1; i <= kRequests; ++i) {
            q.Params().ParamByName("ID").SetAsInteger(i);
            q.Execute("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_TOID, P_VAL, P_INFO, P_FLAGS, P_TAXKASA, "
                      "P_FIRMID) values (:ID, 1, 1, :ID, 10, \"Fee\", \"11000000000000000000\", 12, 1)",
                      false);
        }
        // Local payments are never asked about.
        q.Params().ParamByName("ID").SetAsInteger(kRequests + 1);
        q.Execute(
            "insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_TOID, P_VAL, P_INFO, P_FLAGS, P_TAXKASA, P_FIRMID) "
            "values (:ID, 1, 1, 0, 10, \"Local\", \"11000000000000000000\", 0, 1)",
            false);
    });
}

bool benchServer(const test::TestServer& server, const std::filesystem::path& library) {
    test::TestDatabase database(server);
    bench::CreateSchema(database.server());
    bench::OpenProgramConnection(database.server());
    const std::filesystem::path folder = bench::PrivateCashDeskFolder();
    fillCashDesk(folder);
    fillPayments();
    UserSetting().CashDeskLink = true;
    Granting access;
    TCashDeskLinkOptions options;
    options.LibraryPath = library;
    ConnectCashDesk(access, options);
    if (!CashDesk())
        throw std::runtime_error("the stand-in cash desk did not link");

    const auto started = Clock::now();
    const TSyncReport report = TCommonPayment::SyncAllPayments();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    DisconnectCashDesk();
    std::filesystem::remove_all(folder);
    ReleaseSharedManager();

    const std::string name =
        server.dialect == 1 ? "payments_sync_20k_s" : "payments_sync_20k_s_" + server.name;
    const bool met = bench::Figure(name, seconds, "s", kTargetSeconds);
    std::printf(
        "   %d requests asked, %d written (%d newly annulled); library calls %.3f s, database %.3f s\n",
        report.Rows, report.Updated, report.Annulled, report.LibrarySeconds, report.DatabaseSeconds);
    return met && report.Rows == kRequests;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path library =
        std::filesystem::absolute(argc > 1 ? argv[1] : VENDARIA_TILLBOX_LIBRARY);
    return bench::RunOnServers([&](const test::TestServer& s) { return benchServer(s, library); });
}
