#include "tests/support/SchemaDatabaseTest.h"

#include "data/SimpleManager.h"
#include "schema/tool/SchemaAdmin.h"

namespace vendaria::test {

void SchemaDatabaseTest::SetUpDatabase(DriverConnection&) {
    const TestServer& s = server();
    SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                      VENDARIA_VERSION);
    admin.RunScripts(false);
    admin.RunScripts(true);
}

void SchemaDatabaseTest::SetUp() {
    DatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    const TestServer& s = server();
    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user, s.password);
}

void SchemaDatabaseTest::TearDown() { ReleaseSharedManager(); }

} // namespace vendaria::test
