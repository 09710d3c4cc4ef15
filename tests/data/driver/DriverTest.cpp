// The drivers on every available server: types, text and blob round trips, parameters,
// errors, transactions, and the translated Firebird-only forms giving the same rows.

#include "data/driver/Driver.h"

#include "data/SqlTranslator.h"
#include "foundation/Cp1251.h"
#include "tests/data/driver/DriverStatements.h"
#include "tests/support/TestDatabase.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace vendaria;
using namespace vendaria::test;

namespace {

// Covers all 256 byte values, including zero and those above 127, so a blob handled as terminated
// or re-encoded text would not compare equal.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

// 31 characters that all exist in Windows-1251, including the dash, the quotes, the numero sign
// and the euro sign. They fit the varchar(60) column.
const char* const kCyrillic = "Иван Петров – ЁёЪъ №5 „цитат“ €";

// Every TEST_P below runs once per server parameter. Its dialect picks the schema here and the
// translation in run; 1 is Firebird, and the other branch is written for PostgreSQL.
class DriverTest : public DatabaseTest {
protected:
    // Builds equivalent tables, a sequence and ADD_ONE for the server in use. Tests that count
    // NAMES rely on exactly seven seeded rows, so the rows they add use IDs from 50 up and are
    // deleted or rolled back.
    void SetUpDatabase(DriverConnection& c) override {
        int d = GetParam().dialect;
        if (d == 1) {
            // Dialect 1 has no 64-bit integer column, so BI is a plain integer here, and its date
            // type carries a time, so D and DT are both declared as date. These two differences
            // drive the dialect checks in the round-trip test.
            run(c, d,
                "create table ALLTYPES (ID integer not null primary key, S varchar(60), C char(5), SI "
                "smallint, "
                "I integer, BI integer, F double precision, N numeric(15,2), NS numeric(9,2), D date, DT "
                "date, "
                "B blob sub_type 0, M blob sub_type 1, TF char(1))");
            run(c, d, "create table NAMES (ID integer not null primary key, NAME varchar(40))");
            run(c, d, "create generator G_TEST");
            run(c, d, "create procedure ADD_ONE (X integer) returns (Y integer) as begin Y = X + 1; end");
        } else {
            run(c, d,
                "create table ALLTYPES (ID integer not null primary key, S varchar(60), C char(5), SI "
                "smallint, "
                "I integer, BI bigint, F double precision, N numeric(15,2), NS numeric(9,2), D date, "
                "DT timestamp, B bytea, M text, TF char(1))");
            run(c, d, "create table NAMES (ID integer not null primary key, NAME varchar(40))");
            run(c, d, "create sequence G_TEST");
            // A scalar function stands in for the Firebird procedure: the translated "execute
            // procedure" must also yield one row holding X + 1.
            run(c, d,
                "create function ADD_ONE (X integer) returns integer language sql as $$ select X + 1 $$");
        }
        // IDs follow the array order from 1: Иванов 1, ПЕТРОВ 2, петров 3, a%b 4, a_b 5, ab 6, Ab
        // 7. The names differ by case or hold a LIKE wildcard as plain text, and the search tests
        // expect these exact IDs.
        const char* names[] = {"Иванов", "ПЕТРОВ", "петров", "a%b", "a_b", "ab", "Ab"};
        int id = 1;
        for (const char* name : names)
            run(c, d, "insert into NAMES (ID, NAME) values (:ID, :NAME)", {{"ID", id++}, {"NAME", name}});
    }

    int dialect() const { return GetParam().dialect; }
};

TEST_P(DriverTest, EveryColumnTypeRoundTripsThroughBoundParameters) {
    auto c = connect();
    // BI is 32 bits wide on Firebird here, so the extremes must shrink with it; the 64-bit limits
    // would not fit the column.
    const std::int64_t bigMin =
        dialect() == 1 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int64_t>::min();
    const std::int64_t bigMax =
        dialect() == 1 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int64_t>::max();
    const DateTime stamp = DateTime::fromParts(1999, 12, 31, 23, 59, 58, 123400);
    // A day before both 1970 and 2000, so a day count from either epoch is negative.
    const Date day = Date::fromYmd(1920, 1, 1);
    // The values sit at edges: the smallest smallint, the largest integer, and -0.05, whose sign
    // must survive a zero whole part. The memo passes 65,535 bytes, the most a single Firebird
    // blob segment can hold.
    Params full = {{"ID", 1},
                   {"S", kCyrillic},
                   {"C", "ab"},
                   {"SI", -32768},
                   {"I", std::numeric_limits<std::int32_t>::max()},
                   {"BI", bigMin},
                   {"F", 1.0 / 3},
                   {"N", 12345678901.25},
                   {"NS", -0.05},
                   {"D", day},
                   {"DT", stamp},
                   {"B", Value::blob(allBytes())},
                   {"M", Value::memo(std::string(kCyrillic) + std::string(70000, 'x'))},
                   {"TF", "T"}};
    Params nulls;
    // Each null keeps the type of the value it replaces, so nulls are bound for every column type.
    // ID is then overwritten, because the primary key refuses null.
    for (const auto& [name, v] : full)
        nulls[name] = Value::null(v.type());
    nulls["ID"] = 2;
    Params other = full;
    other["ID"] = 3;
    other["BI"] = bigMax;
    other["F"] = -1e300;
    // Empty blob, memo and string must come back empty, not null; the isNull comparison below
    // tells them apart from the row of nulls.
    other["B"] = Value::blob("");
    other["M"] = Value::memo("");
    other["S"] = "";

    const char* insert = "insert into ALLTYPES (ID, S, C, SI, I, BI, F, N, NS, D, DT, B, M, TF) "
                         "values (:ID, :S, :C, :SI, :I, :BI, :F, :N, :NS, :D, :DT, :B, :M, :TF)";
    // The sets carry IDs 1, 2 and 3 in this order. The select sorts by ID, so row index r maps
    // straight back to the set that was sent.
    for (const Params* p : {&full, &nulls, &other})
        run(*c, dialect(), insert, *p);

    auto st =
        run(*c, dialect(), "select ID, S, C, SI, I, BI, F, N, NS, D, DT, B, M, TF from ALLTYPES order by ID");
    const auto& cols = st->columns();
    ASSERT_EQ(cols.size(), 14u);
    const DataType integerOrLarge = dialect() == 1 ? DataType::Integer : DataType::LargeInt;
    const DataType dayType = dialect() == 1 ? DataType::DateTime : DataType::Date;
    // Listed in select order. Both numeric columns are expected as Float on every server; only BI
    // and D depend on the dialect.
    const DataType expectedTypes[] = {
        DataType::Integer,  DataType::String, DataType::FixedChar, DataType::SmallInt, DataType::Integer,
        integerOrLarge,     DataType::Float,  DataType::Float,     DataType::Float,    dayType,
        DataType::DateTime, DataType::Blob,   DataType::Memo,      DataType::FixedChar};
    // Compares type names rather than enum values, so a mismatch prints readable text.
    for (std::size_t i = 0; i < cols.size(); ++i)
        EXPECT_STREQ(dataTypeName(cols[i].type), dataTypeName(expectedTypes[i])) << cols[i].name;
    // The size is the declared length in characters.
    EXPECT_EQ(cols[1].size, 60);
    EXPECT_EQ(cols[2].size, 5);

    auto rows = rowsOf(*st);
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"ID", "S", "C", "SI", "I", "BI", "F", "N", "NS", "D", "DT", "B", "M", "TF"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Params& sent = r == 0 ? full : r == 1 ? nulls : other;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            Value expected = sent.at(names[i]);
            if (std::string(names[i]) == "C" && !expected.isNull())
                expected = Value("ab   "); // CHAR(n) comes back padded
            // Dialect 1 returns D as a date with time, so the expected day is converted to a
            // DateTime before comparing.
            if (std::string(names[i]) == "D" && !expected.isNull() && dialect() == 1)
                expected = Value(expected.asDateTime());
            // The text is cut to 80 bytes so that a failing memo does not print 70,000 characters.
            EXPECT_EQ(rows[r][i], expected)
                << "row " << r << " column " << names[i] << ": " << rows[r][i].asString().substr(0, 80);
            // Checked apart from equality, so that null against empty does not depend on how ==
            // treats the two.
            EXPECT_EQ(rows[r][i].isNull(), expected.isNull()) << names[i];
        }
    }
}

TEST_P(DriverTest, CellGettersReadWithoutBuildingValues) {
    auto c = connect();
    // TF is left out and so stays null, which the last getter checks need.
    run(*c, dialect(), "insert into ALLTYPES (ID, S, I, F, N, DT, M) values (10, :S, 7, 2.5, 3.75, :DT, :M)",
        {{"S", kCyrillic}, {"DT", DateTime::fromParts(2024, 3, 1, 8, 0, 5)}, {"M", Value::memo("Бележка")}});
    auto st = run(*c, dialect(), "select S, I, F, N, DT, M, TF from ALLTYPES where ID = 10");
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->getText(0), kCyrillic);
    EXPECT_EQ(st->getInt(1), 7);
    // Getters convert from the column's own type: the integer 7 reads as 7.0 and as the text "7".
    EXPECT_EQ(st->getFloat(1), 7.0);
    EXPECT_EQ(st->getText(1), "7");
    EXPECT_EQ(st->getFloat(2), 2.5);
    EXPECT_EQ(st->getFloat(3), 3.75);
    EXPECT_EQ(st->getText(3), "3.75");
    EXPECT_EQ(st->getText(4), "01.03.2024 08:00:05");
    EXPECT_EQ(st->getText(5), "Бележка");
    EXPECT_TRUE(st->isNull(6));
    // Null reads as empty text, so only isNull can tell it from an empty string.
    EXPECT_EQ(st->getText(6), "");
    EXPECT_FALSE(st->fetch());
}

TEST_P(DriverTest, ValuesAreConvertedToTheParameterType) {
    auto c = connect();
    // Every value has a type other than its column's. Spaces around 42 are dropped, 12.5 becomes
    // the text "12.5", and the plain date becomes midnight of that day.
    run(*c, dialect(), "insert into ALLTYPES (ID, S, I, F, N, DT) values (:ID, :S, :I, :F, :N, :DT)",
        {{"ID", "20"},
         {"S", 12.5},
         {"I", " 42 "},
         {"F", "1.5"},
         {"N", 7},
         {"DT", Date::fromYmd(2024, 5, 6)}});
    auto rows = query(*c, dialect(), "select S, I, F, N, DT from ALLTYPES where ID = :ID", {{"ID", "20"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("12.5"));
    EXPECT_EQ(rows[0][1], Value(42));
    EXPECT_EQ(rows[0][2], Value(1.5));
    EXPECT_EQ(rows[0][3], Value(7.0));
    EXPECT_EQ(rows[0][4], Value(DateTime::fromParts(2024, 5, 6)));

    // Text that is not a number raises a conversion error instead of being sent as zero or null.
    EXPECT_THROW(run(*c, dialect(), "select ID from ALLTYPES where I = :I", {{"I", "seven"}}),
                 EValueConversion);
}

TEST_P(DriverTest, ParameterErrorsAreRaisedBeforeAnythingIsSent) {
    auto c = connect();
    const TranslatedSql& sql = translate("insert into NAMES (ID, NAME) values (:ID, :NAME)", dialect());
    // Prepared by hand instead of through run, because the same statement must survive several
    // failed attempts.
    auto st = c->prepare(sql.text);
    ASSERT_EQ(st->parameterCount(), 2u);
    st->bind(0, 100);
    EXPECT_THROW(st->execute(), EDatabaseError) << "NAME was never bound";
    // Ω has no place in Windows-1251, so the bind itself throws.
    EXPECT_THROW(st->bind(1, "Ω"), ECodePage);
    EXPECT_THROW(st->execute(), EDatabaseError) << "a refused value leaves the parameter unbound";
    st->bind(1, "ok");
    // Both parameters are bound at this point, so the next throw can only come from clearing them.
    st->clearBindings();
    EXPECT_THROW(st->execute(), EDatabaseError) << "cleared bindings are not reused";
    // No row 100 exists, so none of the three refused executions reached the table.
    EXPECT_TRUE(query(*c, dialect(), "select ID from NAMES where ID = 100").empty());
}

TEST_P(DriverTest, StatementErrorsReportTheServerAndLeaveTheConnectionUsable) {
    auto c = connect();
    try {
        // The unknown column is reported by prepare already; execute is never called.
        c->prepare("select NO_SUCH_COLUMN from NAMES");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        std::string message = e.what();
        // Firebird folds unquoted names to upper case and PostgreSQL to lower case, so the message
        // is raised to one case before the search. The cast to unsigned char matters: toupper has
        // undefined behaviour for negative values, which non-ASCII bytes can give.
        for (char& ch : message)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(message.find("NO_SUCH_COLUMN"), std::string::npos) << e.what();
        EXPECT_FALSE(e.connectionLost());
    }
    try {
        run(*c, dialect(), "insert into NAMES (ID, NAME) values (1, :NAME)", {{"NAME", "дубликат"}});
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.connectionLost());
        // Either a native code or an SQLSTATE is enough, since servers need not supply both.
        EXPECT_TRUE(e.code() != 0 || !e.sqlState().empty()) << e.what();
    }
    EXPECT_EQ(query(*c, dialect(), "select count(*) from NAMES")[0][0].asInt(), 7);

    // A statement failing inside a transaction: rolling back leaves everything as it was.
    c->startTransaction(IsolationLevel::ReadCommitted);
    // This update succeeds, so the rollback has real work to undo. The insert after it fails
    // because ID 2 is already taken.
    run(*c, dialect(), "update NAMES set NAME = :N where ID = 1", {{"N", "временно"}});
    EXPECT_THROW(run(*c, dialect(), "insert into NAMES (ID, NAME) values (2, 'x')"), EDatabaseError);
    c->rollback();
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(query(*c, dialect(), "select NAME from NAMES where ID = 1")[0][0], Value("Иванов"));
}

TEST_P(DriverTest, TransactionsCommitAndRollBackWhileOtherStatementsAutocommit) {
    auto c = connect();
    // A second connection sees committed rows only, which shows whether work on c has really been
    // saved.
    auto observer = connect();
    auto count = [&](DriverConnection& conn) {
        return query(conn, dialect(), "select count(*) from NAMES where ID >= 50")[0][0].asInt();
    };

    run(*c, dialect(), "insert into NAMES (ID, NAME) values (50, 'auto')");
    EXPECT_EQ(count(*observer), 1) << "a statement outside a transaction is committed at once";

    c->startTransaction(IsolationLevel::ReadCommitted);
    EXPECT_TRUE(c->inTransaction());
    // A nested start is refused but leaves the first transaction running: the next insert is still
    // undone by the rollback.
    EXPECT_THROW(c->startTransaction(IsolationLevel::ReadCommitted), EDatabaseError);
    run(*c, dialect(), "insert into NAMES (ID, NAME) values (51, 'rolled back')");
    EXPECT_EQ(count(*c), 2);
    EXPECT_EQ(count(*observer), 1);
    c->rollback();
    EXPECT_EQ(count(*c), 1);

    c->startTransaction(IsolationLevel::RepeatableRead);
    // Kept open and only partly read, to check that commit copes with a live cursor in its own
    // transaction.
    auto open = run(*c, dialect(), "select ID from NAMES where ID >= 50");
    ASSERT_TRUE(open->fetch());
    run(*c, dialect(), "insert into NAMES (ID, NAME) values (52, 'committed')");
    c->commit(); // the open cursor of this transaction is closed with it
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(count(*observer), 2);
    EXPECT_FALSE(open->fetch());

    // A select outside a transaction keeps its own until its cursor ends or closes.
    auto reader = run(*c, dialect(), "select ID from NAMES order by ID");
    ASSERT_TRUE(reader->fetch());
    // Closing the cursor early, with rows still unread, ends the select's own transaction before
    // the delete runs.
    reader->closeCursor();
    run(*c, dialect(), "delete from NAMES where ID >= 50");
    EXPECT_EQ(count(*observer), 0);
}

TEST_P(DriverTest, CommitAfterAFailedStatementNeverReportsLostWorkAsSaved) {
    auto c = connect();
    c->startTransaction(IsolationLevel::ReadCommitted);
    run(*c, dialect(), "insert into NAMES (ID, NAME) values (70, 'first')");
    // The second insert repeats key 70 inside the same transaction, so one good and one failed
    // statement await the commit.
    EXPECT_THROW(run(*c, dialect(), "insert into NAMES (ID, NAME) values (70, 'again')"), EDatabaseError);
    auto saved = [&] {
        return query(*c, dialect(), "select count(*) from NAMES where ID = 70")[0][0].asInt();
    };
    if (dialect() == 1) {
        // Firebird undoes the failed statement only; the transaction's other work commits.
        c->commit();
        EXPECT_EQ(saved(), 1);
        run(*c, dialect(), "delete from NAMES where ID = 70");
    } else {
        // PostgreSQL has already given up the whole transaction: its COMMIT is a rollback,
        // which must surface as an error rather than as a successful save.
        EXPECT_THROW(c->commit(), EDatabaseError);
        // The transaction is over even though commit threw, so the connection can go on to run the
        // count in saved.
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(saved(), 0);
    }
}

TEST_P(DriverTest, RowsAffectedCountsChangedRows) {
    auto c = connect();
    run(*c, dialect(), "insert into NAMES (ID, NAME) values (60, 'x')");
    run(*c, dialect(), "insert into NAMES (ID, NAME) values (61, 'x')");
    // Two matching rows, so a driver that merely reported success as 1 would fail the check.
    auto st = run(*c, dialect(), "update NAMES set NAME = 'y' where ID >= 60");
    EXPECT_EQ(st->rowsAffected(), 2);
    EXPECT_EQ(run(*c, dialect(), "delete from NAMES where ID >= 60")->rowsAffected(), 2);
}

TEST_P(DriverTest, ClosedConnectionRefusesStatementsClearly) {
    auto c = connect();
    // Prepared while the connection is open, so the later execute tests a statement that outlived
    // its connection.
    auto st = c->prepare(translate("select ID from NAMES", dialect()).text);
    c->close();
    EXPECT_FALSE(c->isOpen());
    EXPECT_THROW(st->execute(), EDatabaseError);
    EXPECT_THROW(c->prepare("select 1"), EDatabaseError);
    // The same object can be reopened, and new statements on it work again.
    c->open();
    EXPECT_EQ(query(*c, dialect(), "select count(*) from NAMES")[0][0].asInt(), 7);
}

TEST_P(DriverTest, AConnectionEndedByTheServerIsReportedAsLost) {
    auto victim = connect();
    auto admin = connect();
    bool firebird = dialect() == 1;
    // The victim asks for its own session number, because only the server knows it: the attachment
    // ID on Firebird, the backend process ID on PostgreSQL.
    std::int64_t id =
        query(*victim, dialect(),
              firebird ? "select current_connection from rdb$database" : "select pg_backend_pid()")[0][0]
            .asInt();
    // Deleting the row from the monitoring table makes Firebird end that attachment. It is sent
    // from a second connection, which has to outlive the victim.
    run(*admin, dialect(),
        firebird ? "delete from mon$attachments where mon$attachment_id = :ID"
                 : "select pg_terminate_backend(:ID)",
        {{"ID", id}});
    try {
        // The loss shows only when the victim next talks to its server, so a plain query brings it
        // out.
        query(*victim, dialect(), "select count(*) from NAMES");
        FAIL() << "the ended connection still answered";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
    }
    victim->close(); // closing what the server already ended is quiet
    EXPECT_FALSE(victim->isOpen());
}

// Firebird's own forms, run as written on Firebird and translated on PostgreSQL.
TEST_P(DriverTest, TranslatedFormsGiveTheSameRowsOnEveryServer) {
    auto c = connect();
    // Collects the first column of each row, in the order returned, so lists can be compared
    // directly.
    auto ids = [&](std::string_view sql, const Params& params = {}) {
        std::vector<std::int64_t> result;
        for (const Row& row : query(*c, dialect(), sql, params))
            result.push_back(row[0].asInt());
        return result;
    };
    using Ids = std::vector<std::int64_t>;
    // CONTAINING ignores case, Cyrillic included: "петр" finds both ПЕТРОВ (2) and петров (3).
    EXPECT_EQ(ids("select ID from NAMES where NAME containing :P order by ID", {{"P", "петр"}}), (Ids{2, 3}));
    // Dialect 1 takes double quotes as a string literal, while PostgreSQL reads them as an
    // identifier, so the translation has to requote the text.
    EXPECT_EQ(ids("select ID from NAMES where NAME containing \"ИВ\" order by ID"), (Ids{1}));
    // The percent sign is plain text here. Passed unescaped to LIKE it would match all seven names
    // instead of a%b alone.
    EXPECT_EQ(ids("select ID from NAMES where NAME containing :P order by ID", {{"P", "%"}}), (Ids{4}));
    EXPECT_EQ(ids("select ID from NAMES where NAME containing \"_\" order by ID"), (Ids{5}));
    // STARTING WITH respects case, so Ab (7) is left out.
    EXPECT_EQ(ids("select ID from NAMES where NAME starting with :P order by ID", {{"P", "a"}}),
              (Ids{4, 5, 6}));
    // The short form without "with". An unescaped underscore would also let in a%b (4) and ab (6).
    EXPECT_EQ(ids("select ID from NAMES where NAME starting \"a_\" order by ID"), (Ids{5}));
    EXPECT_EQ(ids("select ID from NAMES where NAME starting \"П\" order by ID"), (Ids{2}));
    EXPECT_EQ(ids("select first 2 skip 1 ID from NAMES order by ID"), (Ids{2, 3}));
    // M serves twice: ID > 1 leaves 2 to 7, skipping one starts at 3, and two rows give 3 and 4.
    // PostgreSQL puts its limit and offset at the end of the select, so marker order can differ
    // from the source text; run follows paramNames.
    EXPECT_EQ(ids("select first :N skip :M ID from NAMES where ID > :M order by ID", {{"N", 2}, {"M", 1}}),
              (Ids{3, 4}));
    // The limit and its descending order must stay inside the subquery, which then yields only the
    // highest ID, 7.
    EXPECT_EQ(ids("select ID from NAMES where ID in (select first 1 ID from NAMES order by ID desc)"),
              (Ids{7}));

    // Later values are compared with this one, not with a constant, so the sequence may start
    // anywhere. A step of 0 reads the current value without advancing it.
    std::int64_t first = ids("select gen_id(G_TEST, 1) from rdb$database")[0];
    EXPECT_EQ(ids("select gen_id(G_TEST, 1) from RDB$DATABASE")[0], first + 1);
    EXPECT_EQ(ids("select gen_id(G_TEST, 0) from rdb$database")[0], first + 1);

    EXPECT_EQ(ids("execute procedure ADD_ONE(:X)", {{"X", 41}}), (Ids{42}));
    EXPECT_EQ(ids("execute procedure ADD_ONE(1)"), (Ids{2}));

    auto now = query(*c, dialect(), "select cast(\"NOW\" as date) CURRDATE from rdb$database");
    ASSERT_EQ(now.size(), 1u);
    // Dialect 1's date includes the time, so a cast to date must become a timestamp elsewhere; a
    // plain date would lose the hour.
    EXPECT_EQ(now[0][0].type(), DataType::DateTime);
    auto today = query(*c, dialect(), "select cast(\"TODAY\" as date) from rdb$database")[0][0].asDateTime();
    EXPECT_EQ(today.timeOfDay(), 0);
    EXPECT_LE(today, now[0][0].asDateTime());
}

TEST(DriverLibrary, MissingClientLibraryIsAClearError) {
    // Creating a connection loads no client library, so all three dialects get as far as open,
    // where the failure must name the configured file.
    for (int dialect : {1, 2, 3}) {
        auto connection = createDriverConnection(dialect);
        connection->params().set("VendorLib", "libvendaria-missing.so.7");
        try {
            connection->open();
            FAIL() << "dialect " << dialect << " opened";
        } catch (const EDriverLibrary& e) {
            EXPECT_NE(std::string(e.what()).find("libvendaria-missing.so.7"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(connection->isOpen());
    }
    // A relative path would load from the working folder: refused.
    auto relative = createDriverConnection(1);
    relative->params().set("VendorLib", "./libfbclient.so.2");
    EXPECT_THROW(relative->open(), EDriverLibrary);
    // Oracle's client library is not installed here: the default says so by name.
    try {
        createDriverConnection(3)->open();
        FAIL() << "Oracle opened";
    } catch (const EDriverLibrary& e) {
        EXPECT_NE(std::string(e.what()).find("libclntsh.so"), std::string::npos) << e.what();
    }
    // An unknown dialect is refused at creation, before there is any connection to open.
    EXPECT_THROW(createDriverConnection(4), EDatabaseError);
}

// GoogleTest runs TEST_P bodies only for an instantiated suite, so without this line none of the
// DriverTest cases would run. It stays inside the unnamed namespace because the fixture is visible
// there.
VENDARIA_INSTANTIATE_SERVER_TESTS(DriverTest);

} // namespace
