// The party operations on each server: reading a party, storing a МОЛ (matched to a stored
// citizen by ЕГН without renaming it), the merge of duplicates re-pointing every reference in
// one transaction, the masking of a citizen's ЕГН, and the population-register providers.

#include "registers/parties/CommonDB.h"
#include "registers/parties/PersonInfo.h"
#include "tests/registers/parties/PartiesFixture.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class Parties : public vendaria::test::PartiesFixture {};
using Texts = std::vector<std::string>;

} // namespace

TEST(PartyTexts, DisplayTextAndLoggedNumber) {
    // By default a space stands before the bracket; passing false leaves it out.
    EXPECT_EQ(TCommonDB::DealerDisplayText("Алфа", "831641791"), "Алфа (831641791)");
    EXPECT_EQ(TCommonDB::DealerDisplayText("Алфа", "831641791", false), "Алфа(831641791)");
    EXPECT_EQ(TCommonDB::DealerDisplayText("Алфа", " -. "), "Алфа"); // no clear text: the name alone
    // A citizen's number is trimmed and all but its last four characters become stars, so ten
    // digits give six stars and "1232". A number as short as "123" is starred completely, and a
    // firm's number is logged as it is.
    struct Case {
        const char* number;
        bool firm;
        const char* logged;
    } cases[] = {
        {"7501011232", false, "******1232"},
        {" 7501011232 ", false, "******1232"},
        {"123", false, "***"},
        {"", false, ""},
        {"831641791", true, "831641791"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommonDB::LoggedNumber(c.number, c.firm), c.logged) << c.number;
}

TEST(PersonInfo, DatesAndPlugin) {
    EXPECT_EQ(TPersonInfo::ParseDate("20200131"), Date::fromYmd(2020, 1, 31));
    // Each text breaks the eight-digit date in its own way: empty, one digit short, 30 February, a
    // dash among the digits, month 13, and letters.
    for (const char* bad : {"", "2020013", "20200230", "2020-131", "20201301", "abcdefgh"})
        EXPECT_FALSE(TPersonInfo::ParseDate(bad).has_value()) << bad;

    // The plugin, by absolute path; a relative path with a folder and a missing file give none.
    auto plugin = LoadPersonRegisterPlugin(VENDARIA_PERSON_PLUGIN);
    // Fatal, because the pointer is used on the next lines.
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->Find("8506154562"));
    EXPECT_TRUE(plugin->Find("7501011232"));
    // Properties are read after a Find that succeeded. A name the plugin does not know gives an
    // empty text and no error.
    EXPECT_EQ(plugin->Property("FirstName"), "Иван");
    EXPECT_EQ(plugin->Property("Unknown"), "");
    EXPECT_EQ(LoadPersonRegisterPlugin("plugins/libperson.so"), nullptr);
    EXPECT_EQ(LoadPersonRegisterPlugin("/nonexistent/libperson.so"), nullptr);

    // Without a plugin there is no provider; with one set, the wrapper reads the person.
    SetPersonInfoPlugin({});
    TPersonInfo none;
    EXPECT_FALSE(none.Available());
    // A missing provider is an exception, which keeps it apart from a person who was not found,
    // where LookUp can return false.
    EXPECT_THROW(none.LookUp("7501011232"), EPersonInfo);
    SetPersonInfoPlugin(VENDARIA_PERSON_PLUGIN);
    TPersonInfo info;
    // The path is cleared while info already exists, and info still works: the provider is picked
    // when the object is built. Clearing it here also keeps the plugin out of later tests.
    SetPersonInfoPlugin({});
    ASSERT_TRUE(info.Available());
    ASSERT_TRUE(info.LookUp("7501011232"));
    EXPECT_EQ(info.LastName, "Петров");
    EXPECT_EQ(info.Current.PopulatedPlace, "Пловдив");
    EXPECT_EQ(info.IdDocDate, Date::fromYmd(2020, 1, 31));
}

TEST_P(Parties, GetDealerReadsThePartyItsTownAndManager) {
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (901, 'Русе')");
    // The spaces around the name and number are there on purpose: the checks below expect both
    // trimmed, here as the citizen's own data and as the manager's name of firm 1.
    firm(2, " Иван Петров ", " 7501011232 ", false);
    firm(1, "Алфа ООД", "831641791", true, 2);
    exec("update FIRMS set F_TEL = ' 02 123 ', F_CITY = 901, F_ADDR_PLACE = 'ул. Х' where F_ID = 1");

    TDealerInfo d = TCommonDB::GetDealer(1);
    EXPECT_EQ(d.key, 1);
    EXPECT_EQ(d.name, "Алфа ООД");
    EXPECT_EQ(d.phone, "02 123");
    EXPECT_TRUE(d.isFirm);
    EXPECT_EQ(d.city, "Русе");
    EXPECT_EQ(d.manager, "Иван Петров");
    // The second argument asks for citizens only. A firm then gives the same empty result, with
    // key 0, as keys 0 and 99 do below, so a caller has to look at the key and not wait for an
    // exception.
    EXPECT_EQ(TCommonDB::GetDealer(1, true).key, 0); // a firm is not a person
    d = TCommonDB::GetDealer(2, true);
    EXPECT_EQ(d.key, 2);
    EXPECT_EQ(d.number, "7501011232");
    EXPECT_FALSE(d.isFirm);
    EXPECT_EQ(TCommonDB::GetDealer(0).key, 0);
    EXPECT_EQ(TCommonDB::GetDealer(99).key, 0);
    const TDealerAddress a = TCommonDB::GetDealerAddress(1);
    EXPECT_EQ(a.address, "ул. Х");
    EXPECT_EQ(a.city, "Русе");
    EXPECT_EQ(TCommonDB::GetDealerAddress(-1).key, 0);
}

TEST_P(Parties, SavePersonReusesTheCitizenWithTheSameEgnWithoutRenamingIt) {
    firm(10, "Иван Петров", "7501011232", false);
    exec("update FIRMS set F_TEL = '0888' where F_ID = 10");
    firm(11, "ЕТ Иван Петров", "8506154562", true); // a firm with that number is not the person

    // The typed number matches the stored 7501011232 once its spaces and dash are dropped. The
    // other name is only reported through nameDiffers and storedName, for the caller to tell the
    // user; the row keeps its own.
    TSavedPerson p = TCommonDB::SavePerson("Иван П. Иванов", "", 0, 0, false, " 750101-1232 ");
    EXPECT_EQ(p.key, 10);
    EXPECT_TRUE(p.nameDiffers);
    EXPECT_EQ(p.storedName, "Иван Петров");
    EXPECT_EQ(text("select F_NAME from FIRMS where F_ID = 10"), "Иван Петров");
    EXPECT_EQ(text("select F_TEL from FIRMS where F_ID = 10"), "0888"); // no phone typed: kept
    EXPECT_EQ(text("select count(*) from FIRMS"), "2");

    // Names are compared without regard to case, so this is no difference. The phone is not empty
    // this time and replaces 0888.
    p = TCommonDB::SavePerson("иван петров", "0899", 0, 0, false, "7501011232");
    EXPECT_EQ(p.key, 10);
    EXPECT_FALSE(p.nameDiffers);
    EXPECT_EQ(text("select F_TEL from FIRMS where F_ID = 10"), "0899");

    // Only firm 11 has this number and firms are not matched, so a new citizen is added as the
    // third row, with a history row of type 1.
    p = TCommonDB::SavePerson("Мария", "", 0, 0, false, "8506154562");
    EXPECT_GT(p.key, 0);
    EXPECT_NE(p.key, 10);
    EXPECT_NE(p.key, 11);
    EXPECT_EQ(text("select F_ONLYPER from FIRMS where F_ID = 11"), "F");
    EXPECT_EQ(text("select count(*) from FIRMS"), "3");
    EXPECT_EQ(text("select HISTORY_TYPE from FIRMS_HIST where F_ID = " + std::to_string(p.key)), "1");

    // A name made only of spaces, dashes and dots counts as empty: key 0 comes back and no row is
    // added, although a number was given.
    EXPECT_EQ(TCommonDB::SavePerson(" -. ", "", 0, 0, false, "123").key, 0);
    EXPECT_EQ(text("select count(*) from FIRMS"), "3");
}

TEST_P(Parties, MergeRepointsEveryReferenceBeforeDeletingTheDuplicates) {
    // This citizen is the manager of duplicate 2 and is not part of any group. His key 5 must turn
    // up on the kept row after the merge.
    firm(5, "Мол", "7501011232", false);
    firm(1, "Алфа", "831641791");
    // Without the space and the dash this is 831641791, the number of firm 1, so 1 and 2 form the
    // only group.
    firm(2, "АЛФА ООД", "831 641-791", true, 5); // the same number written otherwise
    exec("update FIRMS set F_ADDR_PLACE = 'ул. Х', F_TEL = '02' where F_ID = 2");
    firm(3, "Невалиден", "123");
    firm(4, "Невалиден 2", "123"); // invalid numbers are left alone
    // Has its own number but names party 2 as its manager, which covers the case where FIRMS
    // refers to itself.
    firm(8, "Клон", "859574890", true, 2);
    // One row in every referencing column, all naming the duplicate 2.
    exec("insert into OBJECTREGISTER (OR_ID, OR_FIRM, OR_MANAGERID) values (1, 2, 2)");
    exec("insert into OBJECTS (O_ID, O_DEPUTYID) values (1, 2)");
    exec("insert into LICENSES (L_ID, L_FIRM) values (1, 2)");
    exec("insert into TERMPERM (TP_ID, TP_FID, TP_MANAGER) values (1, 2, 2)");
    exec("insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) values (1, 1, "
         "2)");
    exec("insert into CATEGORIZE (CAT_ID, CAT_FIRMID) values (1, 2)");
    exec("insert into TAXI (TAXI_ID, TAXI_DEALER, TAXI_DUTYPERSONID) values (1, 2, 2)");
    exec("insert into CARS (CAR_ID, CAR_OWNER) values (1, 2)");
    exec("insert into CARDRIVERS (CARDRIVER_ID, CARDRIVER_NUM, CARDRIVER_PERSON) values (1, 1, 2)");
    exec("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_FIRMID) values (1, 1, 1, 2)");
    exec("insert into ROOMREG (RR_ID, RR_DEALER, RR_MANAGER) values (1, 2, 2)");

    // A failure part-way undoes everything: nothing is re-pointed or deleted.
    auto broken = TCommonDB::PartyReferences();
    // Added at the end of the list, so the failure comes after the real references and there is
    // something to undo. The rows checked next must still name party 2.
    broken.push_back({"NO_SUCH_TABLE", "NO_COLUMN", ""});
    EXPECT_ANY_THROW(TCommonDB::MergeDealers(broken));
    EXPECT_EQ(texts("select F_ID from FIRMS order by F_ID"), (Texts{"1", "2", "3", "4", "5", "8"}));
    EXPECT_EQ(text("select L_FIRM from LICENSES"), "2");

    int calls = 0;
    // Only the fact that the callback is called is checked, not its two numbers.
    const TDealerMergeResult r =
        TCommonDB::MergeDealers(TCommonDB::PartyReferences(), [&](int, int) { ++calls; });
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(texts("select F_ID from FIRMS order by F_ID"), (Texts{"1", "3", "4", "5", "8"}));
    // The kept row keeps its own values and takes the empty ones.
    EXPECT_EQ(text("select F_NAME from FIRMS where F_ID = 1"), "Алфа");
    EXPECT_EQ(text("select F_ADDR_PLACE from FIRMS where F_ID = 1"), "ул. Х");
    // Firm 1 was written with manager 0, and 0 counts as empty here, so it takes 5 from the
    // duplicate. Its name was filled and stays.
    EXPECT_EQ(text("select F_MANAGERID from FIRMS where F_ID = 1"), "5");
    for (const TPartyReference& ref : TCommonDB::PartyReferences()) {
        const std::string where = ref.table == "FIRMS" ? " where F_ID = 8" : "";
        EXPECT_EQ(text("select " + ref.column + " from " + ref.table + where), "1")
            << ref.table << "." << ref.column;
    }
    // The removed party leaves a history row of type 3 and the kept one a row of type 2.
    // Re-pointed licences and payments get their own type 2 rows, already with the new key 1.
    EXPECT_EQ(text("select HISTORY_TYPE from FIRMS_HIST where F_ID = 2"), "3");
    EXPECT_EQ(text("select HISTORY_TYPE from FIRMS_HIST where F_ID = 1"), "2");
    EXPECT_EQ(text("select L_FIRM from LICENSES_HIST where HISTORY_TYPE = 2"), "1");
    EXPECT_EQ(text("select P_FIRMID from PAYMENT_HIST where HISTORY_TYPE = 2"), "1");
    // The merge is logged under the key of the party that stays.
    EXPECT_EQ(text("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = 1"), "1102");

    // Nothing left to merge.
    EXPECT_EQ(TCommonDB::MergeDealers(TCommonDB::PartyReferences()).groups, 0);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Parties);
