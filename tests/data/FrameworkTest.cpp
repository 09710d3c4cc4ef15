// The framework's rules that need no server: condition texts, generated statements,
// transaction counting and commit codes, connection rebuilds, driver parameters, the
// manager's objects and the debug switch. A scripted driver stands in for the server.

#include "FakeDriver.h"
#include "data/SecretValues.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"

#include <gtest/gtest.h>

using namespace vendaria;
using vendaria::testing::FakeConnection;
using vendaria::testing::FakeLog;

namespace {

class Framework : public ::testing::Test {
protected:
    void SetUp() override {
        TSimpleDatabase::SetConnectionFactory([this](int) { return std::make_unique<FakeConnection>(log); });
        TSimpleDatabase::SetDebug(false);
    }
    void TearDown() override {
        ReleaseSharedManager();
        TSimpleDatabase::SetConnectionFactory(nullptr);
        TSimpleDatabase::SetDebug(false);
        SetRunningInLibrary(false);
    }
    // The statement texts the framework ran, as its callers wrote them.
    std::vector<std::string> captured;
    StatementHook capture() {
        return [this](const std::string& sql, TSimpleParams*, TSimpleParams*) {
            captured.push_back(sql);
            return sql;
        };
    }
    FakeLog log;
};

} // namespace

TEST(ParamConditions, ClauseOfEveryKind) {
    struct Case {
        std::uint8_t kind;
        bool negate;
        const char* text;
    } cases[] = {
        {ckContaining, false, "(NAME containing :NAME)"},
        {ckStarting, false, "(NAME starting :NAME)"},
        {ckEqual, false, "(NAME = :NAME)"},
        {ckLess, false, "(NAME < :NAME)"},
        {ckLessOrEqual, false, "(NAME <= :NAME)"},
        {ckGreater, false, "(NAME > :NAME)"},
        {ckGreaterOrEqual, false, "(NAME >= :NAME)"},
        {ckLike, false, "(NAME like :NAME)"},
        {ckBetween, false, "(NAME between :NAME and :NAME_b)"},
        {ckIsNull, false, "(NAME is null)"},
        {ckIsNotNull, false, "(NAME is not null)"},
        {ckEqual, true, "(not ((NAME = :NAME)))"},
        {ckIsNull, true, "(not ((NAME is null)))"},
    };
    for (const auto& c : cases) {
        TSimpleParam p("NAME");
        p.SetCondition(cjAnd, c.kind, c.negate, c.kind == ckBetween);
        EXPECT_EQ(p.ConditionText(), c.text) << int(c.kind);
    }
    for (std::uint8_t bad : {std::uint8_t(ckList), std::uint8_t(12), std::uint8_t(200)}) {
        TSimpleParam p("NAME");
        p.SetCondition(cjAnd, bad, false, false);
        EXPECT_THROW(p.ConditionText(), ESimpleParamException) << int(bad);
    }
}

TEST(ParamConditions, SubConditionsJoinAndNegate) {
    TSimpleParam p("A");
    p.Equal(Value(1));
    p.SubConditions().Add("B").Greater(Value(2), cjOr);
    p.SubConditions().Add("C").IsNullCondition(cjAnd);
    EXPECT_EQ(p.ConditionText(), "(A = :A) or (B > :B) and (C is null)");

    // A holder that is not a condition itself starts with its first sub-condition; its own
    // negation wraps every clause.
    TSimpleParam holder("H");
    holder.SubConditions().Add("X").Equal(Value(1));
    holder.SubConditions().Add("Y").Less(Value(5), cjOr);
    EXPECT_EQ(holder.ConditionText(), "(X = :X) or (Y < :Y)");
    holder.SetCondition(cjAnd, ckEqual, true, false);
    holder.SetIsCondition(false);
    EXPECT_EQ(holder.ConditionText(), "(not ((X = :X))) or (not ((Y < :Y)))");
}

TEST(ParamConditions, BetweenAndDeepLookup) {
    TSimpleParams list;
    list.Add("DT").Between(Value(Date::fromYmd(2026, 1, 1)), Value(Date::fromYmd(2026, 12, 31)));
    list.Add("N").SubConditions().Add("M").Between(Value(1), Value(9));
    EXPECT_EQ(list.FindDeep("dt_b"), list[0].SecondValue());
    EXPECT_EQ(list.FindDeep("M")->Name(), "M");
    EXPECT_EQ(list.FindDeep("M_b")->AsInteger(), 9);
    EXPECT_TRUE(list.HasName("DT_B"));
    EXPECT_FALSE(list.HasName("M")); // HasName does not look into sub-conditions
    EXPECT_EQ(list.FindDeep("nothing"), nullptr);
    TSimpleParam p("X");
    EXPECT_THROW(p.Between(Value(1), Value("a")), ESimpleParamException);
}

TEST_F(Framework, GeneratedTableStatements) {
    TSimpleManager manager(dtFirebird);
    manager.SetQueryHook(capture());
    log.columns = {{"RECCOUNT", DataType::Integer, 4, 0}};
    log.rows = {{Value(7)}};

    TSimpleTable& t = manager.NewTable("T");
    t.Open();
    EXPECT_EQ(captured.back(), "select * from T ");

    t.Clear();
    t.TableParam("NAME").SetAsString("x");
    t.TableParam("CODE").SetAsInteger(5);
    t.Post();
    EXPECT_EQ(captured.back(), "insert into T (NAME,CODE) values (:NAME,:CODE)");
    t.TableParam("ID", true).SetAsInteger(1);
    t.Post();
    EXPECT_EQ(captured.back(), "update T set NAME=:NAME,CODE=:CODE where ((ID = :ID))");

    t.Clear();
    t.TableParam("ID").SetAsInteger(3);
    t.SetOrderBy("NAME desc");
    t.Open();
    EXPECT_EQ(captured.back(), "select * from T where ((ID = :ID))  ORDER BY NAME desc");
    t.Delete();
    EXPECT_EQ(captured.back(), "delete from T where ((ID = :ID))");

    t.Clear();
    t.TableParam("A").SetAsInteger(1); // not a condition: RecordCount counts only conditions
    t.TableParam("B").Greater(Value(2));
    EXPECT_EQ(t.RecordCount(), 7);
    EXPECT_EQ(captured.back(), "select count(*) as recCount from T where ((B > :B))");

    t.Clear();
    EXPECT_THROW(t.Post(), ESimpleQueryParse);
    manager.Release(&t);
}

TEST_F(Framework, ParameterFilling) {
    TSimpleManager manager(dtFirebird);
    TSimpleTable& t = manager.NewTable("T");
    t.TableParam("ID").SetAsInteger(1);
    t.TableParam("ID", true).SetAsInteger(2);
    EXPECT_THROW(t.Post(), ESimpleParamException); // same name as value and key

    TSimpleQuery& q = manager.NewQuery();
    q.ParamByName("A").SetAsInteger(1);
    // :B is in neither list: it stays unbound and the driver refuses to run the statement.
    EXPECT_THROW(q.Execute("update T set X = :A where Y = :B", false), EDatabaseError);
    q.ParamByName("B").SetAsString("b");
    EXPECT_NO_THROW(q.Execute("update T set X = :A where Y = :B", false));
    EXPECT_THROW(q.Execute("   \r\n", false), ESimpleQueryParse);
}

TEST_F(Framework, ProcedureStatementsPerDialect) {
    TSimpleManager fb(dtFirebird);
    TSimpleProc& p = fb.NewProc("P");
    EXPECT_EQ(p.ExecStatement(), "execute procedure P");
    EXPECT_EQ(p.OpenStatement(), "select * from P");
    p.ParamByName("A").SetAsInteger(1);
    p.ParamByName("B").SetAsInteger(2);
    EXPECT_EQ(p.ExecStatement(), "execute procedure P(:A,:B)");
    EXPECT_EQ(p.OpenStatement(), "select * from P(:A,:B)");

    TSimpleManager pg(dtPostgre);
    TSimpleProc& q = pg.NewProc("P");
    EXPECT_EQ(q.ExecStatement(), "select P()");
    q.ParamByName("A").SetAsInteger(1);
    EXPECT_EQ(q.ExecStatement(), "select P(:A)");
    EXPECT_EQ(q.OpenStatement(), "select * from P(:A)");

    TSimpleManager ora(dtOracle);
    EXPECT_THROW(ora.NewProc("P").ExecProc(), ESimpleProcNotImplemented);
    EXPECT_THROW(ora.NewProc("P").Open(), ESimpleProcNotImplemented);
}

TEST_F(Framework, CommitCodesAndNesting) {
    TSimpleDatabase db(dtFirebird);
    EXPECT_EQ(db.Commit(), crNotConnected);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.Commit(), crNoTransaction);

    // start, start, commit, commit: one server commit, at the second Commit
    db.StartTransaction();
    db.StartTransaction();
    EXPECT_EQ(db.TransactionDepth(), 2);
    EXPECT_EQ(db.Commit(), crCommitted);
    EXPECT_EQ(log.count("commit"), 0);
    EXPECT_EQ(db.Commit(), crCommitted);
    EXPECT_EQ(log.count("commit"), 1);
    EXPECT_EQ(log.count("begin"), 1);

    // start, start, rollback, commit: the outer commit rolls everything back with code 3
    db.StartTransaction();
    db.StartTransaction();
    db.Rollback();
    EXPECT_EQ(log.count("rollback"), 0);
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(db.Commit(), crRolledBack);
    EXPECT_EQ(log.count("rollback"), 1);
    EXPECT_EQ(log.count("commit"), 1);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(Framework, TransactionScope) {
    TSimpleDatabase db(dtFirebird);
    {
        auto scope = db.BeginScope();
        EXPECT_EQ(scope->Commit(), crCommitted);
        EXPECT_THROW(scope->Commit(), ESimpleInvalidOperation);
    }
    { auto scope = db.BeginScope(); } // released uncommitted: rolled back
    EXPECT_EQ(log.count("rollback"), 1);
    {
        auto outer = db.BeginScope();
        { auto inner = db.BeginScope(); } // inner level rolls back
        try {
            outer->Commit();
            FAIL() << "an inner rollback must not be reported as a commit";
        } catch (const ESimpleInvalidOperation& e) {
            EXPECT_STREQ(
                e.what(),
                "TSimpleTransactionScope.Commit -> Transaction was rollbacked but commit was intended.");
        }
    }
    EXPECT_EQ(log.count("commit"), 1);
    EXPECT_EQ(log.count("rollback"), 2);
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(Framework, RebuildAfterDatabaseError) {
    TSimpleManager manager(dtFirebird);
    TSimpleQuery& q = manager.NewQuery();
    ASSERT_TRUE(manager.Database().Connect());
    EXPECT_EQ(log.connectionsMade, 1);

    // Outside a transaction: the next statement runs on a newly built connection.
    log.failNextExecute = "boom";
    EXPECT_THROW(q.Execute("update T set A = 1", false), EDatabaseError);
    EXPECT_TRUE(manager.Database().RebuildPending());
    q.Execute("update T set A = 2", false);
    EXPECT_EQ(log.connectionsMade, 2);

    // Inside a transaction the same connection stays until the transaction ends.
    manager.Database().StartTransaction();
    log.failNextExecute = "boom";
    EXPECT_THROW(q.Execute("update T set A = 3", false), EDatabaseError);
    q.Execute("update T set A = 4", false);
    EXPECT_EQ(log.connectionsMade, 2);
    manager.Database().Rollback();
    q.Execute("update T set A = 5", false);
    EXPECT_EQ(log.connectionsMade, 3);
}

TEST_F(Framework, LostTransactionDoesNotLeaveTheCounterStanding) {
    TSimpleDatabase db(dtFirebird);
    db.StartTransaction();
    db.StartTransaction();
    db.Connection().close(); // the server went away under the transaction
    db.Rollback();
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_NO_THROW(db.StartTransaction());
    EXPECT_EQ(db.TransactionDepth(), 1);
}

// A connection checks itself before it is used outside a transaction: what it knows at once
// every time, a round trip only after it was idle. A dead one is rebuilt and the statement
// runs on the new connection, so the first operation after a server restart succeeds.
TEST_F(Framework, ConnectionsCheckThemselvesBeforeUse) {
    const auto interval = TSimpleDatabase::IdleCheckInterval();
    TSimpleManager manager(dtPostgre);
    TSimpleQuery& q = manager.NewQuery();
    ASSERT_TRUE(manager.Database().Connect());
    TSimpleDatabase::SetIdleCheckInterval(std::chrono::hours(1));
    q.Execute("update T set A = 1", false);
    EXPECT_EQ(log.pings, 0); // busy: no round trip
    TSimpleDatabase::SetIdleCheckInterval(std::chrono::milliseconds(0));
    q.Execute("update T set A = 2", false);
    EXPECT_EQ(log.pings, 1); // idle: one round trip before the statement
    EXPECT_EQ(log.connectionsMade, 1);

    log.dead = true; // the server restarted while the program waited
    EXPECT_NO_THROW(q.Execute("update T set A = 3", false));
    EXPECT_EQ(log.connectionsMade, 2);
    log.dead = true;
    EXPECT_NO_THROW(manager.Database().StartTransaction());
    EXPECT_EQ(log.connectionsMade, 3);
    // Inside a transaction nothing is replaced: the transaction fails instead.
    log.failNextExecuteLost = true;
    try {
        q.Execute("update T set A = 4", false);
        ADD_FAILURE() << "a lost connection inside a transaction must fail it";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_NE(std::string(e.what()).find("Нищо не е записано"), std::string::npos) << e.what();
    }
    manager.Database().Rollback();
    EXPECT_NO_THROW(q.Execute("update T set A = 5", false));
    EXPECT_EQ(log.connectionsMade, 4);
    TSimpleDatabase::SetIdleCheckInterval(interval);
}

// A scope whose server transaction vanished under it (connection closed or lost) committed
// nothing: its Commit fails instead of returning a code that reads as done.
TEST_F(Framework, AScopeWhoseTransactionVanishedDoesNotCommit) {
    TSimpleDatabase db(dtFirebird);
    auto scope = db.BeginScope();
    db.Connection().close();
    try {
        scope->Commit();
        ADD_FAILURE() << "a vanished transaction passed for a commit";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Нищо не е записано"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db.TransactionDepth(), 0);
}

// Work after the commit runs only once the outermost transaction committed, never when it
// rolled back; its failure leaves the save saved and comes back as "saved, but ...".
TEST_F(Framework, AfterCommitWorkFollowsTheOutermostCommit) {
    TSimpleDatabase db(dtFirebird);
    std::vector<std::string> order;
    TSaveOutcome outcome = RunInTransaction(db, [&] {
        TSaveOutcome inner = RunInTransaction(
            db, [&] { order.push_back("inner work"); }, [&] { order.push_back("inner after"); });
        EXPECT_FALSE(inner.committed); // joined: the outer commit decides
        db.AfterCommit([&] {
            EXPECT_EQ(log.count("commit"), 1);
            order.push_back("after");
            throw ESimpleDatabase("read back failed");
        });
        order.push_back("outer work");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"inner work", "outer work", "inner after", "after"}));
    EXPECT_TRUE(outcome.committed);
    EXPECT_FALSE(outcome.Clean());
    EXPECT_NE(outcome.Message().find("Записът е направен, но"), std::string::npos);
    EXPECT_NE(outcome.Message().find("read back failed"), std::string::npos);

    order.clear();
    EXPECT_THROW(RunInTransaction(
                     db, [&] { throw ESimpleDatabase("save failed"); }, [&] { order.push_back("after"); }),
                 ESimpleDatabase);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(RunInTransaction(db, [] {}).Clean()); // nothing left over from before
}

// A value is secret by what it is: a password-named parameter anywhere, the text of a secret
// system string (the FTP password) whether its number is a value or a key, nothing else.
TEST(Secrets, KnownByWhatTheyHold) {
    struct Case {
        const char* sql;
        std::int64_t id; // the system string's number
        bool idIsKey;
        bool textSecret;
    } cases[] = {
        {"insert into system_strings (sys_str,sys_id) values (:sys_str,:sys_id)", 12, false, true},
        {"update system_strings set sys_str=:sys_str where ((sys_id = :sys_id))", 12, true, true},
        {"insert into SYSTEM_STRINGS_HIST (SYS_ID,SYS_STR) values (:SYS_ID,:SYS_STR)", 12, false, true},
        {"insert into system_strings (sys_str,sys_id) values (:sys_str,:sys_id)", 901, false, false},
        {"update FIRMS set sys_str=:sys_str where ((sys_id = :sys_id))", 12, true, false},
    };
    for (const Case& c : cases) {
        TSimpleParams values, keys;
        values.Add("SYS_STR").SetAsString("ftp-secret");
        values.Add("F_PASSWORD").SetAsString("pw");
        (c.idIsKey ? keys : values).Add("SYS_ID").SetAsInteger(c.id);
        std::vector<std::string> names;
        for (const TSimpleParam* p : secrets::SecretParams(c.sql, &values, &keys))
            names.push_back(p->Name());
        std::vector<std::string> expected = c.textSecret ? std::vector<std::string>{"SYS_STR", "F_PASSWORD"}
                                                         : std::vector<std::string>{"F_PASSWORD"};
        EXPECT_EQ(names, expected) << c.sql << " " << c.id;
    }
    EXPECT_EQ(secrets::Masked("x"), secrets::kMask);
    EXPECT_EQ(secrets::Masked(""), "");
}

TEST_F(Framework, DriverParametersPerDialect) {
    TSimpleDatabase fb(dtFirebird);
    EXPECT_EQ(fb.Params().value("SQLDialect"), "3"); // as created...
    fb.SetDatabase("/data/vendaria.fdb");
    EXPECT_EQ(fb.Params().value("SQLDialect"), "1"); // ...and replaced before any connection
    EXPECT_EQ(fb.Params().value("Database"), "/data/vendaria.fdb");
    fb.SetHostName("srv");
    EXPECT_EQ(fb.Params().value("Database"), "srv/3050:/data/vendaria.fdb");
    EXPECT_EQ(fb.Params().value("ServerCharSet"), "win1251");

    TSimpleDatabase pg(dtPostgre);
    EXPECT_EQ(pg.Params().value("SSLMode"), "PREFER");
    EXPECT_EQ(pg.Params().value("Server Port"), "5432");
    EXPECT_EQ(pg.Params().value("SchemaName"), "public");

    // A parameter list that already holds SSLMode keeps it.
    TSimpleDatabase::SetConnectionFactory([this](int) {
        auto c = std::make_unique<FakeConnection>(log);
        c->params().set("SSLMode", "REQUIRE");
        return c;
    });
    TSimpleDatabase pg2(dtPostgre);
    EXPECT_EQ(pg2.Params().value("SSLMode"), "REQUIRE");

    EXPECT_THROW(TSimpleDatabase bad(7), ESimpleDatabase);
    EXPECT_THROW(TSimpleDatabase bad("Postgres"), ESimpleDatabase); // only the setup accepts it
    EXPECT_EQ(DialectFromName("postgres"), dtPostgre);
    EXPECT_EQ(DialectFromName("FIREBIRD"), dtFirebird);
    EXPECT_EQ(DialectFromName("Oracle"), dtOracle);
    EXPECT_EQ(DialectFromName("mysql"), dtUnknown);
}

TEST_F(Framework, TestConnectLeavesTheConnectionClosed) {
    TSimpleDatabase db(dtFirebird);
    EXPECT_TRUE(db.Connect(true));
    EXPECT_FALSE(db.Connected());
    EXPECT_TRUE(db.LastError().empty());
    log.failOpen = true;
    EXPECT_FALSE(db.Connect(true));
    EXPECT_EQ(db.LastError(), "cannot open");
}

TEST_F(Framework, SessionVariablesAreBound) {
    TSimpleDatabase db(dtFirebird);
    EXPECT_THROW(db.SetSessionVariable("USER_ID", "1"), ESimpleDatabase);
    db.AddSessionVariable("USER_ID", "5'; drop table x; --");
    ASSERT_TRUE(db.Connect());
    bool sent = false;
    for (const auto& e : log.events)
        if (e.rfind("prepare ", 0) == 0) {
            sent = true;
            EXPECT_EQ(e.find("drop"), std::string::npos) << e;
        }
    EXPECT_TRUE(sent);
}

TEST_F(Framework, ManagerObjectsAndNames) {
    TSimpleManager manager(dtFirebird);
    int calls = 0;
    // The GUID source repeats itself: names must still never collide.
    manager.SetGuidSource([&] {
        return ++calls % 3 ? "{11111111-2222-3333-4444-555555555555}"
                           : "{AAAAAAAA-2222-3333-4444-555555555555}";
    });
    TSimpleQuery& a = manager.NewQuery();
    TSimpleQuery& b = manager.NewQuery();
    EXPECT_EQ(a.Name(), "A1111111122223333");
    EXPECT_NE(a.Name(), b.Name());
    EXPECT_EQ(&manager.Query("default"), &manager.Query("DEFAULT"));
    EXPECT_TRUE(manager.QueryExists("Default"));

    ASSERT_TRUE(manager.Database().Connect());
    EXPECT_FALSE(manager.CloseConnection()); // objects still exist
    a.Release();
    b.Release();
    manager.Release(manager.FindQuery("default"));
    EXPECT_EQ(manager.LiveObjects(), 0);
    EXPECT_TRUE(manager.CloseConnection());
    EXPECT_FALSE(manager.Database().Connected());

    TSimpleMemData* none = nullptr;
    EXPECT_THROW(manager.CopyQueryToMemData("X", none), ESimpleManager);
    EXPECT_THROW(manager.CopyQueryToMemData("X", &manager.NewMemData()), ESimpleManager);
}

TEST_F(Framework, DebugSwitchWordDependsOnTheDeliverable) {
    OpenSharedConnection("", 0, "/tmp/x.fdb", "Firebird", "SYSDBA", "pw", {"/usr/bin/vendaria", " debug "});
    EXPECT_TRUE(TSimpleDatabase::Debug());
    TSimpleDatabase::SetDebug(false);
    ReleaseSharedManager();

    SetRunningInLibrary(true);
    OpenSharedConnection("", 0, "/tmp/x.fdb", "Firebird", "SYSDBA", "pw", {"debug"});
    EXPECT_FALSE(TSimpleDatabase::Debug());
    OpenSharedConnection("", 0, "/tmp/x.fdb", "Firebird", "SYSDBA", "pw", {"DLLDEBUG"});
    EXPECT_TRUE(TSimpleDatabase::Debug());

    // Every statement passes the debug hook while debug mode is on, and runs as edited.
    std::vector<std::string> seen;
    SetSqlDebugHook([&](const std::string& sql, TSimpleParams*, TSimpleParams*) {
        seen.push_back(sql);
        return sql + " where 1 = 1";
    });
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("update T set A = 1", false);
    EXPECT_EQ(seen, std::vector<std::string>{"update T set A = 1"});
    EXPECT_EQ(q.SQL(), "update T set A = 1 where 1 = 1");
    SetSqlDebugHook(nullptr);

    log.failOpen = true;
    ReleaseSharedManager();
    try {
        OpenSharedConnection("", 0, "/tmp/x.fdb", "Firebird", "SYSDBA", "pw");
        FAIL();
    } catch (const ESimpleDatabase& e) {
        EXPECT_STREQ(e.what(), "Failed to establish new connection to the db.\r\ncannot open");
    }
    ReleaseSharedManager();
    EXPECT_THROW(OpenSharedConnection("", 0, "x", "Access", "u", "p"), ESimpleDatabase);
}

TEST_F(Framework, OracleStatementsAreGenerated) {
    // No Oracle client here: the statements the framework would send are still right.
    log.columns = {{"NEXTVAL", DataType::LargeInt, 8, 0}};
    log.rows = {{Value(std::int64_t{41})}};
    TSimpleManager manager(dtOracle);
    TSimpleQuery& q = manager.NewQuery();
    EXPECT_EQ(q.NextSequenceValue("L_ID_GEN", 1), 41);
    EXPECT_EQ(log.events.back(), "execute");
    bool sequence = false, session = false;
    manager.Database().AddSessionVariable("USER_ID", "5");
    for (const auto& e : log.events) {
        sequence = sequence || e == "prepare select L_ID_GEN.nextval from dual;";
        session =
            session || e == "prepare begin \r\nDBMS_SESSION.SET_CONTEXT('CLIENTCONTEXT', :1, :2); \r\nend; ";
    }
    EXPECT_TRUE(sequence);
    EXPECT_TRUE(session);

    TSimpleManager pg(dtPostgre);
    EXPECT_EQ(pg.NewQuery().NextSequenceValue("L_ID_GEN", 5), 41);
    EXPECT_EQ(log.events[log.events.size() - 2], "prepare SELECT nextval('L_ID_GEN')");
}
