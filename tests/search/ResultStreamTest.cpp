// A search streamed into memory on every available server: the first screen at once, the
// rest in slices while a save runs beside it and commits, and a stopped search that leaves
// nothing open. On PostgreSQL another connection watches the session of the search.

#include "search/ResultStream.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "data/SqlTranslator.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

constexpr int kRows = 5000;

class ResultStreamOnServer : public vendaria::test::DatabaseTest {
protected:
    void SetUpDatabase(DriverConnection& c) override {
        const int d = GetParam().dialect;
        c.prepare("create table FOUND (ID integer not null primary key, NAME varchar(40))")->execute();
        c.prepare("create table SAVED (ID integer not null primary key)")->execute();
        c.startTransaction(IsolationLevel::ReadCommitted);
        auto insert = c.prepare(translate("insert into FOUND (ID, NAME) values (:ID, :NAME)", d).text);
        for (int id = 1; id <= kRows; ++id) {
            insert->bind(0, id);
            insert->bind(1, "Фирма " + std::to_string(id));
            insert->execute();
        }
        c.commit();
    }
    void SetUp() override {
        DatabaseTest::SetUp();
        manager = std::make_unique<TSimpleManager>(server().dialect);
        ASSERT_TRUE(server().connect(manager->Database())) << manager->Database().LastError();
        observer = connect();
        if (postgres())
            pid = value("select pg_backend_pid()");
    }
    void TearDown() override { manager.reset(); }

    bool postgres() const { return GetParam().dialect == 2; }
    std::int64_t value(const std::string& sql) {
        TSimpleQuery& q = manager->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, true);
        return q.Fields(0).AsInteger();
    }
    // PostgreSQL: what the observer sees the search's session do.
    std::string session() { return postgres() ? test::SessionState(*observer, pid) : std::string(); }
    std::int64_t savedSeenFromOutside() {
        auto st = observer->prepare("select count(*) from SAVED");
        st->execute();
        st->fetch();
        return st->getInt(0);
    }
    void expectIdsInOrder(const TSimpleMemData& rows, int count) {
        ASSERT_EQ(rows.RowCount(), count);
        const int id = rows.FieldIndex("ID");
        for (int r = 0; r < count; ++r)
            ASSERT_EQ(rows.Int(r, id), r + 1) << "row " << r;
    }

    std::unique_ptr<TSimpleManager> manager;
    std::unique_ptr<DriverConnection> observer;
    std::int64_t pid = 0;
    const TCondition search{"select ID, NAME from FOUND where ID >= :FROM order by ID", {{"FROM", 1}}};
};

TEST_P(ResultStreamOnServer, TheRestArrivesInSlicesWhileASaveRunsBesideIt) {
    TResultStream stream;
    bool complete = false;
    int finished = 0;
    QObject::connect(&stream, &TResultStream::Finished, [&](bool whole) {
        complete = whole;
        ++finished;
    });
    TSimpleMemData& rows = manager->NewMemData();
    stream.Start(*manager, search, rows, 300);
    EXPECT_EQ(rows.RowCount(), 300);
    ASSERT_TRUE(stream.Running());
    if (postgres()) {
        EXPECT_EQ(session(), "idle in transaction") << "the rest is still on the server";
    }

    RunInTransaction(manager->Database(), [&] {
        TSimpleTable& saved = manager->NewTable("SAVED");
        saved.TableParam("ID").SetAsInteger(1);
        saved.Post();
        saved.Release();
    });
    EXPECT_EQ(savedSeenFromOutside(), 1);

    QElapsedTimer clock;
    clock.start();
    while (finished == 0 && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(stream.Running());
    EXPECT_FALSE(stream.Incomplete());
    expectIdsInOrder(rows, kRows);
    if (postgres()) {
        EXPECT_EQ(session(), "idle");
    }
}

TEST_P(ResultStreamOnServer, AStoppedSearchKeepsItsRowsAndLeavesNothingOpen) {
    TResultStream stream;
    TSimpleMemData& rows = manager->NewMemData();
    stream.Start(*manager, search, rows, 300);
    stream.Stop();
    EXPECT_TRUE(stream.Incomplete());
    expectIdsInOrder(rows, 300);
    if (postgres()) {
        EXPECT_EQ(session(), "idle");
    }
    EXPECT_EQ(manager->OpenResults(), 0);

    // Asked for the rest, the same statement runs again to its end.
    stream.Start(*manager, stream.Statement(), rows, 300);
    stream.FetchAll();
    expectIdsInOrder(rows, kRows);
    if (postgres()) {
        EXPECT_EQ(session(), "idle");
    }
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ResultStreamOnServer);

} // namespace
