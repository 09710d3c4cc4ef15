// The schema scripts on each server: they build a database the admin tool's check accepts
// (catalogue against the one table list, version), the server's AClearStr agrees with
// ClearStr on every code page byte and on Bulgarian phrases, and nothing is overwritten.

#include "data/SimpleManager.h"
#include "foundation/Cp1251.h"
#include "foundation/TextUtils.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

DatabaseTarget targetOf(const vendaria::test::TestServer& s) {
    return {s.dialect, s.database, s.host, s.port, s.user, s.password};
}

class SchemaOnServer : public vendaria::test::DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection&) override {
        SchemaAdmin admin(targetOf(database().server()), DefaultSchemaRoot(), VENDARIA_VERSION);
        admin.RunScripts(false);
        admin.RunScripts(true);
    }
    SchemaAdmin admin() const {
        return SchemaAdmin(targetOf(server()), DefaultSchemaRoot(), VENDARIA_VERSION);
    }
};

} // namespace

TEST_P(SchemaOnServer, CatalogueMatchesTheTableListAndVersion) {
    SchemaCheck check = admin().Check();
    EXPECT_TRUE(check.ok()) << ::testing::PrintToString(check.problems);
    EXPECT_EQ(check.version, VENDARIA_VERSION);
    // The table list is not trivially small: every area of the system is in it.
    auto tables = LoadExpectedTables(DefaultSchemaRoot());
    EXPECT_GT(tables.size(), 60u);
}

TEST_P(SchemaOnServer, ServerClearTextEqualsClientClearText) {
    auto db = admin().Connect();
    TSimpleQuery q(db.get());
    // Every byte value the server can hold in a text (PostgreSQL cannot store byte 0). Control
    // characters other than tab, CR and LF are never bound as text: the server makes those.
    int first = server().dialect == dtPostgre ? 1 : 0;
    std::string all;
    std::vector<int> controls;
    for (int b = first; b < 256; ++b) {
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F)
            controls.push_back(b);
        else
            all.push_back(static_cast<char>(b));
    }
    q.ParamByName("S").SetAsString(cp1251::toUtf8(all));
    q.Execute("select AClearStr(:S) as C from rdb$database", true);
    EXPECT_EQ(cp1251::fromUtf8(q.FieldByName("C").AsString()), ClearStr1251(all));
    for (int b : controls) {
        q.Clear();
        q.ParamByName("N").SetAsInteger(b);
        q.Execute(server().dialect == dtPostgre ? "select AClearStr(chr(:N)) as C"
                                                : "select AClearStr(ascii_char(:N)) as C from rdb$database",
                  true);
        EXPECT_EQ(cp1251::fromUtf8(q.FieldByName("C").AsString()),
                  ClearStr1251(std::string(1, static_cast<char>(b))))
            << b;
    }

    const char* phrases[] = {"гр. София",
                             "ул. \"Цар Симеон\" № 12-А",
                             "ЕТ 'Иван Петров - 90'",
                             "ж.к. Младост 1, бл.5",
                             "Ђурђевић; ѓ ќ ў ј ґ є і ї ѕ ё",
                             "o'Brien_*+?/\\:#!",
                             ""};
    for (const char* phrase : phrases) {
        q.Clear();
        q.ParamByName("S").SetAsString(phrase);
        q.Execute("select AClearStr(:S) as C from rdb$database", true);
        EXPECT_EQ(q.FieldByName("C").AsString(), ClearStr(phrase)) << phrase;
    }
    q.Close();
}

TEST_P(SchemaOnServer, NothingIsOverwrittenWithoutBeingAsked) {
    SchemaAdmin a = admin();
    EXPECT_TRUE(a.DatabaseExists());
    EXPECT_THROW(a.CreateEmpty(false), Exception);
    EXPECT_THROW(a.Seed(), Exception); // the seed is there already
    EXPECT_TRUE(a.Check().ok());
}

TEST_P(SchemaOnServer, CheckReportsAWrongVersion) {
    auto db = admin().Connect();
    TSimpleQuery q(db.get());
    q.ParamByName("V").SetAsString("0.9");
    q.Execute("update SYSTEM_STRINGS set SYS_STR = :V where SYS_ID = 0", false);
    SchemaCheck check = admin().Check();
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.version, "0.9");
    q.ParamByName("V").SetAsString(VENDARIA_VERSION);
    q.Execute("update SYSTEM_STRINGS set SYS_STR = :V where SYS_ID = 0", false);
    EXPECT_TRUE(admin().Check().ok());
}

VENDARIA_INSTANTIATE_ALL_SERVER_TESTS(SchemaOnServer);

TEST(SchemaScripts, StatementsEndWithASlashLine) {
    auto statements = SplitSchemaScript("-- comment\ncreate table A (X integer)\n/\n\ncreate procedure P "
                                        "as\nbegin\n  X = 1;\nend\n/\n-- end\n",
                                        "t.sql");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].text, "-- comment\ncreate table A (X integer)");
    EXPECT_EQ(statements[1].line, 5);
    EXPECT_EQ(statements[1].text, "create procedure P as\nbegin\n  X = 1;\nend");
    EXPECT_THROW(SplitSchemaScript("create table A (X integer)\n", "t.sql"), Exception);
}
