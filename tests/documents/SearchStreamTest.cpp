// A big search on the permits window, on each server: the first rows are shown while the rest
// arrive, "Прекъсни"/Escape stops the fetch and keeps what arrived, work that needs every row
// asks and fetches again in full, a new search stops the old one, and closing the window
// mid-fetch leaves no statement or transaction open.

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "search/export/TfrmSaveRep.h"
#include "tests/documents/RegisterTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace vendaria;

namespace {

constexpr int kPermits = 3000;

class SearchStream : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {"delete from LICENSES", "delete from OBJECTOWNER", "delete from OBJECTS",
                                "delete from FIRMS", "delete from PAYMENT"})
            SqlExec(sql);
        TSimpleManager& m = *SharedManager();
        m.Database().StartTransaction(IsolationLevel::ReadCommitted);
        TSimpleQuery& firm = m.NewQuery();
        TSimpleRelease releaseFirm(firm);
        firm.Params().ParamByName("ID").SetAsInteger(1);
        firm.Execute("insert into FIRMS (F_ID, F_NAME, F_CLEARNAME, F_ONLYPER) values (:ID, \"Тест ООД\", "
                     "\"ТЕСТООД\", \"F\")",
                     false);
        TSimpleQuery& permit = m.NewQuery();
        TSimpleRelease releasePermit(permit);
        for (int i = 1; i <= kPermits; ++i) {
            permit.Params().ParamByName("ID").SetAsInteger(i);
            permit.Params().ParamByName("NO").SetAsString("Р-" + std::to_string(i));
            permit.Params().ParamByName("DAY").SetAsDate(Date::fromYmd(2020, 1, 1 + i % 28));
            permit.Execute("insert into LICENSES (L_ID, L_FIRM, L_NO, L_DATASTART, L_KIND, L_ERASED) "
                           "values (:ID, 1, :NO, :DAY, 1, \"F\")",
                           false);
        }
        m.Database().Commit();
        LoadCodeLists();
        window.reset(CreatePermitsWindow(nullptr));
        window->resize(1000, 700);
        window->Init(0);
        window->show();
        QApplication::processEvents();
        ASSERT_EQ(SharedManager()->OpenResults(), 0);
    }
    void TearDown() override {
        window.reset();
        RegisterTest::TearDown();
    }
    // Lets the window run until the fetch ends (or the time is up).
    void runUntilFetched() {
        QElapsedTimer clock;
        clock.start();
        while (window->SearchRunning() && clock.elapsed() < 60000)
            QApplication::processEvents();
    }
    int gridRows() const { return window->ResultGrid()->Model()->rowCount(); }
    QString status() const { return window->StatusBar()->findChild<QLabel*>()->text(); }

    std::unique_ptr<TfrmRegister> window;
};

} // namespace

TEST_P(SearchStream, FirstRowsShowAtOnceAndTheRestArrives) {
    ASSERT_TRUE(window->Search());
    ASSERT_TRUE(window->SearchRunning());
    EXPECT_EQ(SharedManager()->OpenResults(), 1);
    EXPECT_GT(gridRows(), 0);
    EXPECT_LT(gridRows(), kPermits);
    EXPECT_TRUE(window->bbStopSearch->isVisible());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Зареждане...")));
    runUntilFetched();
    EXPECT_FALSE(window->SearchRunning());
    EXPECT_FALSE(window->ResultsIncomplete());
    EXPECT_EQ(window->Results().RecordCount(), kPermits);
    EXPECT_EQ(gridRows(), kPermits);
    EXPECT_EQ(status(), QStringLiteral("Намерени са %1 записи.").arg(kPermits));
    EXPECT_FALSE(window->bbStopSearch->isVisible());
    EXPECT_EQ(SharedManager()->OpenResults(), 0);
    // Only the shown columns came: far fewer than every column of the joined tables.
    EXPECT_LT(window->Results().FieldCount(), 40);
    EXPECT_GE(window->Results().FieldIndex("DOCID"), 0);
    EXPECT_GE(window->Results().FieldIndex("L_DATASTART"), 0);
}

TEST_P(SearchStream, EscapeStopsAndExportAsksThenTakesEverything) {
    ASSERT_TRUE(window->Search());
    ASSERT_TRUE(window->SearchRunning());
    window->ResultGrid()->setFocus();
    QTest::keyClick(window->ResultGrid(), Qt::Key_Escape);
    EXPECT_FALSE(window->SearchRunning());
    EXPECT_TRUE(window->ResultsIncomplete());
    EXPECT_TRUE(window->isVisible()); // Escape stopped the fetch, it did not close the window
    const int kept = window->Results().RecordCount();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kPermits);
    EXPECT_EQ(gridRows(), kept);
    EXPECT_EQ(status(), QStringLiteral("Търсенето е прекъснато: показани са първите %1 записа.").arg(kept));
    EXPECT_EQ(SharedManager()->OpenResults(), 0);

    // Declined: nothing is exported and the part stays.
    prompt.AnswerMessage(mrNo);
    int exportedRows = -1;
    auto watchExport = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<TfrmSaveRep*>(QApplication::activeModalWidget())) {
                exportedRows = window->ResultGrid()->Model()->rowCount();
                dialog->close();
            }
        });
    };
    watchExport();
    window->ExportResults();
    EXPECT_EQ(exportedRows, -1);
    EXPECT_EQ(window->Results().RecordCount(), kept);
    // Accepted: the whole result is fetched, then exported.
    prompt.AnswerMessage(mrYes);
    watchExport();
    window->ExportResults();
    EXPECT_EQ(exportedRows, kPermits);
    EXPECT_FALSE(window->ResultsIncomplete());
    EXPECT_EQ(prompt.Calls().size(), 2u);
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("непълен")));
    EXPECT_EQ(SharedManager()->OpenResults(), 0);
}

TEST_P(SearchStream, ANewSearchOrClosingTheWindowEndsTheRunningFetch) {
    // On PostgreSQL the rows come through a cursor in a transaction of the driver's own: the
    // program's session is seen from a second one, in a transaction while rows are coming
    // and out of it once the window is gone.
    const bool postgres = server().dialect == 2;
    std::unique_ptr<DriverConnection> observer;
    std::int64_t pid = 0;
    auto session = [&] { return test::SessionState(*observer, pid); };
    if (postgres) {
        observer = connect();
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute("select pg_backend_pid() PID", true);
        pid = q.FieldByName("PID").AsInteger();
    }
    ASSERT_TRUE(window->Search());
    if (postgres) {
        EXPECT_EQ(session(), "idle in transaction");
    }
    ASSERT_TRUE(window->SearchRunning());
    ASSERT_TRUE(window->Search()); // the old fetch stops; the new one starts from its first rows
    EXPECT_EQ(SharedManager()->OpenResults(), 1);
    runUntilFetched();
    EXPECT_EQ(window->Results().RecordCount(), kPermits);

    ASSERT_TRUE(window->Search());
    ASSERT_TRUE(window->SearchRunning());
    window->close();
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(SharedManager()->OpenResults(), 0);
    EXPECT_EQ(SharedManager()->Database().TransactionDepth(), 0);
    if (postgres) {
        EXPECT_EQ(session(), "idle");
    }
}

VENDARIA_INSTANTIATE_SERVER_TESTS(SearchStream);
