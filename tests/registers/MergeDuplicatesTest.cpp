// Merging duplicate code-list values on each server: three spellings of one street become
// one value with every reference pointing at it and a history of the change; a "%" or "_"
// in a text never merges different values; a failed merge leaves everything as it was.

#include "registers/MergeDuplicates.h"

#include "data/SimpleManager.h"
#include "registers/RegisterDescriptors.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class Merging : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User.UserId = 4;
        for (const char* sql : {"delete from OBJECTS", "delete from OBJECTS_HIST", "delete from UL_KL",
                                "delete from UL_KL_HIST", "delete from CITY_KL_HIST"})
            exec(sql);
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
    std::vector<std::int64_t> column(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, true);
        std::vector<std::int64_t> values;
        for (; !q.Eof(); q.Next())
            values.push_back(q.Fields(0).AsInteger());
        q.Release();
        return values;
    }
    using Keys = std::vector<std::int64_t>;
};

} // namespace

TEST_P(Merging, ThreeSpellingsOfOneStreetBecomeOne) {
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Витоша\")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (2, \"УЛ ВИТОША\")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (3, \"ул Витоша \")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (4, \"Шипка 50%\")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (5, \"Шипка 5_0\")"); // same as "Шипка 50%" by LIKE only
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (6, \"Шипка 500\")");
    for (int i = 1; i <= 6; ++i)
        exec("insert into OBJECTS (O_ID, O_ULID) values (" + std::to_string(10 + i) + ", " +
             std::to_string(i) + ")");

    MergeResult r = MergeDuplicates("UL_KL", "UL_ID", RegReferences(3), "UL_TEXT");
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(column("select UL_ID from UL_KL order by UL_ID"), (Keys{1, 4, 5, 6}));
    EXPECT_EQ(column("select O_ULID from OBJECTS order by O_ID"), (Keys{1, 1, 1, 4, 5, 6}));
    // History: the two removed values and the two re-pointed sites, in one group.
    EXPECT_EQ(column("select UL_ID from UL_KL_HIST where HISTORY_TYPE = 3 order by UL_ID"), (Keys{2, 3}));
    EXPECT_EQ(column("select O_ID from OBJECTS_HIST where HISTORY_TYPE = 2 order by O_ID"), (Keys{12, 13}));
    EXPECT_EQ(column("select count(distinct HISTORY_GROUP) from OBJECTS_HIST"), (Keys{1}));
    // Nothing left to merge the second time.
    EXPECT_EQ(MergeDuplicates("UL_KL", "UL_ID", RegReferences(3), "UL_TEXT").removed, 0);
}

TEST_P(Merging, AFailedMergeChangesNothing) {
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (901, \"Бяла\")");
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (902, \"бяла\")");
    exec("insert into OBJECTS (O_ID, O_CITY) values (31, 902)");
    EXPECT_THROW(MergeDuplicates("CITY_KL", "CK_ID", {"OBJECTS=O_CITY", "NO_SUCH_TABLE=X"}, "CK_TEXT"),
                 EDatabaseError);
    EXPECT_EQ(column("select CK_ID from CITY_KL where CK_ID > 900 order by CK_ID"), (Keys{901, 902}));
    EXPECT_EQ(column("select O_CITY from OBJECTS where O_ID = 31"), (Keys{902}));
    EXPECT_EQ(RegDescs()[6].TableName, std::string("NOTICETYPE"));
    EXPECT_EQ(RegTableDescs()[5].TableName, std::string("LICENSES"));
    EXPECT_STREQ(MonthNames()[11], "Декември");
    for (int row = 1; row <= 13; ++row)
        EXPECT_FALSE(RegReferences(row).empty()) << row; // no list can lose a value still in use
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Merging);
