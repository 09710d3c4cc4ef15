/*
 * Brings the database to one known state before each test and gives tests short ways to add people
 * and read rows back. SetUp runs the base set-up, empties and refills the tables, then loads the
 * code lists and resets a shared setting. Tests then create their own persons and firms and
 * compare stored values as strings.
 */
#pragma once
// The database of the taxi and vehicles tests on each server: towns, makes and models, taxi
// types (one with a counter), and the tester with the strongest access level.

#include "registers/parties/CommonDB.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "tests/documents/RegisterTest.h"

#include <string>
#include <vector>

namespace vendaria::test {

class TaxiFixture : public RegisterTest {
protected:
    using Strings = std::vector<std::string>;

    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the statements below would still run.
        if (HasFatalFailure())
            return;
        // Order matters: rows go before the rows they refer to, and make 1 is inserted before its
        // model. The counter starts at 6, so the first permit of type 1 is numbered "Т-7" and the
        // next "Т-8"; type 2 names no counter.
        for (const char* sql :
             {"delete from CARDRIVERS",
              "delete from TAXI",
              "delete from TAXI_HIST",
              "delete from CARS",
              "delete from CARS_HIST",
              "delete from CARMODEL",
              "delete from CARMARK",
              "delete from FIRMS",
              "delete from FIRMS_HIST",
              "delete from CITY_KL",
              "delete from TAXITYPE",
              "delete from NUMKINDDOC_NOM",
              "delete from ACTIONLOG",
              "delete from USERRIGHTS",
              "delete from PAYMENT",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into CARMARK (CARMARK_ID, CARMARK_TEXT) values (1, \"Шкода\")",
              "insert into CARMODEL (CARMODEL_ID, CARMODEL_TEXT, CARMODEL_CARMARKID) values (1, \"Октавия\", "
              "1)",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"Т-\", \"Y\", \"T\", 6)",
              "insert into TAXITYPE (TAXITYPE_ID, TAXITYPE_TEXT, TAXITYPE_NUMKIND) values (1, \"Таксиметров "
              "превоз\", 1)",
              "insert into TAXITYPE (TAXITYPE_ID, TAXITYPE_TEXT) values (2, \"Временно\")"})
            SqlExec(sql);
        // Follows the inserts so that the lists can include the new rows.
        LoadCodeLists();
        UserSetting().TaxiUseMOL = false;
    }
    void TearDown() override {
        // The setting outlives the test that turned it on, and this runs even when an assertion
        // ended that test early.
        UserSetting().TaxiUseMOL = false;
        RegisterTest::TearDown();
    }
    static std::string one(const std::string& sql) { return SqlOne(sql); }
    static Strings texts(const std::string& sql) { return SqlTexts(sql); }
    static int person(const char* name, const char* egn) {
        return TCommonDB::SavePerson(name, "", 0, 0, false, egn).key;
    }
    // Differs from person() only in the fifth argument, true for a firm; both return the key of
    // the saved record.
    static int firm(const char* name, const char* bulstat) {
        return TCommonDB::SavePerson(name, "", 0, 0, true, bulstat).key;
    }
};

} // namespace vendaria::test
