// The permits window's search on 100,000 permits, on each server: a holder-name criterion that
// matches most of them, from the "Търси" button until the result grid has painted its first
// screen, and the memory the result set holds. Prints FIGURE lines; a missed target is
// marked, never hidden.

#include "bench/BenchProgram.h"
#include "bench/BenchServers.h"
#include "controls/DBHintGrid.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "schema/tool/SchemaAdmin.h"
#include "search/CriteriaWidgets.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// The fill gives each holder kPermits / kHolders permits, so the two counts should stay in a whole
// ratio when either is changed.
constexpr int kPermits = 100000;
constexpr int kHolders = 50000; // two permits each
constexpr double kTargetSeconds = 1.0;
constexpr double kTargetMegabytes = 200.0;

using vendaria::bench::kFirmFirst;
using vendaria::bench::kFirmSecond;
// Four in five holders are limited companies, as in the real register.
const char* const kForm[] = {"ООД", "ЕООД", "ООД", "ЕООД", "ЕТ"};
const char* const kSite[] = {"Магазин", "Ресторант", "Кафе", "Павилион", "Хотел"};

// Splits i into a last part (i / 400) and two word indexes below 20, so no two values of i share
// the same three parts. For i = 1234 these are first word 14, second word 1, number 3 and form 4,
// which is "ЕТ". Both word arrays need at least 20 entries.
std::string holderName(int i) {
    return std::string(kFirmFirst[i % 20]) + " " + kFirmSecond[(i / 20) % 20] + " " +
           std::to_string(i / 400) + " " + kForm[i % 5];
}

// Holders, their sites and the permits, in one transaction with prepared statements.
void fill(const test::TestDatabase& database) {
    const int dialect = database.server().dialect;
    // Placeholders differ between the servers, so each insert takes its marks from the dialect;
    // the count passed must equal the number of columns listed.
    auto marks = [dialect](int count) { return bench::ValueMarks(dialect, count); };
    auto conn = database.connect();
    conn->startTransaction(IsolationLevel::ReadCommitted);
    auto firm = conn->prepare("insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_BULSTAT, F_ONLYPER, F_CITY, "
                              "F_ADDR_PLACE) values (" +
                              marks(7) + ")");
    for (int i = 1; i <= kHolders; ++i) {
        const std::string name = holderName(i);
        firm->bind(0, Value(i));
        firm->bind(1, Value(name));
        // F_CLEARNAME gets the ClearStr form of the same name, the form that the quick search in
        // PartiesBench.cpp looks for.
        firm->bind(2, Value(ClearStr(name)));
        firm->bind(3, Value(std::to_string(100000000 + i)));
        firm->bind(4, Value("F"));
        firm->bind(5, Value(1 + i % 5));
        firm->bind(6, Value("ул. Търговска " + std::to_string(i % 90 + 1)));
        firm->execute();
    }
    auto site = conn->prepare("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (" +
                              marks(6) + ")");
    auto owner = conn->prepare(
        "insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) values (" +
        marks(3) + ")");
    auto permit = conn->prepare("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_TOM, L_STR, L_DATASTART, "
                                "L_DATAEND, L_KIND, L_ERASED) values (" +
                                marks(10) + ")");
    const Date first = Date::fromYmd(2005, 1, 1);
    for (int i = 1; i <= kPermits; ++i) {
        // Wraps permit numbers onto holder keys 1 to 50,000: permits 1 and 50,001 both go to
        // holder 1, and permit 50,000 goes to holder 50,000. Without the shift by one, key 0 would
        // appear, which has no FIRMS row.
        const int holder = (i - 1) % kHolders + 1;
        site->bind(0, Value(i));
        site->bind(1, Value(std::string(kSite[i % 5]) + " " + kFirmSecond[i % 20] + " " + std::to_string(i)));
        site->bind(2, Value(1 + i % 5));
        site->bind(3, Value(1 + i % 5));
        // Dividing by 5 first lets O_ULID vary independently of O_CITY: i = 7 gives city 3 and
        // street 2, and any 25 consecutive sites cover all 25 pairs.
        site->bind(4, Value(1 + (i / 5) % 5));
        site->bind(5, Value(std::to_string(i % 120 + 1)));
        site->execute();
        // The site, its ownership row and its permit share the key i, and the same holder is
        // written as owner here and as L_FIRM below, so the three tables agree.
        owner->bind(0, Value(i));
        owner->bind(1, Value(i));
        owner->bind(2, Value(holder));
        owner->execute();
        // Scatters the start dates over 7,000 days from 1 January 2005. As 37 and 7,000 have no
        // common factor, each day is used once before any repeats; i = 200 gives 7,400 % 7,000 =
        // 400 days, which is 5 February 2006.
        const Date issued{first.days + (i * 37) % 7000};
        permit->bind(0, Value(i));
        permit->bind(1, Value(holder));
        permit->bind(2, Value(i));
        permit->bind(3, Value("Р-" + std::to_string(i)));
        // L_TOM and L_STR together identify one permit: i = 499 gives 1 and 500, i = 500 gives 2
        // and 1.
        permit->bind(4, Value(std::to_string(i / 500 + 1)));
        permit->bind(5, Value(std::to_string(i % 500 + 1)));
        permit->bind(6, Value(issued));
        // Every third permit ends 365 days after its start; the others store null, so the result
        // holds both dated and open-ended rows.
        permit->bind(7, i % 3 == 0 ? Value(Date{issued.days + 365}) : Value());
        permit->bind(8, Value(1 + i % 2));
        permit->bind(9, Value("F"));
        permit->execute();
    }
    conn->commit();
    // Only the tables filled above are analysed. With statistics from before the load the planner
    // could misjudge row counts, and the figure would then measure a poor plan.
    if (dialect == 2) {
        // What the server's autovacuum does after a bulk load.
        for (const char* table : {"firms", "objects", "objectowner", "licenses"})
            conn->prepare(std::string("analyze ") + table)->execute();
    }
}

// The process's resident memory in MB (Linux).
double residentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        // The second number in statm is the resident size, counted in pages. An unreadable file
        // leaves 0 instead of failing the run. With 4,096-byte pages, 51,200 pages come out as 200
        // MB.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool benchServer(const test::TestServer& server) {
    test::TestDatabase database(server);
    const auto& s = database.server();
    bench::OpenFilledProgram(database, kPermits, "permits", fill);

    // Any message the window shows is recorded instead of waiting for a person.
    TScriptedPrompt prompt;
    // Declared after the prompt, so it is destroyed first and the prompt outlives its use.
    TPromptScope scope(prompt);
    bool met = true;
    {
        // The window belongs to this inner block, so it is destroyed before CloseProgram runs
        // below.
        std::unique_ptr<TfrmRegister> window(CreatePermitsWindow(nullptr));
        window->resize(1024, 700);
        window->Init(0);
        window->show();
        // Handles the events queued by show() now, so that they do not fall into the first timed
        // round.
        QApplication::processEvents();
        auto& criteria = dynamic_cast<TfrmeSrchLicence&>(*window->Criteria());

        // The criterion as a clerk sets it: "ООД" anywhere in the holder's name.
        auto search = [&] {
            // Resetting and setting the criteria happens before the clock starts, so each round
            // begins from the same state and times only the search and the painting.
            window->ClearSearch();
            // Apart from case, this text is part of both "ООД" and "ЕООД", the forms of four
            // holders in five. That makes about 40,000 holders and 80,000 permits to match.
            criteria.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("оод"));
            criteria.frmeSrchDealer->edSrchDealer.mode->SetSc3State(scContaining);
            const auto begin = Clock::now();
            if (!window->Search())
                throw std::runtime_error("the search failed: " + prompt.Last().text.toStdString());
            // grab() paints the grid into a pixmap before it returns, so the time taken below
            // includes the painting; an ordinary repaint would wait for the event loop.
            const QPixmap shown = window->ResultGrid()->grab();
            if (shown.isNull())
                throw std::runtime_error("the grid did not paint");
            return std::chrono::duration<double>(Clock::now() - begin).count();
        };
        const double residentBefore = residentMegabytes();
        // Best of three; a search far beyond its target is not repeated.
        std::vector<double> rounds;
        // The empty check comes first because back() needs an element, and it also guarantees one
        // round for min_element below. A first round of 12 s exceeds 10 x 1.0 s and ends the loop.
        for (int round = 0; round < 3 && (rounds.empty() || rounds.back() < 10 * kTargetSeconds); ++round)
            rounds.push_back(search());
        // The rest of the result, for the memory the whole of it holds.
        const auto fetchStart = Clock::now();
        window->EnsureFullResults(QStringLiteral("измерване"));
        const double fetchAll = std::chrono::duration<double>(Clock::now() - fetchStart).count();
        const double residentAfter = residentMegabytes();
        const double best = *std::min_element(rounds.begin(), rounds.end());
        // Read after EnsureFullResults, so the memory and row counts cover the whole result and
        // not only the first screen.
        const TSimpleMemData& results = window->Results();
        const double megabytes = static_cast<double>(results.MemoryUsage()) / (1024.0 * 1024.0);
        // With &= the right side is evaluated even when met is already false, so a missed target
        // does not suppress later figures.
        met &= bench::Figure("permits_search_first_screen_s_" + s.name, best, "s", kTargetSeconds);
        std::string each;
        // to_string writes six decimals and the cut keeps six characters: 0.412345 becomes 0.4123,
        // and 12.345678 becomes 12.345.
        for (double r : rounds)
            each += (each.empty() ? "" : " / ") + std::to_string(r).substr(0, 6);
        std::printf("   (first screen of a result of %d rows, %d columns, fetched whole in a further %.2f s; "
                    "rounds %s s)\n",
                    results.RecordCount(), results.FieldCount(), fetchAll, each.c_str());
        // The memory target counts towards the result only for dialect 1; on the other server the
        // value is just printed.
        if (s.dialect == 1)
            met &= bench::Figure("permits_results_memory_mb", megabytes, "MB", kTargetMegabytes);
        else
            std::printf("   (results memory %.1f MB)\n", megabytes);
        std::printf("   (plain data %.1f MB; the process grew by %.1f MB over the searches)\n",
                    static_cast<double>(results.RawDataSize()) / (1024.0 * 1024.0),
                    residentAfter - residentBefore);
    }
    bench::CloseProgram();
    return met;
}

} // namespace

int main(int argc, char** argv) {
    return vendaria::bench::RunWindowBench(argc, argv, benchServer);
}
