// Document numbering on each server: counters and their changes with history, next numbers
// with and without prefix, numbers taken at once from two connections never repeat, and a
// counter in use by any code list cannot be let go.

#include "data/SimpleManager.h"
#include "registers/Nomenclature.h"
#include "registers/NumkindContainer.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace vendaria;

namespace {

class Numbering : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User.UserId = 9;
        // The last test leaves this setting filled, and with it IsCounterUsed answers true even
        // for an id no counter has, so it is emptied before each test.
        UserSetting().CounterUseText.clear();
    }
    void TearDown() override {
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    // The result of AddCounter is not used here. The new counter is taken to be the one with the
    // highest ID in the list, so this holds only while ids grow and the list already shows the
    // added row. An empty list gives 0.
    int addCounter(TNumkindContainer& counters, const std::string& prefix, bool usePrefix) {
        counters.AddCounter(prefix, usePrefix);
        int id = 0;
        for (int i = 0; i < counters.Count(); ++i)
            id = std::max(id, counters.Items(i).ID);
        return id;
    }
};

} // namespace

TEST_P(Numbering, CountersGiveNumbersAndKeepHistory) {
    TNumkindContainer counters;
    counters.Reload();
    int withPrefix = addCounter(counters, "ТП-", true);
    int plain = addCounter(counters, "X", false);
    // A call takes a number rather than looking at it, so the same counter gives 1 and then 2. Id
    // 0 stands for no counter and gives an empty text.
    EXPECT_EQ(counters.GetPrefixNumber(withPrefix), "ТП-1");
    EXPECT_EQ(counters.GetPrefixNumber(withPrefix), "ТП-2");
    EXPECT_EQ(counters.GetPrefixNumber(plain), "1");
    EXPECT_EQ(counters.GetPrefixNumber(0), "");
    // The value stored is the last number given, so 41 makes 42 the next one.
    counters.SetValue(plain, 41);
    EXPECT_EQ(counters.GetPrefixNumber(plain), "42");

    // Inactive counters disappear from the list until it shows everything.
    counters.SetActive(plain, false);
    EXPECT_EQ(counters.FindByID(plain), nullptr);
    counters.ShowAll = true;
    counters.Reload();
    ASSERT_NE(counters.FindByID(plain), nullptr);
    EXPECT_FALSE(counters.FindByID(plain)->Active);
    // The switch and the prefix are two separate changes. The counter is still inactive here, yet
    // its count runs on from 42 to 43.
    counters.SetUsePrefix(plain, true);
    counters.SetPrefix(plain, "Б/");
    EXPECT_EQ(counters.GetPrefixNumber(plain), "Б/43");
    counters.DeleteCounter(plain);
    // ShowAll is still on, so the missing entry means the counter is deleted and not just hidden.
    EXPECT_EQ(counters.FindByID(plain), nullptr);

    TSimpleQuery& q = SharedManager()->NewQuery();
    q.ParamByName("ID").SetAsInteger(plain);
    q.Execute("select HISTORY_TYPE from NUMKINDDOC_NOM_HIST where NUMKIND_ID = :ID order by ID", true);
    std::vector<std::int64_t> types;
    for (; !q.Eof(); q.Next())
        types.push_back(q.Fields(0).AsInteger());
    q.Release();
    // One addition (1), four changes (2) for SetValue, SetActive, SetUsePrefix and SetPrefix, and
    // one deletion (3). The three numbers taken from this counter leave no history row.
    EXPECT_EQ(types, (std::vector<std::int64_t>{1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(TNumkindContainer::ActiveText(Value("T")), "Активен");
    EXPECT_EQ(TNumkindContainer::UsePrefixText(Value("N")), "Не");
    EXPECT_EQ(TNumkindContainer::ActiveText(Value::null(DataType::String)), "");
}

TEST_P(Numbering, TwoWorkstationsNeverGetTheSameNumber) {
    TNumkindContainer counters;
    counters.Reload();
    int id = addCounter(counters, "", false);
    // Each thread writes only the slot with its own index, and the slots are read after both
    // joins, so no lock is needed.
    std::set<std::string> numbers[2];
    std::string errors[2];
    auto take = [&](int which) {
        try {
            // Each workstation is its own connection with its own manager, as in two programs.
            TSimpleManager workstation(OpenSecondConnection());
            TNumkindContainer own;
            for (int i = 0; i < 40; ++i) {
                // The number is taken inside a transaction of this workstation's own connection
                // and committed before the next round, so the two threads compete for the counter
                // on the server 40 times each.
                workstation.Database().StartTransaction();
                numbers[which].insert(own.GetPrefixNumber(id, workstation));
                workstation.Database().Commit();
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole process, so its text
            // is kept and compared after the joins.
            errors[which] = e.what();
        }
    };
    std::thread a(take, 0), b(take, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    std::set<std::string> all = numbers[0];
    all.insert(numbers[1].begin(), numbers[1].end());
    // Two threads taking 40 numbers give 80 different texts. A repeat, within one thread or
    // between them, would make the set smaller.
    EXPECT_EQ(all.size(), 80u);
}

TEST_P(Numbering, ACounterInUseByAnyListIsKept) {
    TNumkindContainer counters;
    counters.Reload();
    int id = addCounter(counters, "У-", true);
    EXPECT_FALSE(IsCounterUsed(id));
    TNomens nomens(SharedManager());
    nomens.Refresh("NOTICETYPE");
    TNomen& notices = nomens.Nomen("NOTICETYPE"); // not one of the three lists looked at before
    // AddValue returns the key of the new list entry, and SetCounter ties the counter to that
    // entry, which is what turns the answer from false to true.
    notices.SetCounter(id, notices.AddValue("Уведомление за проба"), 0);
    EXPECT_TRUE(IsCounterUsed(id));
    UserSetting().CounterUseText = "5";
    EXPECT_TRUE(IsCounterUsed(id + 100));
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Numbering);
