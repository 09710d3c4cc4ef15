// A group request for 5,000 permits against the stand-in cash desk loaded through the link, on
// each server: the permits found with their (missing) requests for the year, one fee, every
// permit requested in its own unit of work, as "Запиши данни" does it. Prints
//   FIGURE group_requests_5k_s <seconds> s <=30          (embedded Firebird)
//   FIGURE group_requests_5k_s_postgresql <seconds> s <=30
// A missed target is marked, never hidden.

#include "bench/BenchSchema.h"
#include "bench/BenchServers.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentGroup.h"
#include "shell/ActionLog.h"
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

// Times a group of fee requests from finding the permits to saving the last request, then counts
// the rows in the database to confirm the result. Each server gets its own test database, schema,
// permits and cash desk folder. The program's shared state, namely the manager, the login, the log
// and the cash desk link, is set up in that order before the clock starts and is taken down after
// the count. A server passes when the time is within the target and PAYMENT holds one row per
// permit.
constexpr int kPermits = 5000;
constexpr double kTargetSeconds = 30.0;

// Grants whatever the link asks, and leaves the database handed to ApplicationDatabase untouched.
class Granting : public ICashDeskAccess {
public:
    bool MayUseApplication(const std::string&) override { return true; }
    bool ApplicationDatabase(const std::string&, TRDatabase&) override { return true; }
};

// Inserts one firm, one fee and permits numbered 1 to kPermits in a single transaction, through
// the shared manager, which must therefore be connected already. The fee's TAX_KASAID, 12, is also
// the section name in tillbox-fees.ini; the two must stay equal for the desk's fee to match.
void fillPermits() {
    RunInTransaction(RequireSharedManager().Database(), [] {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Execute("insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (1, \"Firm\", \"121212121\")", false);
        q.Execute("insert into TAXES_KL (TAX_ID, TAX_KASAID, TAX_TEXT, TAX_DESC) values (1, \"12\", \"Fee\", "
                  "\"Fee\")",
                  false);
        for (int i = 1; i <= kPermits; ++i) {
            q.Params().ParamByName("ID").SetAsInteger(i);
            q.Params().ParamByName("NO").SetAsString("P-" + std::to_string(i));
            q.Execute(
                "insert into LICENSES (L_ID, L_FIRM, L_NO, L_DATASTART, L_KIND, L_ERASED) values (:ID, 1, "
                ":NO, \"01.03.2024\", 1, \"F\")",
                false);
        }
    });
}

bool benchServer(const test::TestServer& server, const std::filesystem::path& library) {
    test::TestDatabase database(server);
    bench::CreateSchema(database.server());
    bench::OpenProgramConnection(database.server());
    const std::filesystem::path folder = bench::PrivateCashDeskFolder();
    // The temporary stream closes at the end of this statement, so the fee file is complete before
    // the cash desk is linked.
    std::ofstream(folder / "tillbox-fees.ini")
        << "[12]\nDescription=Fee\nAmount=10\nDueDays=30\nYear=2025\nVat=20\n";
    fillPermits();
    LoginInfo().User.UserId = 5;
    SetAccessLevel(6);
    LogInit(SharedManager(), 5, 0, "VEN", "bench");
    UserSetting().CashDeskLink = true;
    // Declared at function level, so it still exists when DisconnectCashDesk runs.
    Granting access;
    TCashDeskLinkOptions options;
    options.LibraryPath = library;
    ConnectCashDesk(access, options);
    // Checked before the clock starts, so a failed link ends the run instead of giving a
    // meaningless time.
    if (!CashDesk())
        throw std::runtime_error("the stand-in cash desk did not link");

    // What the permits' search returns with the payments' criteria ticked for 2025.
    TCondition lastSql;
    // The type, period and flag tests sit in the join and not in the where clause, so a permit
    // without a matching request still yields a row, with null payment columns; "P_TOID is null"
    // then keeps it. The pattern "__1%" excludes requests whose third flag is 1. PAYMENT is empty
    // at this point, so the query gives each permit exactly once.
    lastSql.text =
        "select l_id DOCID, L_NO NUM, L_DATASTART NUMDATE, dealer.f_id DEALER_ID, dealer.f_name "
        "DEALER_NAME, payment.* from licenses left join firms dealer on l_firm = dealer.f_id "
        " left join payment on (payment.p_id=licenses.l_id) and (payment.p_type=1) and "
        "(((payment.P_DTSTART is null) and (payment.P_DTSTOP is null)) or ((payment.P_DTSTART >= "
        ":F) and (payment.P_DTSTOP <= :T))) and (payment.P_FLAGS not like \"__1%\") "
        " where (l_erased = \"F\") and ((payment.P_TOID<>0)OR(payment.P_TOID is null)) order by l_id";
    // The period spans the whole of 2025, the year named in the fee file.
    lastSql.params = {{"F", TCommonPayment::DayValue(Date::fromYmd(2025, 1, 1))},
                      {"T", TCommonPayment::DayValue(Date::fromYmd(2025, 12, 31))}};
    const auto started = Clock::now();
    TPaymentGroup group(1);
    // Holds no fields or rows, so the permits can come only from the query.
    TSimpleMemData none;
    group.Load(none, lastSql, false);
    if (!group.Tune(TPaymentGroup::ReadFee(1)))
        throw std::runtime_error("the stand-in refused the fee");
    // The progress callback returns true each time, so it never asks for a stop.
    const TGroupRun run = group.Save([](int, int) { return true; });
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Counted in the table itself, outside the clock, rather than taken from the run's own tally.
    // The inner block releases the query before the shared manager goes.
    int made = 0;
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Execute("select count(*) from PAYMENT", true);
        made = static_cast<int>(q.Fields(0).AsInteger());
    }
    // The link is closed before its folder is deleted, and the manager is released before the test
    // database, declared first, is destroyed.
    DisconnectCashDesk();
    std::filesystem::remove_all(folder);
    ReleaseSharedManager();

    // Dialect 1 keeps the plain figure name; another server's name is appended, as in
    // group_requests_5k_s_postgresql.
    const std::string name =
        server.dialect == 1 ? "group_requests_5k_s" : "group_requests_5k_s_" + server.name;
    const bool met = bench::Figure(name, seconds, "s", kTargetSeconds);
    // The 30-second target comes to 6 ms per permit.
    std::printf("   %d requests made (%d rows in PAYMENT), %.2f ms per permit\n", run.Made, made,
                1000.0 * seconds / kPermits);
    return met && made == kPermits;
}

} // namespace

int main(int argc, char** argv) {
    // The first argument overrides the library path set at build time. Making it absolute keeps it
    // valid if the working directory changes later.
    const std::filesystem::path library =
        std::filesystem::absolute(argc > 1 ? argv[1] : VENDARIA_TILLBOX_LIBRARY);
    return bench::RunOnServers([&](const test::TestServer& s) { return benchServer(s, library); });
}
