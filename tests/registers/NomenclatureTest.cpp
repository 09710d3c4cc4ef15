// The code lists on each server: loading, resolving typed text through the clear text,
// adding, editing and deleting with history, the rollback of an added value, the lists
// built from typed values, and the type-with-counter look-up.

#include "registers/Nomenclature.h"

#include "data/SimpleManager.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class Nomenclatures : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User.UserId = 5;
        for (const char* sql : {"delete from UL_KL", "delete from UL_KL_HIST", "delete from TERMPERM"})
            exec(sql);
        nomens = std::make_unique<TNomens>(SharedManager());
        nomens->RefreshAll();
    }
    void TearDown() override {
        nomens.reset();
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, false);
        q.Release();
    }
    std::int64_t scalar(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, true);
        std::int64_t v = q.Eof() ? -1 : q.Fields(0).AsInteger();
        q.Release();
        return v;
    }
    std::unique_ptr<TNomens> nomens;
};

} // namespace

TEST_P(Nomenclatures, ResolvingAndAddingByClearText) {
    TNomen& streets = nomens->Nomen("ul_kl");
    EXPECT_EQ(streets.AddValue("УЛ ВИТОША"), 1);  // the first value of an empty list gets key 1
    EXPECT_EQ(streets.AddValue("ул. Витоша"), 1); // another spelling of the same street
    EXPECT_EQ(streets.AddValue("-.,"), -1);       // only separators: nothing
    EXPECT_EQ(streets.AddValue(" Х"), 2);         // a blank and one letter trims to the letter
    EXPECT_EQ(streets.GetText(2), "Х");
    EXPECT_EQ(scalar("select count(*) from UL_KL"), 2);

    // A value another workstation added after the load is found in the database.
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (7, \"ул. Г. Раковски\")");
    EXPECT_EQ(streets.FindByClearText("ул г раковски"), 7);
    EXPECT_EQ(streets.AddValue("УЛ Г РАКОВСКИ"), 7);
    EXPECT_EQ(scalar("select count(*) from UL_KL"), 3);

    streets.SetText("Витоша бул.", 1);
    EXPECT_EQ(streets.GetText(1), "Витоша бул.");
    EXPECT_EQ(streets.FindByClearText("витоша бул"), 1);
    auto items = streets.FillStrings();
    ASSERT_EQ(items.size(), 2u); // the one added behind the list's back is not held
    streets.DeleteValue(2);
    EXPECT_EQ(streets.GetText(2), "");
    EXPECT_EQ(scalar("select count(*) from UL_KL where UL_ID = 2"), 0);
}

TEST_P(Nomenclatures, ARolledBackValueLeavesTheList) {
    TNomen& streets = nomens->Nomen("UL_KL");
    TSimpleDatabase& db = SharedManager()->Database();
    db.StartTransaction();
    int key = streets.AddValue("Шипка");
    EXPECT_EQ(streets.GetText(key), "Шипка");
    db.Rollback();
    EXPECT_EQ(streets.GetText(key), ""); // no key the database lacks
    EXPECT_EQ(scalar("select count(*) from UL_KL"), 0);
    EXPECT_EQ(streets.AddValue("Шипка"), key); // and it can be added again
}

TEST_P(Nomenclatures, EditorOperationsWriteHistory) {
    TNomen& streets = nomens->Nomen("UL_KL");
    int key = streets.AddValueLogged("Оборище", 0);
    streets.SetTextLogged("Оборище ул.", key, 0);
    streets.DeleteValueLogged(key, 0);
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("select HISTORY_TYPE, UL_TEXT, USER_ID from UL_KL_HIST order by ID", true);
    std::vector<std::pair<int, std::string>> rows;
    for (; !q.Eof(); q.Next()) {
        EXPECT_EQ(q.Fields(2).AsInteger(), 5);
        rows.emplace_back(static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString());
    }
    q.Release();
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{
                        {1, "Оборище"}, {2, "Оборище ул."}, {3, "Оборище ул."}}));

    TNomen& chars = nomens->Nomen("CHAR_KL");
    chars.SetSecondValue(3);
    int c = chars.AddValueLogged("Хладилна витрина", 0);
    EXPECT_EQ(scalar("select CHAR_REG from CHAR_KL where CHAR_ID = " + std::to_string(c)), 3);
    chars.SecondValue = -1;
    EXPECT_THROW(chars.AddValueLogged("x", 0), ENomenclaturesException);
    EXPECT_THROW(nomens->Nomen("UL_KL").SetSecondValue(1), ENomenclaturesException);
}

TEST_P(Nomenclatures, TypedValueListsAndCounterLinks) {
    EXPECT_EQ(nomens->ByName("TERMPERM_STOCK").GetData().RecordCount(), 0);
    exec("insert into TERMPERM (TP_ID, TP_STOCK) values (1, \"Плодове\")");
    exec("insert into TERMPERM (TP_ID, TP_STOCK) values (2, \"Плодове\")");
    exec("insert into TERMPERM (TP_ID, TP_STOCK) values (3, \"Цветя\")");
    exec("insert into TERMPERM (TP_ID, TP_STOCK) values (4, \"\")");
    nomens->RefreshAll();
    auto stock = nomens->FillStrings("TERMPERM_STOCK");
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[0].second + stock[1].second, 3); // keyed 1 and 2
    // Those lists only offer what was typed: never written, looked up in memory only.
    TNomenclature& stockList = nomens->ByName("TERMPERM_STOCK");
    EXPECT_GE(stockList.FindByClearText("цветя"), 1);
    EXPECT_EQ(stockList.FindByClearText("Зеленчуци"), -1);
    EXPECT_THROW(stockList.AddValue("Зеленчуци"), ENomenclaturesException);
    EXPECT_THROW(nomens->Nomen("TERMPERM_STOCK").SetTextLogged("x", 1, 0), ENomenclaturesException);
    EXPECT_EQ(scalar("select count(*) from TERMPERM"), 4);

    TNomen& types = nomens->Nomen("LCSTYPE_NOM");
    int type = types.AddValue("Разрешение за тест");
    types.SetCounter(4, type, 0);
    auto [key, counter] = nomens->FindWithLink("LCSTYPE_NOM", "разрешение за тест", "LT_NUMKIND");
    EXPECT_EQ(key, type);
    EXPECT_EQ(counter, 4);
    auto [added, none] = nomens->FindOrAddWithLink("LCSTYPE_NOM", "Съвсем нов вид", "LT_NUMKIND");
    EXPECT_GT(added, type);
    EXPECT_EQ(none, -1);

    try {
        nomens->ByName("NOPE");
        FAIL();
    } catch (const ENomenclaturesException& e) {
        EXPECT_STREQ(e.what(), "Unable to load NOPE!!!\r\nГрешка при зареждане на номенклатура!!!");
    }
    EXPECT_THROW(nomens->Add("X", "X", " ", "T", "C", "", "", "", "", false), ENomenclaturesException);
    EXPECT_THROW(nomens->Items(99), ENomenclaturesException);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Nomenclatures);
