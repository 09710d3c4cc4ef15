// The program's accounts on each server, as vendaria-dbadmin leaves them: the operators'
// account cannot change the rights, the code lists or the settings at the database level but
// does its daily work; the administrators' account can do both; the grant check sees a
// revoked right. And a backup of a database with a row in every table, restored, passes the
// schema check with the same row counts.

#include "data/SimpleManager.h"
#include "data/driver/FirebirdConnection.h"
#include "data/driver/PostgresConnection.h"
#include "schema/tool/AccountGrants.h"
#include "schema/tool/DatabaseBackup.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vendaria;

namespace {

// The accounts other suites use too (same password), so a shared server stays consistent.
const char* const kAdmin = "vadm6";
const char* const kOperator = "vopr7";
const char* const kPassword = "program-account";

DatabaseTarget targetOf(const test::TestServer& s) {
    return {s.dialect, s.database, s.host, s.port, s.user, s.password};
}

class ServerAccountsTest : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        AccountGrants grants(SharedManager()->Database(), DefaultSchemaRoot());
        grants.CreateAccounts({{kAdmin, kPassword}, {kOperator, kPassword}});
        grants.Grant({kAdmin, kOperator});
    }

    // A connection of the account to the suite's database.
    std::unique_ptr<DriverConnection> connectAs(const std::string& account) const {
        test::TestServer s = server();
        s.user = account;
        s.password = kPassword;
        return s.connect();
    }

    // Runs the statement in a transaction that is rolled back: "ok", "denied" (the server
    // refused the right) or the error.
    static std::string attempt(DriverConnection& c, const std::string& sql) {
        c.startTransaction(IsolationLevel::ReadCommitted);
        std::string outcome = "ok";
        try {
            auto stmt = c.prepare(sql);
            stmt->execute();
            if (stmt->hasResult())
                stmt->closeCursor();
        } catch (const EDatabaseError& e) {
            outcome = e.sqlState() == "28000" || e.sqlState() == "42501" ? "denied" : e.what();
        }
        if (c.inTransaction())
            c.rollback();
        return outcome;
    }
};

TEST_P(ServerAccountsTest, EachAccountMayDoWhatItsLevelMayAndNoMore) {
    struct Case {
        const char* sql;
        const char* operatorOutcome;
        const char* adminOutcome;
    };
    const Case cases[] = {
        // rights
        {"insert into USERRIGHTS (USERRIGHTS_ID, USERRIGHTS_BLOB) values (990, '1101;')", "denied", "ok"},
        {"delete from USERRIGHTS", "denied", "ok"},
        // settings
        {"update SYSTEM_STRINGS set SYS_STR = SYS_STR where SYS_ID = 0", "denied", "ok"},
        {"update ACTIONTYPE set ACTIONTEXT = ACTIONTEXT", "denied", "ok"},
        // code lists: read and added to by a save, never changed or deleted by operators
        {"update CITY_KL set CK_TEXT = CK_TEXT", "denied", "ok"},
        {"delete from CITY_KL", "denied", "ok"},
        {"insert into CITY_KL (CK_ID, CK_TEXT) values (990, 'Ново')", "ok", "ok"},
        {"select count(*) from CITY_KL", "ok", "ok"},
        // counters: only the value moves on
        {"update NUMKINDDOC_NOM set NUMKIND_PREFIX = NUMKIND_PREFIX", "denied", "ok"},
        {"update NUMKINDDOC_NOM set NUMKIND_VALUE = NUMKIND_VALUE", "ok", "ok"},
        // the daily work
        {"insert into FIRMS (F_ID, F_NAME) values (990, 'Бета ООД')", "ok", "ok"},
        {"update LICENSES set L_NO = L_NO", "ok", "ok"},
        {"delete from ACTIONLOG where AL_ID = -1", "ok", "ok"},
    };
    auto op = connectAs(kOperator);
    auto admin = connectAs(kAdmin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(attempt(*op, c.sql), c.operatorOutcome);
        EXPECT_EQ(attempt(*admin, c.sql), c.adminOutcome);
    }
}

TEST_P(ServerAccountsTest, CheckSeesARevokedRightAndGrantMendsIt) {
    AccountGrants grants(SharedManager()->Database(), DefaultSchemaRoot());
    EXPECT_EQ(grants.Check({kAdmin, kOperator}), std::vector<std::string>{});
    grants.Revoke({kOperator});
    const std::vector<std::string> problems = grants.Check({kAdmin, kOperator});
    ASSERT_FALSE(problems.empty());
    for (const std::string& p : problems)
        EXPECT_EQ(p.rfind(std::string(kOperator) + ":", 0), 0u) << p;
    EXPECT_EQ(attempt(*connectAs(kOperator), "select count(*) from LICENSES"), "denied");
    grants.Grant({kAdmin, kOperator});
    EXPECT_EQ(grants.Check({kAdmin, kOperator}), std::vector<std::string>{});
}

TEST_P(ServerAccountsTest, RefusesAccountsWithoutAProgramLevel) {
    AccountGrants grants(SharedManager()->Database(), DefaultSchemaRoot());
    for (const char* account : {"vopr8", "adm", "vadm6; drop table FIRMS", "vad\"6"})
        EXPECT_THROW(grants.Grant({account}), Exception) << account;
    EXPECT_THROW(grants.CreateAccounts({{kOperator, "bad\npassword"}}), Exception);
}

// One row in every table of the schema, made from the catalogue: a number, a text or a date by
// the column's type. Tables that refer to others get theirs in a later round.
void fillEveryTable(TSimpleDatabase& db) {
    const bool firebird = db.Dialect() == dtFirebird;
    const std::string columns =
        firebird ? "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type from "
                   "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join "
                   "rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where "
                   "coalesce(r.rdb$system_flag, "
                   "0) = 0 and r.rdb$view_blr is null"
                 : "select upper(table_name), upper(column_name), data_type from information_schema.columns "
                   "where table_schema = 'public'";
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> tables;
    {
        auto stmt = db.Connection().prepare(columns);
        stmt->execute();
        while (stmt->fetch())
            tables[std::string(stmt->getText(0))].emplace_back(stmt->getText(1), stmt->getText(2));
    }
    auto literal = [&](const std::string& type) -> std::string {
        if (type == "7" || type == "smallint")
            return "7";
        if (type == "8" || type == "16" || type == "integer" || type == "bigint")
            return "987654";
        if (type == "10" || type == "27" || type == "numeric" || type == "double precision" || type == "real")
            return "1.5";
        if (type == "12" || type == "35" || type.starts_with("date") || type.starts_with("timestamp"))
            return "cast('2024-03-01' as date)";
        return "'1'";
    };
    for (int round = 0; round < 4 && !tables.empty(); ++round) {
        for (auto it = tables.begin(); it != tables.end();) {
            std::string names, values;
            for (const auto& [column, type] : it->second) {
                names += (names.empty() ? "" : ", ") + column;
                values += (values.empty() ? "" : ", ") + literal(type);
            }
            try {
                db.StartTransaction();
                auto stmt = db.Connection().prepare("insert into " + it->first + " (" + names + ") values (" +
                                                    values + ")");
                stmt->execute();
                db.Commit();
                it = tables.erase(it);
            } catch (const EDatabaseError&) {
                if (db.InTransaction())
                    db.Rollback();
                ++it;
            }
        }
    }
    std::vector<std::string> left;
    for (const auto& [table, cols] : tables)
        left.push_back(table);
    EXPECT_EQ(left, std::vector<std::string>{}) << "tables left empty";
}

TEST_P(ServerAccountsTest, BackupAndRestoreKeepEveryRow) {
    TSimpleDatabase& db = SharedManager()->Database();
    fillEveryTable(db);
    const RowCounts before = CountRows(db, DefaultSchemaRoot());
    for (const auto& [table, rows] : before)
        EXPECT_GT(rows, 0) << table;
    // The embedded engine keeps a database file to one process: gbak needs it free.
    ReleaseSharedManager();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vendaria-backup-" + std::to_string(getpid()) + "-" + server().name);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "vendaria.backup";
    {
        SchemaAdmin source(targetOf(server()), DefaultSchemaRoot(), VENDARIA_VERSION);
        DatabaseBackup(source, DefaultSchemaRoot()).Backup(file, false);
        // an existing backup is not overwritten unless asked
        EXPECT_THROW(DatabaseBackup(source, DefaultSchemaRoot()).Backup(file, false), Exception);
    }
    // Restores into a new database of the server, checks it, and drops it again.
    auto restoreInto = [&](const std::string& name, RowCounts* counts) {
        DatabaseTarget copy = targetOf(server());
        if (server().dialect == dtFirebird)
            copy.database = (server().host.empty() ? folder.string() : server().dataFolder) + "/" + name +
                            "-" + std::to_string(getpid()) + ".fdb";
        else
            copy.database = server().database + "_" + name;
        SchemaAdmin target(copy, DefaultSchemaRoot(), VENDARIA_VERSION);
        const std::vector<std::string> problems =
            DatabaseBackup(target, DefaultSchemaRoot()).Restore(file, true);
        if (counts) {
            auto restored = target.Connect();
            *counts = CountRows(*restored, DefaultSchemaRoot());
        }
        test::TestServer restored = server();
        if (server().dialect == dtFirebird) {
            restored.database = copy.database;
            dropFirebirdDatabase(restored.driverParams());
        } else {
            dropPostgresDatabase(restored.driverParams(), copy.database);
        }
        return problems;
    };
    RowCounts after;
    EXPECT_EQ(restoreInto("restored", &after), std::vector<std::string>{});
    EXPECT_EQ(after, before);
    // A counts file that does not match (a row saved after the counting) fails the restore.
    {
        std::ofstream counts(DatabaseBackup::CountsFile(file), std::ios::app);
        counts << "LICENSES 123456\n";
    }
    const std::vector<std::string> problems = restoreInto("mismatch", nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("LICENSES"), std::string::npos);
    std::filesystem::remove_all(folder);
}

VENDARIA_INSTANTIATE_ALL_SERVER_TESTS(ServerAccountsTest);

} // namespace
