// Streamed selects on every available server: the same rows as a whole result, other
// commands run half-way through a read (each on its own, the read still complete), reads
// ended early, reads inside a caller's transaction, and a row failing part of the way.
// On PostgreSQL another connection watches the session: while rows are still coming it is
// "idle in transaction"; after anything else has run, or the read has ended, it is "idle".

#include "data/driver/Driver.h"
#include "tests/data/driver/DriverStatements.h"
#include "tests/support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::test;

namespace {

using Ids = std::vector<std::int64_t>;

constexpr int kRows = 5000;
constexpr int kZeroAt = 3000; // the row whose DIVISOR is 0

Ids idsOf(const std::vector<Row>& rows) {
    Ids ids;
    for (const Row& row : rows)
        ids.push_back(row[0].asInt());
    return ids;
}

Ids idsFrom(std::int64_t first, std::int64_t last) {
    Ids ids;
    for (std::int64_t id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

Ids operator+(Ids a, const Ids& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class StreamedFetchTest : public DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection& c) override {
        const int d = GetParam().dialect;
        run(c, d,
            "create table STREAMED (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(15,2), "
            "DIVISOR integer)");
        run(c, d, "create table WRITTEN (ID integer not null primary key, NOTE varchar(40))");
        c.startTransaction(IsolationLevel::ReadCommitted);
        auto insert = c.prepare(
            translate(
                "insert into STREAMED (ID, NAME, AMOUNT, DIVISOR) values (:ID, :NAME, :AMOUNT, :DIVISOR)", d)
                .text);
        for (int id = 1; id <= kRows; ++id) {
            insert->bind(0, id);
            insert->bind(1, id % 7 ? Value("Търговец " + std::to_string(id)) : Value::null(DataType::String));
            insert->bind(2, id * 1.25);
            insert->bind(3, id == kZeroAt ? 0 : 1);
            insert->execute();
        }
        c.commit();
    }

    int dialect() const { return GetParam().dialect; }
    bool postgres() const { return dialect() == 2; }

    std::unique_ptr<DriverStatement> streamed(DriverConnection& c, std::string_view sql,
                                              const Params& params = {}) {
        return run(c, dialect(), sql, params, true);
    }
    void write(DriverConnection& c, int id) {
        run(c, dialect(), "insert into WRITTEN (ID, NOTE) values (:ID, 'written')", {{"ID", id}});
    }
    std::int64_t written(DriverConnection& c, int id) {
        return query(c, dialect(), "select count(*) from WRITTEN where ID = :ID", {{"ID", id}})[0][0].asInt();
    }

    // PostgreSQL: the server process of a connection, and what another connection sees it do.
    std::int64_t session(DriverConnection& c) {
        return postgres() ? query(c, dialect(), "select pg_backend_pid()")[0][0].asInt() : 0;
    }
    void expectSession(DriverConnection& observer, std::int64_t pid, const char* state) {
        if (postgres()) {
            EXPECT_EQ(SessionState(observer, pid), state);
        }
    }
    // The cursors open on the connection (the unnamed one of this query aside).
    std::int64_t cursors(DriverConnection& c) {
        return query(c, dialect(), "select count(*) from pg_cursors where name <> ''")[0][0].asInt();
    }
    void expectNoCursor(DriverConnection& c) {
        if (postgres()) {
            EXPECT_EQ(cursors(c), 0);
        }
    }
};

TEST_P(StreamedFetchTest, StreamedSelectsGiveTheSameRowsAsWholeOnes) {
    auto c = connect();
    auto observer = connect();
    const std::int64_t pid = session(*c);
    const char* upTo = "select ID, NAME, AMOUNT from STREAMED where ID <= :N order by ID";
    struct Case {
        const char* sql;
        Params params;
        std::size_t rows;
    } cases[] = {
        {"select ID, NAME, AMOUNT, DIVISOR from STREAMED order by ID", {}, kRows},
        // Text and number parameters, Cyrillic text and nulls, backwards.
        {"select NAME, ID, AMOUNT from STREAMED where NAME starting with :P and AMOUNT > :A order by ID desc",
         {{"P", "Търговец 1"}, {"A", 100.0}},
         943},
        // Around the ends of the batches the server sends.
        {upTo, {{"N", 0}}, 0},
        {upTo, {{"N", 1}}, 1},
        {upTo, {{"N", 500}}, 500},
        {upTo, {{"N", 501}}, 501},
        {upTo, {{"N", 2500}}, 2500},
        {upTo, {{"N", 2501}}, 2501},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.sql) +
                     (test.params.count("N") ? " N=" + test.params.at("N").asString() : ""));
        auto whole = run(*c, dialect(), test.sql, test.params);
        const std::vector<Row> expected = rowsOf(*whole);
        ASSERT_EQ(expected.size(), test.rows);

        auto reader = streamed(*c, test.sql, test.params);
        ASSERT_TRUE(reader->hasResult());
        ASSERT_EQ(reader->columns().size(), whole->columns().size());
        for (std::size_t i = 0; i < whole->columns().size(); ++i) {
            EXPECT_EQ(reader->columns()[i].name, whole->columns()[i].name);
            EXPECT_EQ(reader->columns()[i].type, whole->columns()[i].type);
        }
        EXPECT_EQ(rowsOf(*reader), expected);
        EXPECT_FALSE(reader->fetch());
        // Read to its end, the read has closed everything by itself.
        expectSession(*observer, pid, "idle");
        expectNoCursor(*c);
    }
}

TEST_P(StreamedFetchTest, ACommandHalfWayThroughAStreamedReadRunsOnItsOwnAndTheReadGoesOn) {
    auto c = connect();
    auto observer = connect();
    const std::int64_t pid = session(*c);
    struct Command {
        const char* name;
        std::function<void(int id)> run;
        bool writes;
    } commands[] = {
        {"a select",
         [&](int) { EXPECT_EQ(query(*c, dialect(), "select count(*) from STREAMED")[0][0].asInt(), kRows); },
         false},
        {"an insert outside a transaction", [&](int id) { write(*c, id); }, true},
        {"a transaction",
         [&](int id) {
             c->startTransaction(IsolationLevel::ReadCommitted);
             EXPECT_TRUE(c->inTransaction());
             write(*c, id);
             c->commit();
         },
         true},
        {"a statement prepared and freed", [&](int) { c->prepare("select ID from WRITTEN"); }, false},
        {"a ping", [&](int) { EXPECT_TRUE(c->alive(true)); }, false},
        {"another streamed read",
         [&](int) {
             EXPECT_EQ(idsOf(rowsOf(*streamed(*c, "select ID from STREAMED where ID > 4000"))),
                       idsFrom(4001, kRows));
         },
         false},
    };
    int id = 100;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        auto reader = streamed(*c, "select ID, NAME from STREAMED order by ID");
        const Ids first = idsOf(rowsOf(*reader, 1000));
        expectSession(*observer, pid, "idle in transaction"); // the rest is still on the server
        command.run(++id);
        expectSession(*observer, pid, "idle");
        if (command.writes) {
            EXPECT_EQ(written(*observer, id), 1) << "committed";
        }
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(first + idsOf(rowsOf(*reader)), idsFrom(1, kRows));
    }
}

TEST_P(StreamedFetchTest, AStreamedReadEndedHalfWayLeavesNoTransactionOpen) {
    auto c = connect();
    auto observer = connect();
    using Reader = std::unique_ptr<DriverStatement>;
    struct Ending {
        const char* name;
        std::function<void(Reader&)> end;
        bool reconnects = false;
    } endings[] = {
        {"closing its cursor", [](Reader& reader) { reader->closeCursor(); }},
        {"freeing the statement", [](Reader& reader) { reader.reset(); }},
        {"running it again to its end",
         [](Reader& reader) {
             reader->execute();
             EXPECT_EQ(rowsOf(*reader).size(), static_cast<std::size_t>(kRows));
         }},
        {"closing the connection",
         [&](Reader&) {
             c->close();
             c->open();
         },
         true},
    };
    int id = 200;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const std::int64_t pid = session(*c);
        Reader reader = streamed(*c, "select ID, NAME from STREAMED order by ID");
        ASSERT_EQ(rowsOf(*reader, 1200).size(), 1200u);
        ending.end(reader);
        // Seen from outside before this connection sends anything else.
        if (postgres() && ending.reconnects) {
            const std::string state = SessionState(*observer, pid);
            EXPECT_TRUE(state == "gone" || state == "idle") << "ended, or on its way out";
        } else {
            expectSession(*observer, pid, "idle");
        }
        EXPECT_FALSE(c->inTransaction());
        expectNoCursor(*c);
        write(*c, ++id);
        EXPECT_EQ(written(*observer, id), 1);
    }
}

TEST_P(StreamedFetchTest, InsideATransactionTheCursorRunsBesideOtherStatements) {
    auto c = connect();
    auto observer = connect();
    const std::int64_t pid = session(*c);
    c->startTransaction(IsolationLevel::ReadCommitted);
    auto reader = streamed(*c, "select ID from STREAMED order by ID");
    const Ids first = idsOf(rowsOf(*reader, 700));
    write(*c, 300);
    EXPECT_EQ(written(*c, 300), 1);
    EXPECT_EQ(written(*observer, 300), 0);
    if (postgres()) {
        EXPECT_EQ(cursors(*c), 1) << "the rest is still read through a cursor";
    }
    EXPECT_EQ(first + idsOf(rowsOf(*reader)), idsFrom(1, kRows));
    EXPECT_TRUE(c->inTransaction());
    expectNoCursor(*c); // closed at its end, while the transaction goes on
    c->commit();
    EXPECT_EQ(written(*observer, 300), 1);

    // The transaction's end takes the rows still to come with it.
    c->startTransaction(IsolationLevel::ReadCommitted);
    reader = streamed(*c, "select ID from STREAMED order by ID");
    ASSERT_EQ(rowsOf(*reader, 100).size(), 100u);
    c->rollback();
    EXPECT_FALSE(reader->fetch());
    expectSession(*observer, pid, "idle");
    expectNoCursor(*c);
}

TEST_P(StreamedFetchTest, AFailingRowRaisesAndLeavesTheConnectionUsable) {
    auto c = connect();
    auto observer = connect();
    const std::int64_t pid = session(*c);
    // In storage order, so that no sort computes the failing row before the first is sent.
    const char* failing = "select ID, 100 / DIVISOR from STREAMED";
    // Reads until the row that fails; the rows before it that arrived are counted.
    auto readToFailure = [&](DriverStatement& reader, std::size_t read) {
        try {
            while (reader.fetch())
                ++read;
            ADD_FAILURE() << "no error after " << read << " rows";
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.connectionLost()) << e.what();
        }
        EXPECT_LT(read, static_cast<std::size_t>(kZeroAt));
        EXPECT_FALSE(reader.fetch());
    };
    auto expectUsable = [&](int id) {
        EXPECT_FALSE(c->inTransaction());
        expectSession(*observer, pid, "idle");
        EXPECT_EQ(query(*c, dialect(), "select count(*) from STREAMED")[0][0].asInt(), kRows);
        write(*c, id);
        EXPECT_EQ(written(*observer, id), 1);
    };

    {
        SCOPED_TRACE("read to the failing row");
        auto reader = streamed(*c, failing);
        readToFailure(*reader, 0);
        expectUsable(400);
    }
    {
        SCOPED_TRACE("the failing row read ahead for another command");
        auto reader = streamed(*c, failing);
        ASSERT_EQ(rowsOf(*reader, 100).size(), 100u);
        write(*c, 401);
        EXPECT_EQ(written(*observer, 401), 1) << "the other command does not fail with the read";
        readToFailure(*reader, 100);
        expectUsable(402);
    }
    {
        SCOPED_TRACE("inside a transaction");
        c->startTransaction(IsolationLevel::ReadCommitted);
        write(*c, 403);
        auto reader = streamed(*c, failing);
        readToFailure(*reader, 0);
        c->rollback();
        EXPECT_EQ(written(*c, 403), 0);
        expectUsable(404);
    }
}

VENDARIA_INSTANTIATE_SERVER_TESTS(StreamedFetchTest);

} // namespace
