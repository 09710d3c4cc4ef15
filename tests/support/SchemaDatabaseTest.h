#pragma once
// Base of test suites that need the system's schema: each server's database is built with
// the admin tool's scripts (tables, functions, seed) once per suite, and every test runs with
// the program-wide shared connection opened on it.

#include "tests/support/TestDatabase.h"

#include <string>
#include <vector>

namespace vendaria::test {

class SchemaDatabaseTest : public DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection& connection) override;
    void SetUp() override;
    void TearDown() override;

    // Statements on the shared connection: run one, read the first column of every row (NULL
    // as "NULL"), or the single value of a one-row result ("rows: N" otherwise).
    static void SqlExec(const std::string& sql);
    static std::vector<std::string> SqlTexts(const std::string& sql);
    static std::string SqlOne(const std::string& sql);
};

} // namespace vendaria::test
