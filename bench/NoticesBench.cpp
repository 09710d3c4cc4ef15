// The notice finder on 100,000 notices, on each server: a BULSTAT/ЕГН criterion (a trader's
// number as a clerk types it), from "Търси" until the rows are in the finder's grid. Prints
// FIGURE lines; a missed target is marked, never hidden.

#include "bench/BenchProgram.h"
#include "bench/BenchServers.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/notices/TfrmSearchNotice.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "schema/tool/SchemaAdmin.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// Times the notice finder's search by number, including the repaint of its grid, on a generated
// register. The data comes from plain arithmetic on the row number, so the owner of a searched
// number and the notices tied to it can be worked out by hand. A fill routine loads the rows over
// its own connection, after which the finder window runs the same two searches for three rounds.
// The first round warms up and is only printed; the slowest search of the later rounds is the
// figure.
constexpr int kNotices = 100000;
constexpr int kTraders = 50000;  // two notices each
constexpr int kDeputies = 20000; // the responsible persons, each for five notices
constexpr double kTargetMs = 500.0;

// Traders, responsible persons, sites and notices, in one transaction with prepared statements.
void fill(const test::TestDatabase& database) {
    const int dialect = database.server().dialect;
    auto conn = database.connect();
    conn->startTransaction(IsolationLevel::ReadCommitted);
    // The number of marks must equal the number of columns, and the binds below count from 0 in
    // column order. The same holds for the two statements further down.
    auto firm = conn->prepare("insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_BULSTAT, F_ONLYPER) values (" +
                              bench::ValueMarks(dialect, 5) + ")");
    // Ids 1 to 50,000 are traders and 50,001 to 70,000 responsible persons. The notices compute
    // their references from these ranges instead of looking them up.
    for (int i = 1; i <= kTraders + kDeputies; ++i) {
        const bool trader = i <= kTraders;
        // The remainders run from 0 to 19, so both name lists need at least 20 entries. Firm 12345
        // takes first word 5 and second word 17 (12345 / 20 = 617, and 617 % 20 = 17); the id at
        // the end keeps names distinct.
        const std::string name = trader ? std::string(bench::kFirmFirst[i % 20]) + " " +
                                              bench::kFirmSecond[(i / 20) % 20] + " " + std::to_string(i) +
                                              " ООД"
                                        : "Отговорник " + std::to_string(i);
        firm->bind(0, Value(i));
        firm->bind(1, Value(name));
        firm->bind(2, Value(ClearStr(name)));
        // Traders get nine digits (firm 12345 has 100012345) and responsible persons ten (firm
        // 61234 has 7000061234). The LL constant makes the whole sum 64-bit, as ten digits of this
        // size do not fit in 32.
        firm->bind(3, Value(std::to_string((trader ? 100000000 : 7000000000LL) + i)));
        firm->bind(4, Value(trader ? "F" : "T"));
        firm->execute();
    }
    auto site = conn->prepare("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (" +
                              bench::ValueMarks(dialect, 6) + ")");
    auto notice =
        conn->prepare("insert into OBJECTREGISTER (OR_ID, OR_KIND, OR_NOMTXT, OR_RTOM, OR_DTSTART, "
                      "OR_FIRM, OR_OBJECT, OR_MANAGERID, OR_INDOCNOM, OR_ACTIVITY, OR_ERASED) values (" +
                      bench::ValueMarks(dialect, 11) + ")");
    const Date first = Date::fromYmd(2005, 1, 1);
    for (int i = 1; i <= kNotices; ++i) {
        site->bind(0, Value(i));
        site->bind(1, Value("Обект " + std::to_string(i)));
        site->bind(2, Value(1 + i % 5));
        site->bind(3, Value(1 + i % 5));
        site->bind(4, Value(1 + (i / 5) % 5));
        site->bind(5, Value(std::to_string(i % 120 + 1)));
        site->execute();
        notice->bind(0, Value(i));
        notice->bind(1, Value(1 + i % 2));
        notice->bind(2, Value("У-" + std::to_string(i)));
        notice->bind(3, Value(std::to_string(i / 500 + 1)));
        // Dates spread over 7,000 days from the start of 2005: notice 1 falls 37 days in, on 7
        // February. As 37 and 7,000 share no factor, 7,000 consecutive notices get 7,000 different
        // days.
        notice->bind(4, Value(Date{first.days + (i * 37) % 7000}));
        // Wraps around the traders: trader 12345 has notices 12345 and 62345.
        notice->bind(5, Value((i - 1) % kTraders + 1));
        notice->bind(6, Value(i));
        // Wraps around the responsible persons: firm 61234 has notices 11234, 31234, 51234, 71234
        // and 91234.
        notice->bind(7, Value(kTraders + (i - 1) % kDeputies + 1));
        notice->bind(8, Value("94-" + std::to_string(i)));
        notice->bind(9, Value(std::string("търговия")));
        notice->bind(10, Value("F"));
        notice->execute();
    }
    conn->commit();
    // Done after the commit, so the planner's statistics describe the loaded rows and not empty
    // tables.
    if (dialect == 2) {
        // What the server's autovacuum does after a bulk load.
        for (const char* table : {"firms", "objects", "objectregister"})
            conn->prepare(std::string("analyze ") + table)->execute();
    }
}

bool benchServer(const test::TestServer& server) {
    test::TestDatabase database(server);
    const auto& s = database.server();
    bench::OpenFilledProgram(database, kNotices, "notices", fill);
    // Receives the program's messages in place of a dialog; the text of the last one explains a
    // failed search.
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    bool met = true;
    {
        // Lives in an inner block, so the window is destroyed before CloseProgram.
        TfrmSearchNotice finder;
        finder.show();
        // Lets the window finish showing, so that work doesn't fall into the first search's time.
        QApplication::processEvents();
        // A trader's number and a responsible person's, as typed (starting, the default).
        const char* const numbers[] = {"100012345", "7000061234"};
        std::vector<double> rounds;
        int rows = 0;
        for (int round = 0; round < 3; ++round) {
            for (const char* number : numbers) {
                // Typing the number is left out of the time.
                finder.edSrchBulstat->setText(QString::fromLatin1(number));
                const auto begin = Clock::now();
                if (!finder.Search())
                    throw std::runtime_error("the search failed: " + prompt.Last().text.toStdString());
                // Handles the pending paint events before the clock is read, so the grid's drawing
                // counts.
                QApplication::processEvents();
                rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                rows += finder.Results().RecordCount();
            }
        }
        // Skips the first two entries, one for each number in the first round. The offset must
        // follow the size of numbers if a search is added or removed.
        const double worst = *std::max_element(rounds.begin() + 2, rounds.end());
        met &= bench::Figure("notice_finder_100k_ms_" + s.name, worst, "ms", kTargetMs);
        std::printf("   (%d rows over %zu searches; first round %.1f / %.1f ms)\n", rows, rounds.size(),
                    rounds[0], rounds[1]);
    }
    bench::CloseProgram();
    return met;
}

} // namespace

int main(int argc, char** argv) {
    return vendaria::bench::RunWindowBench(argc, argv, benchServer);
}
