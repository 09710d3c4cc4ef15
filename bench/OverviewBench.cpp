// The overview window opened over 100,000 permits and 200,000 fee requests, on each server:
// from creating the window (every list, sum and chart read) until it has painted. Prints
// FIGURE lines; a missed target is marked, never hidden.

#include "bench/BenchProgram.h"
#include "bench/BenchServers.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleMemData.h"
#include "documents/overview/TfrmOverview.h"
#include "documents/permits/Permits.h"
#include "documents/taxi/Taxi.h"
#include "documents/termperm/TermPerm.h"

#include <QApplication>
#include <QDate>
#include <QPixmap>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// Times the opening of the overview window and the first showing of its overdue page, over permits
// and requests generated around the current day. Each round builds a new window, forces it to
// paint, switches the page and forces another paint; the best round gives each figure. Afterwards
// the separate readings behind the window are timed one by one, which shows where a slow opening
// spends its time. Dates are relative to today, so the share of ending and overdue documents stays
// about the same whenever the benchmark is run.
constexpr int kPermits = 100000;
constexpr int kHolders = 50000;
constexpr double kTargetSeconds = 1.0;

Date today() {
    const QDate d = QDate::currentDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

// Gives midnight at the start of the day. The day count is widened to 64 bits before multiplying,
// since 20,000 days come to about 1.7 quadrillion microseconds.
DateTime at(Date day) {
    return DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay};
}

// Holders, their sites, permits ending over four years around today, and two requests each:
// most paid, some annulled, the rest open, due a month after they were made.
void fill(const test::TestDatabase& database) {
    const int dialect = database.server().dialect;
    auto marks = [dialect](int count) { return bench::ValueMarks(dialect, count); };
    auto conn = database.connect();
    conn->startTransaction(IsolationLevel::ReadCommitted);
    auto firm = conn->prepare("insert into FIRMS (F_ID, F_NAME, F_ONLYPER) values (" + marks(3) + ")");
    for (int i = 1; i <= kHolders; ++i) {
        firm->bind(0, Value(i));
        firm->bind(1, Value(std::string(bench::kFirmFirst[i % 20]) + " " + bench::kFirmSecond[(i / 20) % 20] +
                            " " + std::to_string(i) + " ООД"));
        firm->bind(2, Value("F"));
        firm->execute();
    }
    auto site = conn->prepare("insert into OBJECTS (O_ID, O_NAME) values (" + marks(2) + ")");
    auto permit = conn->prepare("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_DATAEND, "
                                "L_KIND, L_ERASED) values (" +
                                marks(8) + ")");
    auto request = conn->prepare("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_DATA, P_TOID, P_TODATE, P_VAL, "
                                 "P_FLAGS, P_INVOICEDATE, P_FIRMID) values (" +
                                 marks(10) + ")");
    const Date now = today();
    for (int i = 1; i <= kPermits; ++i) {
        // Each holder gets two permits: holder 1 has permits 1 and 50001.
        const int holder = (i - 1) % kHolders + 1;
        site->bind(0, Value(i));
        site->bind(1, Value("Обект " + std::to_string(i)));
        site->execute();
        // Ends run from 730 days before today to 729 days after; permit 1 ended 693 days ago. As
        // 37 and 1,460 share no factor, 1,460 consecutive permits cover each of those days once,
        // so about 68 permits end on a given day.
        const Date end{now.days - 730 + (i * 37) % 1460};
        permit->bind(0, Value(i));
        permit->bind(1, Value(holder));
        permit->bind(2, Value(i));
        permit->bind(3, Value("Р-" + std::to_string(i)));
        permit->bind(4, Value(at(Date{end.days - 365})));
        permit->bind(5, Value(at(end)));
        permit->bind(6, Value(1 + i % 2));
        // One permit in fifty, 2,000 in total, is marked erased.
        permit->bind(7, Value(i % 50 == 0 ? "T" : "F"));
        permit->execute();
        for (int n = 1; n <= 2; ++n) {
            // Requests were made 0 to 729 days ago: those of permit 1 lie 183 and 353 days back.
            const Date made{now.days - (i * 13 + n * 170) % 730};
            // Of the 200,000 requests this makes 120,000 paid, 20,000 annulled and 60,000 open.
            // The two requests of a permit can differ: permit 5 gets 6 (annulled) and 7 (open).
            const int kind = (i + n) % 10; // 0..5 paid, 6 annulled, the rest open
            request->bind(0, Value(i));
            request->bind(1, Value(n));
            request->bind(2, Value(1));
            request->bind(3, Value(at(made)));
            // Gives each request its own nonzero number: permit 1 has 3 and 4, permit 2 has 5 and
            // 6.
            request->bind(4, Value(i * 2 + n));
            request->bind(5, Value(at(Date{made.days + 30})));
            request->bind(6, Value(static_cast<double>(20 + i % 80)));
            // An annulled request differs from the others only in its third flag.
            request->bind(7, Value(kind == 6 ? "11100000000000000000" : "11000000000000000000"));
            // Only paid requests carry an invoice date; the others get a null typed as a date and
            // time, so the column is bound on each pass.
            request->bind(8, kind <= 5 ? Value(at(Date{made.days + 20})) : Value::null(DataType::DateTime));
            request->bind(9, Value(holder));
            request->execute();
        }
    }
    conn->commit();
    // The statistics are refreshed after the commit, so the server plans its queries for full
    // tables.
    if (dialect == 2)
        for (const char* table : {"firms", "objects", "licenses", "payment"})
            conn->prepare(std::string("analyze ") + table)->execute();
}

bool benchServer(const test::TestServer& server) {
    test::TestDatabase database(server);
    const auto& s = database.server();
    bench::OpenFilledProgram(database, kPermits, "permits with two requests each", fill);
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    std::vector<double> rounds, overdueRounds;
    int ending = 0, overdue = 0;
    // Stops early once a round takes ten times the target, so a very slow server isn't measured
    // three times. The first round always runs, so the minimum taken below has at least one value.
    for (int round = 0; round < 3 && (rounds.empty() || rounds.back() < 10 * kTargetSeconds); ++round) {
        // Started before the window is constructed, so reading the data counts as well as drawing
        // it.
        const auto begin = Clock::now();
        TfrmOverview window({{PermitsDescription(), {{"L_DATAEND", "Разрешително"}}},
                             {TermPermDescription(), {{"TP_DTSTOP", "Временно разрешение"}}},
                             {TaxiDescription(), {{"TAXI_DATESTOP", "Разрешение за такси"}}}});
        window.show();
        QApplication::processEvents();
        // Grabbing renders the window into a pixmap, which forces the painting to happen within
        // the time.
        if (window.grab().isNull())
            throw std::runtime_error("the window did not paint");
        rounds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
        // The overdue requests' page, read when first shown.
        const auto shown = Clock::now();
        // Page numbers start at 0, so this is the third page; the index must follow if the pages
        // are reordered.
        window.pcOverview->setCurrentIndex(2);
        QApplication::processEvents();
        if (window.grab().isNull())
            throw std::runtime_error("the window did not paint");
        overdueRounds.push_back(std::chrono::duration<double>(Clock::now() - shown).count());
        // Read after both times are taken, so the counts cost nothing in the figures.
        ending = window.Ending().RecordCount();
        overdue = window.Overdue().RecordCount();
    }
    const double best = *std::min_element(rounds.begin(), rounds.end());
    {
        // Where the time goes: each reading on its own.
        TOverviewData data({{"Разрешителни", PermitsDocuments(), {{"L_DATAEND", "Разрешително"}}}});
        TSimpleMemData rows("rows");
        auto timed = [](const std::function<void()>& work) {
            const auto begin = Clock::now();
            work();
            return std::chrono::duration<double>(Clock::now() - begin).count();
        };
        const Date day = today();
        // C++ doesn't fix the order in which the arguments are evaluated, so the six readings may
        // run in another order than they are printed. Each is timed on its own, and the three that
        // share rows use it only for their output.
        std::printf(
            "   (ending %.3f s, ended %.3f s, overdue %.3f s, ending per month %.3f s, requested %.3f s, "
            "paid %.3f s)\n",
            timed([&] { data.Ending(day, 30, rows); }), timed([&] { data.EndedNotRenewed(day, 30, rows); }),
            timed([&] { data.Overdue(day, rows); }), timed([&] { data.EndingPerMonth(day, 12); }),
            timed([&] { data.RequestedPerMonth(day, 12); }), timed([&] { data.PaidPerMonth(day, 12); }));
    }
    bool met = bench::Figure("overview_open_s_" + s.name, best, "s", kTargetSeconds);
    // The &= operator doesn't short-circuit, so this figure is printed even when the first one
    // missed.
    met &= bench::Figure("overview_overdue_page_s_" + s.name,
                         *std::min_element(overdueRounds.begin(), overdueRounds.end()), "s", kTargetSeconds);
    std::printf("   (%d documents ending in 30 days, %d overdue requests)\n", ending, overdue);
    bench::CloseProgram();
    return met;
}

} // namespace

int main(int argc, char** argv) {
    return vendaria::bench::RunWindowBench(argc, argv, benchServer);
}
