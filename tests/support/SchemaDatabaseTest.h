#pragma once
// Base of test suites that need the system's schema: each server's database is built with
// the admin tool's scripts (tables, functions, seed) once per suite, and every test runs with
// the program-wide shared connection opened on it.

#include "tests/support/TestDatabase.h"

namespace vendaria::test {

class SchemaDatabaseTest : public DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection& connection) override;
    void SetUp() override;
    void TearDown() override;
};

} // namespace vendaria::test
