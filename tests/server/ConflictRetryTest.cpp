// A unit of work that meets a concurrent save runs again, a bounded number of times, and the
// wait window is told when the waiting starts and ends; other failures and units inside a
// caller's transaction are never run again.

#include "data/SimpleManager.h"
#include "data/TransactionRetry.h"
#include "data/driver/Driver.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class ConflictRetry : public test::SchemaDatabaseTest {
protected:
    void TearDown() override {
        SetConflictWaitObserver({});
        SchemaDatabaseTest::TearDown();
    }
};

EDatabaseError conflict() {
    return EDatabaseError("update conflicts with concurrent update", false, "40001", 335544451L);
}

TEST_P(ConflictRetry, ConflictsRunTheUnitAgainOtherFailuresDoNot) {
    TSimpleDatabase& db = SharedManager()->Database();
    std::vector<bool> told;
    SetConflictWaitObserver([&told](bool waiting) { told.push_back(waiting); });
    struct Case {
        const char* what;
        int failures;         // the first runs that fail
        EDatabaseError error; // with this
        int expectedRuns;
        bool succeeds;
    };
    const Case cases[] = {
        {"two conflicts, then saved", 2, conflict(), 3, true},
        {"a deadlock on PostgreSQL", 1, EDatabaseError("deadlock detected", false, "40P01"), 2, true},
        {"conflicts beyond the bound", 100, conflict(), 8, false},
        {"a refused right is not a conflict", 1, EDatabaseError("no permission", false, "28000"), 1, false},
        {"a lost connection is not run again", 1, EDatabaseError("lost", true, "08006"), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        int runs = 0;
        auto work = [&] {
            ++runs;
            SqlExec("update SYSTEM_STRINGS set SYS_STR = SYS_STR where SYS_ID = 0");
            if (runs <= c.failures)
                throw c.error;
        };
        if (c.succeeds)
            EXPECT_TRUE(RunInTransactionRetrying(db, work).committed);
        else
            EXPECT_ANY_THROW(RunInTransactionRetrying(db, work));
        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_EQ(told, (runs > 1 ? std::vector<bool>{true, false} : std::vector<bool>{}));
        EXPECT_FALSE(db.InTransaction());
    }
    // Inside a caller's unit the caller decides: the conflict goes straight up.
    int runs = 0;
    EXPECT_ANY_THROW(RunInTransaction(db, [&] {
        RunInTransactionRetrying(db, [&] {
            ++runs;
            throw conflict();
        });
    }));
    EXPECT_EQ(runs, 1);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ConflictRetry);

} // namespace
