// The data module's database work on each server: system strings with their history,
// settings defaults, workstation and user registration, rights and their check, the group
// check and templates in BLANKS.

#include "data/SimpleManager.h"
#include "shell/HistoryDb.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/SystemString.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class ShellData : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User = {42, "ivanov", "Иван Иванов", "", ""};
        SetAccessLevel(7);
    }
    void TearDown() override {
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    // Rows of a history table for a key, as (type, text) pairs.
    std::vector<std::pair<int, std::string>> history(const std::string& table, const std::string& key,
                                                     const std::string& textColumn, int id) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.ParamByName("K").SetAsInteger(id);
        q.Execute("select HISTORY_TYPE, " + textColumn + " as T, USER_ID from " + table + " where " + key +
                      " = :K order by ID",
                  true);
        std::vector<std::pair<int, std::string>> rows;
        for (; !q.Eof(); q.Next()) {
            EXPECT_EQ(q.FieldByName("USER_ID").AsInteger(), 42);
            rows.emplace_back(static_cast<int>(q.FieldByName("HISTORY_TYPE").AsInteger()),
                              q.FieldByName("T").AsString());
        }
        q.Release();
        return rows;
    }
};

using History = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_P(ShellData, SystemStringsRoundTripWithHistory) {
    SysString::SetString(901, "Стойност");
    SysString::SetString(901, "стойност"); // a change of letter case is a change
    SysString::SetString(901, "стойност"); // the same text writes nothing
    EXPECT_EQ(SysString::GetString(901), "стойност");
    EXPECT_EQ(history("system_strings_hist", "sys_id", "sys_str", 901),
              (History{{1, "Стойност"}, {2, "стойност"}}));

    struct Case {
        const char* stored;
        bool def;
        bool expected;
    } bools[] = {{"2", false, true},  {"1", false, true},   {"0", true, false},
                 {"abc", true, true}, {"-1", false, false}, {"-1", true, true}};
    for (const auto& c : bools) {
        SysString::SetString(902, c.stored);
        EXPECT_EQ(SysString::GetBoolDef(902, c.def), c.expected) << c.stored;
    }
    EXPECT_EQ(SysString::GetIntDef(903, 17), 17); // no row
    SysString::SetFloat(903, 2.5);
    EXPECT_EQ(SysString::GetString(903), "2.5");
    EXPECT_DOUBLE_EQ(SysString::GetFloatDef(903, 0), 2.5);
    SysString::SetDate(904, Date::fromYmd(2026, 12, 14));
    EXPECT_EQ(SysString::GetString(904), "14.12.2026");
    EXPECT_EQ(SysString::GetDateDef(904, Date{}), Date::fromYmd(2026, 12, 14));

    // The FTP password is kept, but its history holds only a mask.
    SysString::SetString(SystemString::FtpPassword, "тайна");
    EXPECT_EQ(SysString::GetString(SystemString::FtpPassword), "тайна");
    for (const auto& [type, text] :
         history("system_strings_hist", "sys_id", "sys_str", SystemString::FtpPassword))
        EXPECT_EQ(text.find("тайна"), std::string::npos);
}

TEST_P(ShellData, SettingsHaveTheirDefaults) {
    TUserSetting s;
    LoadSystemSettings(s);
    EXPECT_EQ(s.DatabaseVersion, VENDARIA_VERSION);
    EXPECT_EQ(s.Precision, 2);
    EXPECT_DOUBLE_EQ(s.AdsWidth, 1.4);
    EXPECT_EQ(s.AreaFormat, "%s");
    EXPECT_TRUE(s.LicenceNumberCheck);
    // String 31 feeds LicenceNumberCheck and string 32 feeds Precision. Both had no effect on the
    // first load, which gave true and 2; the second load into the same object must replace those
    // values.
    SysString::SetString(31, "N");
    SysString::SetInt(32, 3);
    LoadSystemSettings(s);
    EXPECT_FALSE(s.LicenceNumberCheck);
    EXPECT_EQ(s.Precision, 3);
}

TEST_P(ShellData, WorkstationAndUserAreRegistered) {
    TdmMain::RegisterComputer(std::string(300, 'x'));
    int id = TdmMain::ComputerId();
    EXPECT_GT(id, 0);
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.ParamByName("ID").SetAsInteger(id);
    q.Execute("select cd_str from compdescr where cd_id = :ID", true);
    EXPECT_EQ(q.Fields(0).AsString().size(), 249u); // cut to 249 characters
    // The long text has to be cut before it is looked up. Comparing all 300 characters with the
    // stored 249 would find no match and register the workstation a second time.
    TdmMain::RegisterComputer(std::string(300, 'x'));
    EXPECT_EQ(TdmMain::ComputerId(), id); // the same description keeps its id

    TdmMain::UpdateUserRecord();
    LoginInfo().User.FullName = "Иван П. Иванов";
    TdmMain::UpdateUserRecord();
    q.Clear();
    q.ParamByName("ID").SetAsInteger(42);
    q.Execute("select USER_RNM from USERS where USER_ID = :ID", true);
    EXPECT_EQ(q.Fields(0).AsString(), "Иван П. Иванов");
    // Reaching the end after one step shows that the second UpdateUserRecord changed the existing
    // row for 42 instead of adding another.
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Release();
}

TEST_P(ShellData, RightsByLevelAndByExplicitList) {
    struct Case {
        const char* rights;
        int level;
        int minimum;
        int action;
        bool allowed;
    } cases[] = {
        {"", 7, 8, 1301, true},       // add a permit
        {"", 7, 7, 1601, true},       // request a payment
        {"", 7, 6, 1306, false},      // delete a document
        {"1301;", 7, 8, 1301, true},  // the list allows adding...
        {"1301;", 7, 8, 1302, false}, // ...but not editing, whatever the level
        {"1301;", 6, 6, 1306, false}, // not even an administrator may delete
        {";;", 6, 9, 1307, false},    // separators only: nothing
        {"1101;1102;", 9, 9, 1102, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RightsAllow(c.rights, c.level, c.minimum, c.action), c.allowed)
            << c.rights << " " << c.action;

    SetAccessLevel(7);
    EXPECT_TRUE(CheckRight(8, 1301));
    EXPECT_THROW(CheckRight(6, 1306), EPrivilege);
    TUserRights::SetRights(42, "1306;");
    EXPECT_TRUE(CheckRight(6, 1306));
    EXPECT_THROW(CheckRight(8, 1301), EPrivilege);

    // Unticking every action stores a list that allows nothing; "defaults" removes the row.
    TUserRights::SaveAllRights({"42=" + std::string(TUserRights::kNoActions), "x=1;", "43=1101;"});
    EXPECT_THROW(CheckRight(9, 1307), EPrivilege);
    EXPECT_EQ(TUserRights::GetRights(43), "1101;");
    TUserRights::SaveAllRights({"42= "});
    EXPECT_EQ(TUserRights::GetRights(42), "");
    EXPECT_TRUE(CheckRight(8, 1301));
    EXPECT_EQ(history("USERRIGHTS_HIST", "USERRIGHTS_ID", "USERRIGHTS_BLOB", 42),
              (History{{1, "1306;"}, {2, ";"}, {3, ";"}}));
}

TEST_P(ShellData, GroupCheckSeesARowOncePerGroup) {
    TSimpleQuery& q = SharedManager()->Query("default");
    int group = static_cast<int>(q.NextSequenceValue("GEN_HISTORY_GROUP", 1));
    // With true as the last argument the call just asks, so the second call still gets false. With
    // false the row is also recorded, and the third call finds it, the table name matching in
    // capitals too. Row 6 was not recorded.
    EXPECT_FALSE(TdmMain::GroupCheck(group, "firms", 5, true));
    EXPECT_FALSE(TdmMain::GroupCheck(group, "firms", 5, false));
    EXPECT_TRUE(TdmMain::GroupCheck(group, "FIRMS", 5, true));
    EXPECT_FALSE(TdmMain::GroupCheck(group, "FIRMS", 6, true));

    // A history snapshot is written once per group.
    TUserRights::SetRights(44, "1101;");
    THistoryDb::SaveRecord("USERRIGHTS", "USERRIGHTS_ID", 44, htChanged, group + 1);
    THistoryDb::SaveRecord("USERRIGHTS", "USERRIGHTS_ID", 44, htChanged, group + 1);
    // One row comes from SetRights and one from the first SaveRecord; the second SaveRecord finds
    // key 44 already noted for group + 1 and writes nothing.
    EXPECT_EQ(history("USERRIGHTS_HIST", "USERRIGHTS_ID", "USERRIGHTS_BLOB", 44).size(), 2u);
    // No rights row is stored for key 999, and a snapshot without a source row must throw rather
    // than pass unnoticed.
    EXPECT_THROW(THistoryDb::SaveRecord("USERRIGHTS", "USERRIGHTS_ID", 999, htChanged, 0), Exception);
}

TEST_P(ShellData, TemplatesAreKeptInBlanks) {
    TSimpleTable& t = SharedManager()->NewTable("BLANKS");
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("select max(B_ID) as M from BLANKS", true);
    int id = static_cast<int>(q.Fields(0).AsInteger()) + 1;
    q.Release();
    t.TableParam("B_ID").SetAsInteger(id);
    t.TableParam("B_NAME").SetAsString("Проба");
    t.Post();
    t.Release();

    std::string bytes;
    // Since 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values before
    // repeating. Zero bytes and line ends are therefore in the content, and a text conversion on
    // the way would show.
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    auto folder = std::filesystem::temp_directory_path();
    // The server's name in both file names keeps the runs for different servers from using the
    // same files.
    auto in = folder / ("blank-in-" + server().name + ".bin");
    auto out = folder / ("blank-out-" + server().name + ".bin");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before SaveBlank reads it.
    std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(TdmMain::LoadBlank(out, id)); // no content yet
    EXPECT_TRUE(TdmMain::SaveBlank(in, id));
    EXPECT_TRUE(TdmMain::LoadBlank(out, id));
    std::ifstream check(out, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, bytes);
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ShellData);
