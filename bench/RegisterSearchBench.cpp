// The search of every register window on 100,000 documents each, on each server: holders,
// their sites, the documents of each register and a few fee requests per document, then a
// holder-name criterion that matches most of them ("оод" anywhere in the holder's name), from
// the "Търси" button until the result grid has painted its first screen, and the memory the
// whole result holds. Prints FIGURE lines; a missed target is marked, never hidden.
//   bench_register_search [register ...]   only the named registers (permits, termperm, ...)

#include "bench/BenchProgram.h"
#include "bench/BenchServers.h"
#include "controls/DBHintGrid.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/RegisterDescription.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/categorize/Categorize.h"
#include "documents/categorize/TfrmeSrchCategorize.h"
#include "documents/notices/Notices.h"
#include "documents/notices/TfrmeSrchNotice.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "documents/registration/Registration.h"
#include "documents/registration/TfrmeSrchRoomReg.h"
#include "documents/taxi/Taxi.h"
#include "documents/taxi/TfrmeSrchTaxi.h"
#include "documents/termperm/TermPerm.h"
#include "documents/termperm/TfrmeSrchTermPerm.h"
#include "foundation/TextUtils.h"
#include "search/CriteriaWidgets.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDocuments = 100000; // of each register, one per site
constexpr int kHolders = 50000;    // two sites each
constexpr int kRequests = 3;       // fee requests per document, the last one not yet invoiced
constexpr double kTargetSeconds = 1.0;
constexpr double kTargetMegabytes = 200.0;

using vendaria::bench::kFirmFirst;
using vendaria::bench::kFirmSecond;
// Four in five holders are limited companies, as in the real registers.
const char* const kForm[] = {"ООД", "ЕООД", "ООД", "ЕООД", "ЕТ"};
const char* const kSite[] = {"Магазин", "Ресторант", "Кафе", "Павилион", "Хотел"};

std::string holderName(int i) {
    return std::string(kFirmFirst[i % 20]) + " " + kFirmSecond[(i / 20) % 20] + " " +
           std::to_string(i / 400) + " " + kForm[i % 5];
}

// One register as the benchmark sees it: its window, its description and the holder-name
// panel of its criteria.
struct Register {
    const char* name;
    std::function<TfrmRegister*()> open;
    std::function<TRegisterDescription()> describe;
    std::function<TfrmeSrchDealer&(TfrmeSrchRegister&)> holderPanel;
    // Columns of the register's own that its search reads besides the described ones.
    std::vector<std::pair<std::string, std::string>> ownColumns = {};
};

template <typename Criteria>
std::function<TfrmeSrchDealer&(TfrmeSrchRegister&)> panel(TfrmeSrchDealer* Criteria::*member) {
    return [member](TfrmeSrchRegister& criteria) -> TfrmeSrchDealer& {
        return *(dynamic_cast<Criteria&>(criteria).*member);
    };
}

const std::vector<Register>& registers() {
    static const std::vector<Register> all = {
        {"permits", [] { return CreatePermitsWindow(nullptr); }, PermitsDescription,
         panel(&TfrmeSrchLicence::frmeSrchDealer)},
        {"termperm", [] { return CreateTermPermWindow(nullptr); }, TermPermDescription,
         panel(&TfrmeSrchTermPerm::frmeSrchDealer)},
        {"notices", [] { return CreateNoticesWindow(nullptr); }, NoticesDescription,
         panel(&TfrmeSrchNotice::frmeSrchDealer)},
        {"categorize",
         [] { return CreateCategorizeWindow(nullptr); },
         CategorizeDescription,
         panel(&TfrmeSrchCategorize::frmeSrchDealer),
         {{"CAT_LAST", "'T'"}, {"CAT_CERT", "'К-' || O_ID"}}},
        {"taxi", [] { return CreateTaxiWindow(nullptr); }, TaxiDescription,
         panel(&TfrmeSrchTaxi::frmeSrchDealer1)},
        {"registration", [] { return CreateRegistrationWindow(nullptr); }, RegistrationDescription,
         panel(&TfrmeSrchRoomReg::frmeSrchDealer)},
    };
    return all;
}

// Holders and their sites, in one transaction with prepared statements.
void fillHoldersAndSites(DriverConnection& conn, int dialect) {
    auto marks = [dialect](int count) { return bench::ValueMarks(dialect, count); };
    auto firm = conn.prepare("insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_BULSTAT, F_ONLYPER, F_CITY, "
                             "F_ADDR_PLACE) values (" +
                             marks(7) + ")");
    for (int i = 1; i <= kHolders; ++i) {
        const std::string name = holderName(i);
        firm->bind(0, Value(i));
        firm->bind(1, Value(name));
        firm->bind(2, Value(ClearStr(name)));
        firm->bind(3, Value(std::to_string(100000000 + i)));
        firm->bind(4, Value("F"));
        firm->bind(5, Value(1 + i % 5));
        firm->bind(6, Value("ул. Търговска " + std::to_string(i % 90 + 1)));
        firm->execute();
    }
    auto site = conn.prepare("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (" +
                             marks(6) + ")");
    auto owner = conn.prepare(
        "insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) values (" +
        marks(3) + ")");
    for (int i = 1; i <= kDocuments; ++i) {
        site->bind(0, Value(i));
        site->bind(1, Value(std::string(kSite[i % 5]) + " " + kFirmSecond[i % 20] + " " + std::to_string(i)));
        site->bind(2, Value(1 + i % 5));
        site->bind(3, Value(1 + i % 5));
        site->bind(4, Value(1 + (i / 5) % 5));
        site->bind(5, Value(std::to_string(i % 120 + 1)));
        site->execute();
        owner->bind(0, Value(i));
        owner->bind(1, Value(i));
        owner->bind(2, Value((i - 1) % kHolders + 1));
        owner->execute();
    }
}

// One document of the register for every site, made by the server from the sites (the same
// statement on both servers), and its fee requests: the described columns only, so every
// register is filled the same way.
void fillRegister(DriverConnection& conn, const Register& shown) {
    const TRegisterDescription r = shown.describe();
    const TDocumentDescription& d = r.kind;
    const std::string issued = "(cast('2005-01-01' as date) + mod(O_ID * 37, 7000))";
    std::vector<std::pair<std::string, std::string>> columns = {{d.keyColumn, "O_ID"},
                                                                {d.holderColumn, "OBJECTOWNER_OWNERID"}};
    auto add = [&columns](const std::string& column, const std::string& value) {
        if (!column.empty())
            columns.emplace_back(column, value);
    };
    add(d.siteColumn, "O_ID");
    add(d.numberColumn, "'Р-' || O_ID");
    add(d.dateColumn, issued);
    add(d.endDateColumn, "case when mod(O_ID, 3) = 0 then " + issued + " + 365 end");
    add(d.typeColumn, "1 + mod(O_ID, 2)");
    add(d.erasedColumn, d.erasedNumeric ? "0" : "'F'");
    add(d.rejectedColumn, "'F'");
    for (const auto& [column, value] : shown.ownColumns)
        add(column, value);
    std::string names, values;
    for (const auto& [column, value] : columns) {
        names += (names.empty() ? "" : ", ") + column;
        values += (values.empty() ? "" : ", ") + value;
    }
    conn.prepare("insert into " + d.table + " (" + names + ") select " + values +
                 " from OBJECTS join OBJECTOWNER on OBJECTOWNER_OBJECTID = O_ID")
        ->execute();
    const std::string date = d.dateColumn.empty() ? std::string("null") : d.dateColumn;
    for (int n = 1; n <= kRequests; ++n) {
        const std::string amount = std::to_string(20 * n);
        conn.prepare("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_DATA, P_VAL, P_TOTAL, P_FLAGS, P_FIRMID, "
                     "P_INVOICENUMBERS) select " +
                     d.keyColumn + ", " + std::to_string(n) + ", " + std::to_string(d.payType) + ", " + date +
                     ", " + amount + ", " + amount + ", '000', " + d.holderColumn + ", " +
                     (n < kRequests ? "'Ф-' || " + d.keyColumn : std::string("null")) + " from " + d.table)
            ->execute();
    }
}

void fill(const test::TestDatabase& database, const std::vector<const Register*>& chosen) {
    const int dialect = database.server().dialect;
    auto conn = database.connect();
    conn->startTransaction(IsolationLevel::ReadCommitted);
    fillHoldersAndSites(*conn, dialect);
    for (const Register* r : chosen)
        fillRegister(*conn, *r);
    conn->commit();
    if (dialect == 2) {
        // What the server's autovacuum does after a bulk load.
        std::set<std::string> tables = {"firms", "objects", "objectowner", "payment"};
        for (const Register* r : chosen)
            tables.insert(r->describe().table());
        for (const std::string& table : tables)
            conn->prepare("analyze " + table)->execute();
    }
}

// The process's resident memory in MB (Linux).
double residentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool benchRegister(const Register& r, const test::TestServer& s, TScriptedPrompt& prompt) {
    bool met = true;
    std::unique_ptr<TfrmRegister> window(r.open());
    window->resize(1024, 700);
    window->Init(0);
    window->show();
    QApplication::processEvents();
    TfrmeSrchDealer& holder = r.holderPanel(*window->Criteria());

    // The criterion as a clerk sets it: "ООД" anywhere in the holder's name.
    auto search = [&] {
        window->ClearSearch();
        holder.edSrchDealer.edit->setText(QStringLiteral("оод"));
        holder.edSrchDealer.mode->SetSc3State(scContaining);
        const auto begin = Clock::now();
        if (!window->Search())
            throw std::runtime_error(std::string(r.name) +
                                     ": the search failed: " + prompt.Last().text.toStdString());
        const QPixmap shown = window->ResultGrid()->grab();
        if (shown.isNull())
            throw std::runtime_error(std::string(r.name) + ": the grid did not paint");
        return std::chrono::duration<double>(Clock::now() - begin).count();
    };
    const double residentBefore = residentMegabytes();
    // Best of three; a search far beyond its target is not repeated.
    std::vector<double> rounds;
    for (int round = 0; round < 3 && (rounds.empty() || rounds.back() < 10 * kTargetSeconds); ++round)
        rounds.push_back(search());
    // The rest of the result, for the memory the whole of it holds.
    const auto fetchStart = Clock::now();
    window->EnsureFullResults(QStringLiteral("измерване"));
    const double fetchAll = std::chrono::duration<double>(Clock::now() - fetchStart).count();
    const double residentAfter = residentMegabytes();
    const double best = *std::min_element(rounds.begin(), rounds.end());
    const TSimpleMemData& results = window->Results();
    const double megabytes = static_cast<double>(results.MemoryUsage()) / (1024.0 * 1024.0);
    met &= bench::Figure(std::string(r.name) + "_search_first_screen_s_" + s.name, best, "s", kTargetSeconds);
    std::string each;
    for (double round : rounds)
        each += (each.empty() ? "" : " / ") + std::to_string(round).substr(0, 6);
    std::printf("   (first screen of a result of %d rows, %d columns, fetched whole in a further %.2f s; "
                "rounds %s s)\n",
                results.RecordCount(), results.FieldCount(), fetchAll, each.c_str());
    if (results.RecordCount() < kDocuments / 2)
        throw std::runtime_error(std::string(r.name) + ": the criterion matched only " +
                                 std::to_string(results.RecordCount()) + " documents");
    if (s.dialect == 1)
        met &= bench::Figure(std::string(r.name) + "_results_memory_mb", megabytes, "MB", kTargetMegabytes);
    else
        std::printf("   (results memory %.1f MB)\n", megabytes);
    std::printf("   (plain data %.1f MB; the process grew by %.1f MB over the searches)\n",
                static_cast<double>(results.RawDataSize()) / (1024.0 * 1024.0),
                residentAfter - residentBefore);
    std::fflush(stdout);
    return met;
}

std::vector<const Register*> chosenRegisters(int argc, char** argv) {
    std::vector<const Register*> chosen;
    for (const Register& r : registers()) {
        bool named = argc < 2;
        for (int i = 1; i < argc; ++i)
            named = named || r.name == std::string(argv[i]);
        if (named)
            chosen.push_back(&r);
    }
    if (chosen.empty())
        throw std::invalid_argument(
            "no such register; the registers: permits termperm notices categorize taxi "
            "registration");
    return chosen;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const Register*> chosen;
    try {
        chosen = chosenRegisters(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return vendaria::bench::RunWindowBench(argc, argv, [&chosen](const test::TestServer& server) {
        test::TestDatabase database(server);
        bench::OpenFilledProgram(database, kDocuments * static_cast<int>(chosen.size()), "documents",
                                 [&chosen](const test::TestDatabase& db) { fill(db, chosen); });
        // Any message a window shows is recorded instead of waiting for a person.
        TScriptedPrompt prompt;
        TPromptScope scope(prompt);
        bool met = true;
        for (const Register* r : chosen) {
            try {
                met &= benchRegister(*r, database.server(), prompt);
            } catch (const std::exception& e) {
                std::printf("== %s on %s failed: %s\n", r->name, server.name.c_str(), e.what());
                met = false;
            }
        }
        bench::CloseProgram();
        return met;
    });
}
