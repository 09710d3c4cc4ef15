// vendaria-test-clerk: one clerk's workstation for the concurrency tests, without windows. For
// the given seconds it adds permits numbered from their type's counter, changes the shared
// permits, adds fee requests to them and writes action-log entries, through the data framework
// and the registers' own operations. Every outcome is one line on standard output:
//   ADD key number | EDIT key | PAY document number | LOG | FAIL what lost|other message
//   RECONNECTED | DONE adds edits pays logs
// A lost connection is reported, and the clerk connects again and goes on.
//
//   vendaria-test-clerk DIALECT HOST PORT DATABASE USER SECONDS CLERK   (password: VENDARIA_CLERK_PASSWORD)

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/permits/Permits.h"
#include "documents/store/DocumentStore.h"
#include "payments/CommonPayment.h"
#include "registers/CodeLists.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace vendaria;

namespace {

// The permits every clerk changes and adds requests to (made by the test before the start).
constexpr int kSharedPermits[] = {1, 2, 3};
// Must equal the LT_TEXT of the permit type that the test inserts, since that row leads to the
// counter the new numbers come from.
const char* const kPermitType = "Търговия на дребно";

// Flushes after every line because standard output is a file when the test runs the clerk. Without
// it, lines still in the buffer would be lost when a hung clerk is killed.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The reader takes each line as one event, so a line break inside an error message would split the
// report.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Key 0 with an empty number stands for a new permit; a shared permit's key with its number
// changes that permit. The remainder by 28 keeps the start date between 1 and 28 March.
TDocumentWrite permit(int key, const std::string& number, int day) {
    TDocumentWrite w;
    w.key = key;
    w.number = number;
    w.typeText = kPermitType;
    w.values = {{"L_FIRM", Value(1)},
                {"L_OBJ", Value(1)},
                {"L_DATASTART", Value(Date::fromYmd(2024, 3, 1 + day % 28))},
                {"L_ERASED", Value(std::string("F"))}};
    w.logText = [](const std::string& n) { return "№" + n; };
    return w;
}

} // namespace

int main(int argc, char* argv[]) {
    // Created before the arguments are counted, because Qt removes its own options from argc and
    // argv. The 8 is then the program name and seven arguments.
    QApplication app(argc, argv);
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s DIALECT HOST PORT DATABASE USER SECONDS CLERK\n", argv[0]);
        return 2;
    }
    const std::string dialect = argv[1], host = argv[2], database = argv[4], user = argv[5];
    const int port = std::atoi(argv[3]), seconds = std::atoi(argv[6]), clerk = std::atoi(argv[7]);
    const char* secret = std::getenv("VENDARIA_CLERK_PASSWORD");
    const std::string password = secret ? secret : "";
    const int userId = 100 + clerk;

    // Set before the first connection, so connecting uses up part of the run. It is tested between
    // operations only; one that has begun is finished first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool connected = false;
    // Serves the first connection and every later one, so it first tears down what an earlier one
    // left. The flag is set last: if a step throws, it stays false and the next pass starts from
    // the beginning.
    auto connect = [&] {
        ReleaseCodeLists();
        TdmMain::Shutdown();
        ReleaseSharedManager();
        OpenSharedConnection(host, port, database, dialect, user, password);
        LoginInfo().User.UserId = userId;
        SetAccessLevel(6);
        LogInit(SharedManager(), userId, clerk, "VEN", "clerk" + std::to_string(clerk));
        LoadCodeLists();
        connected = true;
    };

    // A fixed seed for each clerk, 7936 for clerk 1, so the clerks differ from one another but
    // each draws the same sequence in every run.
    std::mt19937 random(static_cast<unsigned>(clerk * 7919 + 17));
    std::vector<std::pair<int, std::string>> shared; // the shared permits' keys and numbers
    int adds = 0, edits = 0, pays = 0, logs = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Names the step for the FAIL line, so each branch sets it before doing anything that can
        // throw.
        const char* what = "connect";
        try {
            if (!connected) {
                connect();
                if (adds + edits + pays + logs > 0)
                    say("RECONNECTED");
                // Emptied first, or a reconnect would list the same permits again.
                shared.clear();
                for (int key : kSharedPermits) {
                    TSimpleQuery& q = SharedManager()->NewQuery();
                    TSimpleRelease release(q);
                    q.Params().ParamByName("L_ID").SetAsInteger(key);
                    q.Execute("select L_NO from LICENSES where L_ID = :L_ID", true);
                    shared.emplace_back(key, q.Eof() ? std::string() : q.Fields(0).AsString());
                }
            }
            // Out of ten draws, 0 to 3 add, 4 to 6 edit, 7 and 8 pay and 9 logs.
            const int choice = static_cast<int>(random() % 10);
            if (choice < 4) {
                what = "add";
                TDocumentStore store(PermitsDocuments());
                const TDocumentResult r = store.Save(permit(0, {}, static_cast<int>(random() % 28)));
                // Counted and reported only after Save has returned, so an ADD line means the
                // clerk was told the permit is stored. The other branches keep the same order.
                ++adds;
                say("ADD " + std::to_string(r.key) + " " + r.number);
            } else if (choice < 7) {
                what = "edit";
                const auto& [key, number] = shared[random() % shared.size()];
                TDocumentStore store(PermitsDocuments());
                store.Save(permit(key, number, static_cast<int>(random() % 28)));
                ++edits;
                say("EDIT " + std::to_string(key));
            } else if (choice < 9) {
                what = "pay";
                const int document = shared[random() % shared.size()].first;
                TCommonPayment::TLocalPayment payment;
                payment.PeriodStart = Date::fromYmd(2025, 1, 1);
                payment.PeriodEnd = Date::fromYmd(2025, 12, 31);
                payment.Amount = 10 + clerk;
                payment.Comment = "Такса от служител " + std::to_string(clerk);
                const int number = TCommonPayment::SaveLocalPayment(document, 1, 1, 0, payment);
                ++pays;
                say("PAY " + std::to_string(document) + " " + std::to_string(number));
            } else {
                what = "log";
                // This call reports failure by its result, so it is turned into an exception to
                // reach the same handler as the others.
                if (!LogActionText(kSharedPermits[0], 0, 0, "Преглед", "clerk " + std::to_string(clerk),
                                   1307))
                    throw Exception(LastLogError());
                ++logs;
                say("LOG");
            }
        } catch (const std::exception& e) {
            // A database error says itself whether the connection went; any other exception counts
            // as lost only while no connection is up.
            const auto* db = dynamic_cast<const EDatabaseError*>(&e);
            const bool lost = db ? db->connectionLost() : !connected;
            bool alive = true;
            try {
                // Asks the connection itself too, as the exception may not tell. The manager can
                // be missing after a failed connect, and a check that throws counts as dead.
                alive = connected && SharedManager() && SharedManager()->Database().Connection().alive(true);
            } catch (...) {
                alive = false;
            }
            if (lost || !alive)
                connected = false;
            // Failed attempts to connect stay silent until the first operation has succeeded.
            if (std::string(what) != "connect" || adds + edits + pays + logs > 0)
                say(std::string("FAIL ") + what + " " + (lost || !alive ? "lost" : "other") + " " +
                    oneLine(e.what()));
            // Keeps a clerk from retrying without pause while the server is down.
            if (!connected)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    say("DONE " + std::to_string(adds) + " " + std::to_string(edits) + " " + std::to_string(pays) + " " +
        std::to_string(logs));
    ReleaseCodeLists();
    TdmMain::Shutdown();
    ReleaseSharedManager();
    return 0;
}
