/*
 * Builds a new database from the admin scripts when DatabaseTest asks for it, then points the
 * shared manager at that database around each test. SetUp releases the previous manager before
 * opening the connection, and TearDown releases it again. The SQL helpers take their query from
 * that manager, so they work only between the two.
 */
#include "tests/support/SchemaDatabaseTest.h"

#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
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
    // GTEST_FAIL in the base leaves only the base method, and without a database server() would
    // dereference null.
    if (HasFatalFailure())
        return;
    const TestServer& s = server();
    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);
}

void SchemaDatabaseTest::TearDown() {
    ReleaseSharedManager();
}

void SchemaDatabaseTest::SqlExec(const std::string& sql) {
    TSimpleQuery& q = SharedManager()->NewQuery();
    TSimpleRelease release(q);
    q.Execute(sql, false);
}

std::vector<std::string> SchemaDatabaseTest::SqlTexts(const std::string& sql) {
    TSimpleQuery& q = SharedManager()->NewQuery();
    TSimpleRelease release(q);
    q.Execute(sql, true);
    std::vector<std::string> values;
    for (; !q.Eof(); q.Next())
        values.push_back(q.Fields(0).IsNull() ? "NULL" : q.Fields(0).AsString());
    return values;
}

// No rows give "rows: 0" and three give "rows: 3".
std::string SchemaDatabaseTest::SqlOne(const std::string& sql) {
    const std::vector<std::string> values = SqlTexts(sql);
    return values.size() == 1 ? values[0] : "rows: " + std::to_string(values.size());
}

} // namespace vendaria::test
