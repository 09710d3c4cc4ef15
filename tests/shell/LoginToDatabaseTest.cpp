// From login to an open shared connection: the login record's database data reach the
// server on embedded Firebird and on PostgreSQL.

#include "data/SimpleManager.h"
#include "platform/login/LoginDatabases.h"
#include "shell/HybridLogin.h"
#include "shell/login/LoginFolder.h"
#include "tests/login/LoginTestFolder.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Stores the fixture's server data for an application in a login folder, logs in silently with
// that application's code and opens the shared connection from what the login record returns. The
// order matters: the data are saved before the login, and the earlier shared manager is released
// before the new connection is opened. Reading the version string at the end shows that the
// connection reaches the prepared schema.
class LoginToDatabase : public vendaria::test::SchemaDatabaseTest {};

} // namespace

TEST_P(LoginToDatabase, TheLoggedInUserReachesTheDatabase) {
    vendaria::test::TestApplication();
    vendaria::test::TLoginTestFolder folder;
    HybridLogin::SetProgramFolder(VENDARIA_LOGIN_LIBRARY_DIR);
    const auto& s = server();
    TLoginDatabases databases = TLoginDatabases::Load(folder.file(kLoginDatabasesFile));
    TApplicationDatabase app;
    app.code = "AVENDARIA";
    app.module = "Licenses";
    app.host = s.host;
    app.port = s.port ? s.port : 3050;
    app.database = s.database;
    app.dialect = s.dialect == 1 ? "firebird" : "postgre";
    app.user = s.user;
    app.password = s.password;
    databases.set(app);
    databases.save(folder.file(kLoginDatabasesFile));

    TRLoginInfo info;
    ASSERT_TRUE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, false,
                                         vendaria::test::kOperator.password, vendaria::test::kOperator.login))
        << HybridLogin::LastError();
    const TRDatabase& db = info.Database;
    EXPECT_EQ(db.IsPostgre, s.dialect == 2);
    ReleaseSharedManager();
    OpenSharedConnection(db.HostName, db.Port, db.Database, db.Dialect == "postgre" ? "Postgre" : "Firebird",
                         db.UserName, db.Password);
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("select SYS_STR from SYSTEM_STRINGS where SYS_ID = 0", true);
    EXPECT_EQ(q.Fields(0).AsString(), VENDARIA_VERSION);
    q.Release();
    HybridLogin::SetProgramFolder({});
}

VENDARIA_INSTANTIATE_SERVER_TESTS(LoginToDatabase);
