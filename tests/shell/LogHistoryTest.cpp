// The action log and the record history on each server: groups, the log never undoing the
// caller's save, snapshot order, one snapshot per group, and firms that manage each other.

#include "data/SimpleManager.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class LogHistory : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User = {7, "petrov", "Петър Петров", "", ""};
        LogInit(SharedManager(), 7, 3, "L", "petrov");
        exec("delete from ACTIONLOG");
        for (const char* t : {"FIRMS", "FIRMS_HIST", "OBJECTS", "OBJECTS_HIST", "OBJECTOWNER",
                              "OBJECTOWNER_HIST", "LICENSES", "LICENSES_HIST", "CITY_KL_HIST"})
            exec(std::string("delete from ") + t);
    }
    void TearDown() override {
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, false);
        q.Release();
    }
    void insert(const char* table, std::initializer_list<std::pair<const char*, Value>> values) {
        TSimpleTable& t = SharedManager()->NewTable(table);
        for (const auto& [name, value] : values)
            t.TableParam(name).SetValue(value);
        t.Post();
        t.Release();
    }
    // The keys written to a history table, in the order they were written.
    std::vector<std::int64_t> written(const std::string& table, const std::string& key) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute("select " + key + " from " + table + " order by ID", true);
        std::vector<std::int64_t> keys;
        for (; !q.Eof(); q.Next())
            keys.push_back(q.Fields(0).AsInteger());
        q.Release();
        return keys;
    }
    std::int64_t count(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, true);
        std::int64_t n = q.Fields(0).AsInteger();
        q.Release();
        return n;
    }
    int newGroup() {
        return static_cast<int>(SharedManager()->Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
    }
};

using Keys = std::vector<std::int64_t>;

} // namespace

TEST_P(LogHistory, ActionsAndTheirGroups) {
    ASSERT_TRUE(LogActionText(10, 0, 0, "подробности", "коментар", 1301)) << LastLogError();
    ASSERT_TRUE(LogAction(11, 0, 0, std::nullopt, "", 1302));
    std::int64_t group = NewActionGroup();
    ASSERT_TRUE(LogAction(12, 0, group, std::nullopt, "", 1303));
    ASSERT_TRUE(LogAction(13, 0, group, std::nullopt, "", 1304));
    // Entries 10 and 11 pass group 0 and each get a group of their own; 12 and 13 share the one
    // drawn above. That makes three.
    EXPECT_EQ(count("select count(distinct AL_GROUPID) from ACTIONLOG"), 3);
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("select * from ACTIONLOG where AL_MASTERID = 10", true);
    EXPECT_EQ(q.FieldByName("AL_USERNAME").AsString(), "petrov");
    EXPECT_EQ(q.FieldByName("AL_COMPDESCR").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("AL_APP").AsString(), "L");
    EXPECT_EQ(q.BlobAsString("AL_BLOB"), "подробности");
    // The column keeps the day alone, so the time part reads back as zero.
    EXPECT_EQ(q.FieldByName("AL_DATE").AsDateTime().timeOfDay(), 0);
    q.Release();
}

TEST_P(LogHistory, AFailedLogEntryNeverUndoesTheSave) {
    TSimpleDatabase& db = SharedManager()->Database();
    // Opened by hand so that the failing entry below runs inside a transaction that already holds
    // unsaved work.
    db.StartTransaction();
    insert("FIRMS", {{"F_ID", Value(501)}});
    // A comment longer than its column: the entry fails inside the caller's transaction.
    EXPECT_FALSE(LogAction(501, 0, 0, std::nullopt, std::string(2000, 'x'), 1101));
    EXPECT_FALSE(LastLogError().empty());
    // Shows that the transaction is still usable. PostgreSQL refuses further statements after an
    // error until a rollback, at least to a savepoint, so the failed entry must have been undone
    // on its own.
    EXPECT_TRUE(LogAction(501, 0, 0, std::nullopt, "после", 1101));
    EXPECT_EQ(db.Commit(), crCommitted);
    EXPECT_EQ(count("select count(*) from FIRMS where F_ID = 501"), 1);
    // One entry, not two: the overlong one left nothing behind.
    EXPECT_EQ(count("select count(*) from ACTIONLOG where AL_MASTERID = 501"), 1);
}

TEST_P(LogHistory, APermitSnapshotWritesEveryRowOnceInOrder) {
    insert("CITY_KL", {{"CK_ID", Value(9001)}, {"CK_TEXT", Value("Тестово")}});
    insert("FIRMS", {{"F_ID", Value(1)}, {"F_ONLYPER", Value("F")}, {"F_CITY", Value(9001)}}); // the manager
    insert("FIRMS", {{"F_ID", Value(2)}, {"F_ONLYPER", Value("F")}, {"F_MANAGERID", Value(1)}}); // the holder
    insert("OBJECTS", {{"O_ID", Value(30)}, {"O_CITY", Value(0)}, {"O_DEPUTYID", Value(2)}});
    insert("OBJECTOWNER", {{"OBJECTOWNER_ID", Value(40)},
                           {"OBJECTOWNER_OBJECTID", Value(30)},
                           {"OBJECTOWNER_OWNERID", Value(2)}});
    insert("LICENSES",
           {{"L_ID", Value(50)}, {"L_FIRM", Value(2)}, {"L_OBJ", Value(30)}, {"L_KIND", Value(0)}});

    int group = newGroup();
    THistoryDb::SaveLicence(50, htAdded, group);
    EXPECT_EQ(written("LICENSES_HIST", "L_ID"), (Keys{50}));
    // Manager before the firm that refers to it; firm 2 once although licence, deputy and
    // owner all name it.
    EXPECT_EQ(written("FIRMS_HIST", "F_ID"), (Keys{1, 2}));
    EXPECT_EQ(written("CITY_KL_HIST", "CK_ID"), (Keys{9001}));
    EXPECT_EQ(written("OBJECTS_HIST", "O_ID"), (Keys{30}));
    EXPECT_EQ(written("OBJECTOWNER_HIST", "OBJECTOWNER_ID"), (Keys{40}));
    // The same group again writes nothing; a new group writes everything again.
    THistoryDb::SaveLicence(50, htChanged, group);
    EXPECT_EQ(written("FIRMS_HIST", "F_ID").size(), 2u);
    THistoryDb::SaveLicence(50, htChanged, newGroup());
    EXPECT_EQ(written("FIRMS_HIST", "F_ID").size(), 4u);

    try {
        THistoryDb::SaveLicence(999, htAdded, newGroup());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Разрешние с Id 999  не е намерено!!!");
    }
}

TEST_P(LogHistory, FirmsThatManageEachOtherDoNotRecurse) {
    insert("FIRMS", {{"F_ID", Value(61)}, {"F_ONLYPER", Value("F")}, {"F_MANAGERID", Value(62)}});
    insert("FIRMS", {{"F_ID", Value(62)}, {"F_ONLYPER", Value("F")}, {"F_MANAGERID", Value(61)}});
    insert("FIRMS", {{"F_ID", Value(63)}, {"F_ONLYPER", Value("F")}, {"F_MANAGERID", Value(63)}});
    THistoryDb::SaveFirm(61, htChanged, 0); // group 0: no group check to stop it
    THistoryDb::SaveFirm(63, htChanged, 0);
    // Saving 61 goes to its manager 62 first; 62 points back to 61, which is already being saved,
    // so 62 is written and then 61. Firm 63 manages itself and is written once.
    EXPECT_EQ(written("FIRMS_HIST", "F_ID"), (Keys{62, 61, 63}));
}

VENDARIA_INSTANTIATE_SERVER_TESTS(LogHistory);
