// The framework on real servers: generated statements, conditions, sequences, procedures,
// nested transactions, session variables, errors and the in-memory copy, each on embedded
// Firebird and on PostgreSQL.

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "data/driver/FirebirdConnection.h"
#include "foundation/Cp1251.h"
#include "tests/support/TestDatabase.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace vendaria;
using vendaria::test::TestServer;

namespace {

// Goes straight to the driver, past the framework, so the schema can be built without a manager.
// The statement is freed on return.
void run(DriverConnection& c, const char* sql) {
    auto stmt = c.prepare(sql);
    stmt->execute();
}

class FrameworkOnServer : public vendaria::test::DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection& c) override {
        if (GetParam().dialect == dtFirebird) {
            run(c,
                "create table PERSONS (ID integer not null primary key, NAME varchar(60), CITY varchar(40), "
                "AMOUNT double precision, BORN date, NOTE blob sub_type 1, PHOTO blob sub_type 0)");
            run(c, "create generator PERSONS_GEN");
            run(c, "create procedure ADD_TWO (A integer, B integer) returns (S integer) as begin S = A + B; "
                   "suspend; end");
            run(c, "create procedure TOUCH_PERSONS as begin update PERSONS set CITY = CITY; end");
        } else {
            run(c,
                "create table persons (id integer not null primary key, name varchar(60), city varchar(40), "
                "amount double precision, born timestamp, note text, photo bytea)");
            run(c, "create sequence persons_gen");
            run(c, "create function add_two(a integer, b integer) returns integer as 'select a + b' language "
                   "sql");
            run(c, "create function touch_persons() returns void as 'update persons set city = city' "
                   "language sql");
            run(c, "create schema sv");
            run(c, "create function sv.set(name text, value text) returns text as "
                   "'select set_config(''sv.'' || name, value, false)' language sql");
        }
    }
    void SetUp() override {
        DatabaseTest::SetUp();
        manager = std::make_unique<TSimpleManager>(server().dialect);
        ASSERT_TRUE(server().connect(manager->Database())) << manager->Database().LastError();
        TSimpleQuery& q = manager->NewQuery();
        q.Execute("delete from PERSONS", false);
        q.Release();
    }
    void TearDown() override { manager.reset(); }

    // No parameter is marked as a key, so Post generates an insert. The row goes through the
    // manager's database and therefore joins whatever transaction the test has open there.
    void insertPerson(int id, const char* name, const char* city, double amount, Date born) {
        TSimpleTable& t = manager->NewTable("PERSONS");
        t.TableParam("ID").SetAsInteger(id);
        t.TableParam("NAME").SetAsString(name);
        // A null city still gets its parameter, cleared to NULL, so the insert names the same
        // columns for every row.
        if (city)
            t.TableParam("CITY").SetAsString(city);
        else
            t.TableParam("CITY").Clear();
        t.TableParam("AMOUNT").SetAsFloat(amount);
        t.TableParam("BORN").SetAsDate(born);
        t.Post();
        t.Release();
    }
    // Each row serves an edge case: row 3 starts with a small letter and has no city, row 4 has a
    // zero amount and a name with both wildcard characters. Changing a value here shifts the ids
    // expected in several tests.
    void insertSample() {
        insertPerson(1, "Иванов", "София", 10.5, Date::fromYmd(1980, 1, 31));
        insertPerson(2, "Петрова", "Пловдив", 20, Date::fromYmd(1990, 6, 15));
        insertPerson(3, "иванчев", nullptr, 30.25, Date::fromYmd(2000, 12, 1));
        insertPerson(4, "Драганов 50%_", "Варна", 0, Date::fromYmd(1975, 3, 3));
    }
    // The ids a table's current conditions select, in id order.
    std::vector<std::int64_t> ids(TSimpleTable& t) {
        t.SetOrderBy("ID");
        std::vector<std::int64_t> out;
        for (t.Open(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("ID").AsInteger());
        // Drops the conditions along with the order, so the caller can put the next condition on
        // the same table object without the previous one narrowing it.
        t.Clear();
        return out;
    }
    std::unique_ptr<TSimpleManager> manager;
};

using Ids = std::vector<std::int64_t>;

} // namespace

TEST_P(FrameworkOnServer, WritesReadsUpdatesAndDeletesThroughTables) {
    insertSample();
    TSimpleTable& t = manager->NewTable("PERSONS");
    // Before Open a plain value acts as a condition, here ID = 1. Before Post the same call would
    // supply a column to write.
    t.TableParam("ID").SetAsInteger(1);
    t.Open();
    ASSERT_FALSE(t.IsEmpty());
    // The lower-case name is deliberate: fields are found without regard to case.
    EXPECT_EQ(t.FieldByName("name").AsString(), "Иванов");
    EXPECT_EQ(t.FieldByName("CITY").AsString(), "София");
    EXPECT_DOUBLE_EQ(t.FieldByName("AMOUNT").AsFloat(), 10.5);
    EXPECT_EQ(t.FieldByName("BORN").AsDate(), Date::fromYmd(1980, 1, 31));
    EXPECT_TRUE(t.FieldByName("NOTE").IsNull());
    EXPECT_THROW(t.FieldByName("MISSING"), ESimpleQueryNoField);
    // The ID value has to go before ID is added as a key below, since Post refuses a name that is
    // both value and key.
    t.Clear();

    // Update by key, with a text blob and a binary blob holding every byte value.
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. The zero byte comes first, so a copy that stopped at NUL would come back empty.
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    t.TableParam("NAME").SetAsString("Иванов-Ёж");
    t.TableParam("NOTE").SetBlobText("бележка\r\nвтори ред");
    t.TableParam("PHOTO").SetAsBlob(bytes);
    // The true marks ID as a key. It moves to the where clause and turns Post from an insert into
    // an update of NAME, NOTE and PHOTO.
    t.TableParam("ID", true).SetAsInteger(1);
    t.Post();
    t.Clear();
    t.TableParam("ID").SetAsInteger(1);
    t.Open();
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Иванов-Ёж");
    EXPECT_EQ(t.BlobAsString("NOTE"), "бележка\r\nвтори ред");
    EXPECT_EQ(t.BlobAsString("PHOTO"), bytes);
    // NAME exists but is not a blob, and that raises the same exception as a missing field.
    EXPECT_THROW(t.BlobAsString("NAME"), ESimpleQueryNoField);
    t.Clear();

    EXPECT_EQ(t.RecordCount(), 4);
    // 20 and 30.25 are above 15, while 10.5 and 0 are not, which leaves two rows.
    t.TableParam("AMOUNT").Greater(Value(15.0));
    EXPECT_EQ(t.RecordCount(), 2);
    t.Clear();
    t.TableParam("ID").SetAsInteger(2);
    t.Delete();
    // Without this the ID = 2 parameter of the delete would still be in the list when the
    // remaining rows are counted.
    t.Clear();
    EXPECT_EQ(t.RecordCount(), 3);
    t.Open();
    t.Release();
}

TEST_P(FrameworkOnServer, ConditionsSelectTheSameRowsOnEveryServer) {
    insertSample();
    TSimpleTable& t = manager->NewTable("PERSONS");
    t.TableParam("NAME").Containing(Value("ИВАН")); // case-insensitive, Cyrillic included
    EXPECT_EQ(ids(t), (Ids{1, 3}));
    t.TableParam("NAME").Containing(Value("50%_")); // wildcards are plain characters
    EXPECT_EQ(ids(t), (Ids{4}));
    t.TableParam("NAME").Containing(Value("0%")); // ...and do not match more than they say
    EXPECT_EQ(ids(t), (Ids{4}));
    // As a wildcard this would match all four names. As a plain character it is found in row 4
    // alone.
    t.TableParam("NAME").Containing(Value("%"));
    EXPECT_EQ(ids(t), (Ids{4}));
    t.TableParam("NAME").Starting(Value("Иван")); // prefix, case-sensitive
    EXPECT_EQ(ids(t), (Ids{1}));
    // Row 4, born in 1975, falls before the range and row 3, born in 2000, after it.
    t.TableParam("BORN").Between(Value(Date::fromYmd(1980, 1, 1)), Value(Date::fromYmd(1995, 1, 1)));
    EXPECT_EQ(ids(t), (Ids{1, 2}));
    t.TableParam("CITY").IsNullCondition();
    EXPECT_EQ(ids(t), (Ids{3}));
    t.TableParam("CITY").IsNotNullCondition();
    // The third argument negates the clause, so it asks for amounts above 10.5, which are rows 2
    // and 3. The city condition then removes row 3, whose city is NULL.
    t.TableParam("AMOUNT").LessOrEqual(Value(10.5), cjAnd, true);
    EXPECT_EQ(ids(t), (Ids{2}));
    TSimpleParam& amount = t.TableParam("AMOUNT");
    amount.Equal(Value(0.0));
    // The sub-condition is joined to its parent with or: AMOUNT = 0 gives row 4 and ID = 2 gives
    // row 2. With and, no row would match.
    amount.SubConditions().Add("ID").Equal(Value(2), cjOr);
    EXPECT_EQ(ids(t), (Ids{2, 4}));
    t.Release();
}

TEST_P(FrameworkOnServer, SequencesAndProcedures) {
    TSimpleQuery& q = manager->Query("default");
    // The sequence keeps its position between tests, so the first value is taken as the base and
    // just the step of 1 is checked.
    std::int64_t first = q.NextSequenceValue("PERSONS_GEN", 1);
    EXPECT_EQ(q.NextSequenceValue("PERSONS_GEN", 1), first + 1);
    // The name becomes part of the statement text and cannot be bound like a value, so anything
    // that is not a plain name has to be refused before it is sent.
    EXPECT_THROW(q.NextSequenceValue("PERSONS_GEN; drop table PERSONS", 1), ESimpleQueryParse);

    TSimpleProc& p = manager->NewProc("ADD_TWO");
    // Without described parameters the call lists them in the order they were added, so A has to
    // be set before B to match the declaration.
    p.ParamByName("A").SetAsInteger(40);
    p.ParamByName("B").SetAsInteger(2);
    p.Open();
    EXPECT_EQ(p.Fields(0).AsInteger(), 42);
    p.Release();

    insertSample();
    TSimpleProc& touch = manager->NewProc("TOUCH_PERSONS");
    // The routine returns nothing to read, so it is executed and not opened: "execute procedure"
    // on Firebird, a select of the function on PostgreSQL.
    EXPECT_NO_THROW(touch.ExecProc());
    touch.Release();

    // Described parameters come from the server, in declared order.
    TSimpleProc& described = manager->NewProc("ADD_TWO");
    described.DescribeParams("ADD_TWO");
    // At least two and not exactly two, which leaves room for a described output besides A and B.
    ASSERT_GE(described.DescribedParams().Count(), 2);
    // B is set before A on purpose: once the parameters are described, the order of assignment no
    // longer decides their position.
    described.ParamByName("B").SetAsInteger(5);
    described.ParamByName("A").SetAsInteger(1);
    described.Open();
    EXPECT_EQ(described.Fields(0).AsInteger(), 6);
    described.Release();
}

TEST_P(FrameworkOnServer, NestedTransactions) {
    TSimpleDatabase& db = manager->Database();
    db.StartTransaction();
    insertPerson(10, "А", "Б", 1, Date::fromYmd(2000, 1, 1));
    db.Rollback();
    TSimpleTable& t = manager->NewTable("PERSONS");
    EXPECT_EQ(t.RecordCount(), 0);

    // An inner rollback makes the outer commit roll back everything, with code 3.
    db.StartTransaction();
    insertPerson(11, "А", "Б", 1, Date::fromYmd(2000, 1, 1));
    db.StartTransaction();
    insertPerson(12, "В", "Г", 1, Date::fromYmd(2000, 1, 1));
    // This rollback is not the outermost, so nothing reaches the server yet. The transaction is
    // just marked as failed, and the Commit below then discards row 11 as well as row 12.
    db.Rollback();
    EXPECT_EQ(db.Commit(), crRolledBack);
    EXPECT_EQ(t.RecordCount(), 0);

    {
        // A scope that is destroyed without Commit rolls its level back, so an exception between
        // here and the Commit could not leave the transaction open.
        auto scope = db.BeginScope();
        insertPerson(13, "Д", "Е", 1, Date::fromYmd(2000, 1, 1));
        {
            auto inner = db.BeginScope();
            insertPerson(14, "Ж", "З", 1, Date::fromYmd(2000, 1, 1));
            // The inner level reports success although the server has committed nothing yet. The
            // rows become permanent with the outer Commit.
            EXPECT_EQ(inner->Commit(), crCommitted);
        }
        EXPECT_EQ(scope->Commit(), crCommitted);
    }
    // Rows 13 and 14. The rows of the two earlier attempts would raise the count if a rollback had
    // missed them.
    EXPECT_EQ(t.RecordCount(), 2);
    t.Release();
}

TEST_P(FrameworkOnServer, ErrorsLeaveTheConnectionUsable) {
    TSimpleQuery& q = manager->NewQuery();
    EXPECT_THROW(q.Execute("select * from NO_SUCH_TABLE", true), EDatabaseError);
    // An error outside a transaction has the connection rebuilt before the next statement, so this
    // one does not inherit the failed state.
    q.Execute("select count(*) as N from PERSONS", true);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);

    // A parameter that stays unbound is an error, not a silent NULL.
    q.Clear();
    EXPECT_THROW(q.Execute("select * from PERSONS where ID = :ID", true), EDatabaseError);
    // A character without a CP1251 form is refused before anything is sent.
    q.ParamByName("NAME").SetAsString("日本");
    EXPECT_THROW(q.Execute("select * from PERSONS where NAME = :NAME", true), ECodePage);

    // Inside a transaction an error keeps the transaction's connection.
    TSimpleDatabase& db = manager->Database();
    db.StartTransaction();
    // The generation changes when the connection is replaced. Replacing it here would silently
    // lose the uncommitted work, so the number must stay the same after the error.
    std::uint64_t generation = db.ConnectionGeneration();
    EXPECT_THROW(q.Execute("select * from NO_SUCH_TABLE", true), EDatabaseError);
    EXPECT_EQ(db.ConnectionGeneration(), generation);
    // PostgreSQL refuses further statements in a failed transaction, so it has to be ended before
    // the connection can be used again.
    db.Rollback();
    q.Release();
}

TEST_P(FrameworkOnServer, SessionVariables) {
    TSimpleDatabase& db = manager->Database();
    // The quote would end a text literal and the dashes would comment out the rest. Reading the
    // value back unchanged shows that it travels as data and not as part of a statement.
    db.AddSessionVariable("USER_ID", "7'; --");
    TSimpleQuery& q = manager->NewQuery();
    const char* read = server().dialect == dtFirebird
                           ? "select rdb$get_context('USER_SESSION', 'USER_ID') as V from rdb$database"
                           : "select current_setting('sv.USER_ID') as V";
    q.Execute(read, true);
    EXPECT_EQ(q.FieldByName("V").AsString(), "7'; --");
    // Applied again after the connection is rebuilt.
    db.MarkForRebuild();
    q.Execute(read, true);
    EXPECT_EQ(q.FieldByName("V").AsString(), "7'; --");
    q.Release();
}

TEST_P(FrameworkOnServer, CopiesResultsIntoMemory) {
    insertSample();
    TSimpleQuery& q = manager->Query("people");
    q.Execute("select ID, NAME, CITY, AMOUNT, BORN from PERSONS order by ID", true);
    TSimpleMemData& m = manager->NewMemData();
    // The query was created as "people": the manager finds it by name without regard to case.
    manager->CopyQueryToMemData("PEOPLE", &m);
    ASSERT_EQ(m.RecordCount(), 4);
    EXPECT_EQ(m.FieldCount(), 5);
    m.First();
    EXPECT_EQ(m.FieldValue("name").asString(), "Иванов");
    EXPECT_EQ(m.FieldValue("BORN").asDate(), Date::fromYmd(1980, 1, 31));
    // Two steps from the first row lead to row 3, the one without a city.
    m.Next();
    m.Next();
    EXPECT_TRUE(m.FieldValue("CITY").isNull());
    // The true asks for descending order, so the largest amount, 30.25 of row 3, comes first.
    m.SortBy({{m.FieldIndex("AMOUNT"), true}});
    m.First();
    EXPECT_EQ(m.FieldValue("ID").asInt(), 3);
    q.Release();
    m.Release();
}

// A result copied in batches, as a streamed search does: the first batch takes the structure,
// the next ones append and the cursor stays on the next row; a name the result repeats keeps
// its first column and every row stays whole.
TEST_P(FrameworkOnServer, CopiesResultsInBatchesAndRepeatedNamesOnce) {
    insertSample();
    TSimpleQuery& q = manager->NewQuery();
    // Releases the query when the test leaves this scope, also when an ASSERT returns early.
    TSimpleRelease release(q);
    // The join pairs 1 with 4 and 2 with 3, so the two NAME columns differ in every row and a copy
    // that took the second one would be noticed. Four columns selected leave three fields.
    q.Execute(
        "select p.ID, p.NAME, q.NAME, p.CITY from PERSONS p join PERSONS q on q.ID = 5 - p.ID order by p.ID",
        true);
    TSimpleMemData m;
    // The second argument caps the batch and the result is the number of rows copied: four rows
    // arrive as 3, then 1, then 0.
    EXPECT_EQ(m.LoadFrom(q, 3), 3);
    EXPECT_EQ(m.FieldCount(), 3);
    EXPECT_EQ(m.RecordCount(), 3);
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(m.LoadFrom(q, 3), 1);
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(m.LoadFrom(q, 3), 0);
    ASSERT_EQ(m.RecordCount(), 4);
    const char* const names[] = {"Иванов", "Петрова", "иванчев", "Драганов 50%_"};
    for (int row = 0; row < 4; ++row) {
        m.MoveTo(row);
        EXPECT_EQ(m.FieldValue("ID").asInt(), row + 1);
        EXPECT_EQ(m.FieldValue("NAME").asString(), names[row]);
    }
    // CITY follows the dropped column, so a copy that lost its place there would show the second
    // NAME here.
    m.MoveTo(2);
    EXPECT_TRUE(m.FieldValue("CITY").isNull());
    m.MoveTo(3);
    EXPECT_EQ(m.FieldValue("CITY").asString(), "Варна");
}

// The server ends the session (as a restart does): the next statement outside a transaction
// finds out before it is sent and runs on a new connection; inside a transaction the
// transaction fails saying nothing was saved, and the statement after it succeeds.
TEST_P(FrameworkOnServer, LostServerConnectionReconnects) {
    if (server().dialect != dtPostgre)
        GTEST_SKIP() << "the embedded engine has no server connection to lose";
    TSimpleQuery& q = manager->NewQuery();
    TSimpleRelease release(q);
    // Asks the query's own session for its process id, then ends that process from a second
    // connection. The query is closed first, so no open result is left on the session being ended.
    const auto endSession = [&] {
        q.Execute("select pg_backend_pid() as PID", true);
        const std::int64_t pid = q.FieldByName("PID").AsInteger();
        q.Close();
        auto other = connect();
        auto kill = other->prepare("select pg_terminate_backend($1, 10000)"); // waits until it is gone
        // Bind positions count from 0 although the marker in the text is $1.
        kill->bind(0, Value(pid));
        kill->execute();
    };
    endSession();
    q.Execute("select count(*) as N from PERSONS", true);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);

    TSimpleDatabase& db = manager->Database();
    db.StartTransaction();
    insertPerson(1, "Иванов", "София", 1, Date::fromYmd(1980, 1, 31));
    {
        auto other = connect();
        // Ends all other sessions in this database, sparing the one that runs the statement. The
        // process id is not asked through the query here, so the transaction is left as it was.
        // Other programs using the same database would be cut off too.
        auto kill = other->prepare("select pg_terminate_backend(pid, 10000) from pg_stat_activity where "
                                   "datname = current_database() and pid <> pg_backend_pid()");
        kill->execute();
    }
    try {
        // Reconnecting silently would save row 2 without row 1, whose insert went down with the
        // old session. The statement has to fail instead.
        insertPerson(2, "Петрова", "Пловдив", 2, Date::fromYmd(1990, 6, 15));
        ADD_FAILURE() << "the lost connection must fail the transaction";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
        EXPECT_NE(std::string(e.what()).find("Нищо не е записано"), std::string::npos) << e.what();
    }
    // Ends the transaction on the framework's side, so that the next statement counts as outside
    // one and may get a new connection.
    db.Rollback();
    q.Execute("select count(*) as N from PERSONS", true);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

// Bound text never carries control characters other than tab, CR and LF to the server (one
// server cut the text at a NUL, the other kept it): refused with a message naming the field.
// A criterion longer than its column is refused with the column's limit, not with the
// server's "string truncation".
TEST_P(FrameworkOnServer, BoundTextIsCheckedBeforeItIsSent) {
    TSimpleQuery& q = manager->NewQuery();
    TSimpleRelease release(q);
    // The length 5 is needed for the first text: built from the literal alone, the string would
    // stop at the NUL and hold just "ab".
    for (const std::string& bad :
         {std::string("ab\0cd", 5), std::string("a\x01"), std::string("\x1b[0m"), std::string("x\x7f")}) {
        q.Clear();
        q.ParamByName("ID").SetAsInteger(1);
        q.ParamByName("NAME").SetAsString(bad);
        try {
            q.Execute("insert into PERSONS (ID, NAME) values (:ID, :NAME)", false);
            ADD_FAILURE() << "a control character was sent";
        } catch (const EBoundText& e) {
            EXPECT_NE(std::string(e.what()).find("NAME"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("управляващ знак"), std::string::npos) << e.what();
        }
    }
    q.Clear();
    q.ParamByName("ID").SetAsInteger(1);
    q.ParamByName("NOTE").SetAsString("ред 1\r\n\tред 2");
    q.Execute("insert into PERSONS (ID, NOTE) values (:ID, :NOTE)", false);
    q.Clear();
    q.Execute("select NOTE from PERSONS where ID = 1", true);
    EXPECT_EQ(q.FieldByName("NOTE").AsString(), "ред 1\r\n\tред 2");

    q.Clear();
    // NAME is varchar(60), so this criterion can match nothing. Firebird's refusal has to carry
    // the limit 60, while PostgreSQL runs the statement and counts 0.
    q.ParamByName("NAME").SetAsString(std::string(10000, 'A'));
    try {
        q.Execute("select count(*) as N from PERSONS where NAME containing :NAME", true);
        EXPECT_EQ(q.FieldByName("N").AsInteger(), 0); // PostgreSQL: nothing that long is stored
        EXPECT_EQ(server().dialect, dtPostgre) << "Firebird must refuse the criterion";
    } catch (const EBoundText& e) {
        EXPECT_EQ(e.limit(), 60);
        EXPECT_NE(std::string(e.what()).find("60"), std::string::npos) << e.what();
    }
    // Blanks beyond the length are cut as the server always did.
    q.Clear();
    // 63 characters, of which the last 3 are blanks: the 60 letters fill the column exactly, so
    // the text is accepted where 61 letters would be too long.
    q.ParamByName("NAME").SetAsString(std::string(60, 'A') + "   ");
    EXPECT_NO_THROW(q.Execute("select count(*) as N from PERSONS where NAME = :NAME", true));
}

// The embedded engine keeps writing into a database file deleted under it: the next
// transaction (or statement) finds the file gone and stops with a clear message.
TEST_P(FrameworkOnServer, AVanishedDatabaseFileStopsSaving) {
    if (server().dialect != dtFirebird || !server().host.empty())
        GTEST_SKIP() << "only the embedded engine opens the file itself";
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vendaria-vanish-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::string file = (folder / "gone.fdb").string();
    DriverParams params = server().driverParams();
    params.set("Database", file);
    createFirebirdDatabase(params);
    // A manager of its own keeps the fixture's connection and database out of the damage done
    // below.
    TSimpleManager local(dtFirebird);
    TSimpleDatabase& db = local.Database();
    db.SetUserName(server().user);
    db.SetPassword(server().password);
    db.SetDatabase(file);
    ASSERT_TRUE(db.Connect()) << db.LastError();
    TSimpleQuery& q = local.NewQuery();
    TSimpleRelease release(q);
    // Runs before the transaction because Firebird lets a new table be filled only after its
    // creation has been committed.
    q.Execute("create table T (A integer)", false);
    RunInTransaction(db, [&] { q.Execute("insert into T (A) values (1)", false); });

    // Removing the name does not disturb a process that has the file open: its writes still
    // succeed, which is why the engine itself reports nothing.
    std::filesystem::remove(file);
    const auto expectStopped = [&](const std::function<void()>& work) {
        try {
            work();
            ADD_FAILURE() << "saved into a deleted file";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Нищо не е записано"), std::string::npos) << e.what();
        }
    };
    // The three ways into a save are tried in turn: a whole transaction, a single statement
    // outside one, and the bare start of a transaction.
    expectStopped([&] { RunInTransaction(db, [&] { q.Execute("insert into T (A) values (2)", false); }); });
    expectStopped([&] { q.Execute("insert into T (A) values (3)", false); });
    expectStopped([&] { db.StartTransaction(); });
    std::filesystem::remove_all(folder);
}

// Parameterized tests do not run until they are instantiated, so a fixture without this line would
// test nothing.
VENDARIA_INSTANTIATE_SERVER_TESTS(FrameworkOnServer);
