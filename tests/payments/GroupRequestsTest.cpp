// Group requests, repeated requests and the payment report on each server, through the permits
// window with the hooks the program installs and the stand-in cash desk: the permits picked by
// the payments' criteria get one request per document and fee code, a second run makes none
// twice, a stop half-way or a failure inside a document leaves no document half-requested,
// "Нулира заявки" keeps the cash desk and the database together; the repeated requests copy
// every fee of the live documents only; the report's choices and its .xlsx export. With
// VENDARIA_SHOTS_DIR set (under an X server) both tabs are saved as pictures there.

#include "app/Wiring.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleDatabase.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchRegister.h"
#include "documents/permits/Permits.h"
#include "payments/PaymentRepeat.h"
#include "payments/TfrmPaymentRepeat.h"
#include "payments/TfrmePaymentGroup.h"
#include "payments/TfrmePaymentReport.h"
#include "payments/TfrmeSrchPaymentPrepare.h"
#include "registers/CodeLists.h"
#include "search/export/ExportSource.h"
#include "search/export/ExportWriters.h"
#include "shell/MainDataModule.h"
#include "tests/payments/PaymentTestBase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>

using namespace vendaria;

namespace {

class GroupRequests : public test::PaymentTestBase {
protected:
    void SetUp() override {
        PaymentTestBase::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql :
             {"delete from LICENSES", "delete from OBJECTOWNER", "delete from OBJECTS",
              "delete from LCSTYPE_NOM", "delete from OBJTYPE_NOM", "delete from CITY_KL", "delete from TAXI",
              "delete from TAXITYPE",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Търговия на дребно\")",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY) values (1, \"Магазин Алфа\", 1, 1)",
              "insert into TAXITYPE (TAXITYPE_ID, TAXITYPE_TEXT) values (1, \"Лек автомобил\")"})
            SqlExec(sql);
        // Four live permits, one a day, and a deleted one.
        for (int id = 100; id <= 104; ++id)
            SqlExec(
                "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (" +
                std::to_string(id) + ", 1, 1, \"РТ-" + std::to_string(id) + "\", \"0" +
                std::to_string(id - 99) + ".03.2024\", 1, " + (id == 104 ? "\"T\")" : "\"F\")"));
        LoadCodeLists();
        InstallCashDeskHooks();
        window.reset(CreatePermitsWindow(nullptr));
        window->Init(0);
    }
    void TearDown() override {
        window.reset();
        TRegisterHooks& hooks = RegisterHooks();
        hooks.paymentsTab = {};
        hooks.startPayments = {};
        hooks.resetPayments = {};
        hooks.paymentReportTab = {};
        hooks.groupPaymentsTab = {};
        hooks.startGroupPayments = {};
        hooks.paymentPrepare = {};
        ReleaseCodeLists();
        TdmMain::Shutdown();
        PaymentTestBase::TearDown();
    }

    TfrmePaymentGroup& group() { return *window->tsPaymentsGroup->findChild<TfrmePaymentGroup*>(); }
    TfrmePaymentReport& report() { return *window->tsPaymentsReport->findChild<TfrmePaymentReport*>(); }
    // The permits' search with the payments' criteria for 2025, handed to the group tab with
    // the fee chosen and loaded.
    void loadGroup(int taxId) {
        auto* prepare = window->Criteria()->findChild<TfrmeSrchPaymentPrepare*>();
        ASSERT_NE(prepare, nullptr);
        ASSERT_TRUE(prepare->isEnabled()) << "the link is open";
        prepare->setChecked(true);
        prepare->dtpPayDateFrom->SetDate(QDate(2025, 1, 1));
        prepare->dtpPayDateTo->SetDate(QDate(2025, 12, 31));
        ASSERT_TRUE(window->Search()) << lastMessage().toStdString();
        ASSERT_TRUE(window->bbPaymentGroup->isEnabled());
        window->bbPaymentGroup->click();
        ASSERT_EQ(window->Pages()->currentWidget(), window->tsPaymentsGroup);
        group().cbTaxType->setCurrentIndex(group().cbTaxType->findData(taxId));
        group().bTax->click();
        ASSERT_TRUE(group().gbOrders->isVisibleTo(&group())) << lastMessage().toStdString();
        group().dtpFrom->SetDate(QDate(2025, 1, 1));
        group().dtpTo->SetDate(QDate(2025, 12, 31));
    }
    QString lastMessage() const { return prompt.Calls().empty() ? QString() : prompt.Last().text; }
    static Strings requests() {
        return rows("select P_ID, P_NUM, P_TAXKASA, P_DTSTART, P_DTSTOP from PAYMENT order by P_ID, P_NUM");
    }
    int liveDeskOrders() {
        int n = 0;
        for (const tillbox::Order& o : tillbox::TTillboxStore(folder.path()).Orders())
            n += o.State == tillbox::OrderState::Open ? 1 : 0;
        return n;
    }
    // A request of a permit for a period, made straight through the payments.
    static int request(int document, int code, Date from, Date to, double amount = 10, int paymentType = 1) {
        TTaxOrderInsert r;
        r.DocumentId = document;
        r.FirmId = 1;
        r.TaxCode = code;
        r.Amount = amount;
        r.OrderText = "Такса " + std::to_string(code);
        r.DocumentText = "№" + std::to_string(document);
        r.DueDate = from;
        r.PeriodStart = from;
        r.PeriodEnd = to;
        r.PaymentType = paymentType;
        return TCommonPayment::InsertTaxOrder(r);
    }

    std::unique_ptr<TfrmRegister> window;
};

const Date y2025 = Date::fromYmd(2025, 1, 1), e2025 = Date::fromYmd(2025, 12, 31);

} // namespace

TEST_P(GroupRequests, OneRequestPerDocumentAndFeeCodeAndNoneTwice) {
    // Fee 2 lists the codes 12 and 15: each live permit gets both, the deleted one nothing.
    loadGroup(2);
    ASSERT_EQ(group().Group().Orders().RecordCount(), 4);
    EXPECT_EQ(group().edTaxText->text(), QStringLiteral("Такса за разрешително"));
    // A request made meanwhile for the period (another clerk): the document is skipped.
    request(101, 12, y2025, e2025);
    group().bbCloseDate->click();
    EXPECT_EQ(requests(), (Strings{"100:1:12:01.01.2025:31.12.2025", "100:2:15:01.01.2025:31.12.2025",
                                   "101:1:12:01.01.2025:31.12.2025", "102:1:12:01.01.2025:31.12.2025",
                                   "102:2:15:01.01.2025:31.12.2025", "103:1:12:01.01.2025:31.12.2025",
                                   "103:2:15:01.01.2025:31.12.2025"}))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("select count(*) from PAYMENT_HIST where HISTORY_TYPE = 1"), Strings{"7"});
    EXPECT_EQ(rows("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 1601"), Strings{"7"});
    EXPECT_EQ(liveDeskOrders(), 7);
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).FindOrder(toid(1, 100))->OrderText,
              "Такса за разрешително за 2025 год.");
    EXPECT_TRUE(group().lblStatus->text().contains(QStringLiteral("Направени заявки: 6")))
        << group().lblStatus->text().toStdString();

    // The same search again: every document has its requests, so nothing new; the live ones
    // get their (changed) price in the cash desk again.
    loadGroup(2);
    group().Group().SetPrice(55);
    group().bbCloseDate->click();
    EXPECT_EQ(requests().size(), 7u);
    EXPECT_EQ(liveDeskOrders(), 7);
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).FindOrder(toid(2, 103))->Amount, 55);
    EXPECT_EQ(rows("select count(*) from PAYMENT where P_VAL = 55"), Strings{"7"});
}

TEST_P(GroupRequests, AStopOrAFailureLeavesNoDocumentHalfRequested) {
    loadGroup(2);
    // Stopped after the second document.
    group().onProgress = [this](int done, int) {
        if (done == 2)
            group().Stop();
    };
    group().bbCloseDate->click();
    group().onProgress = {};
    EXPECT_EQ(rows("select P_ID, count(*) from PAYMENT group by P_ID order by P_ID"),
              (Strings{"100:2", "101:2"}));
    EXPECT_TRUE(group().lblStatus->text().contains(QStringLiteral("Прекъснато")))
        << group().lblStatus->text().toStdString();

    // The database refuses the second code's row of the third document: that document keeps
    // nothing, in the database or in the cash desk; the documents before it keep theirs.
    loadGroup(2);
    int inserts = 0;
    SharedManager()->SetQueryHook([&](const std::string& sql, TSimpleParams*, TSimpleParams*) {
        if ((sql.rfind("insert into PAYMENT ", 0) == 0 || sql.rfind("INSERT INTO PAYMENT ", 0) == 0) &&
            ++inserts == 2)
            throw EDatabaseError("simulated: the server refused the row");
        return sql;
    });
    group().bbCloseDate->click();
    SharedManager()->SetQueryHook({});
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("simulated"))) << lastMessage().toStdString();
    EXPECT_EQ(rows("select P_ID, count(*) from PAYMENT group by P_ID order by P_ID"),
              (Strings{"100:2", "101:2"}));
    EXPECT_EQ(liveDeskOrders(), 4);
    EXPECT_EQ(rows("select count(*) from PAYMENT_HIST where HISTORY_TYPE = 1"), Strings{"4"});
}

TEST_P(GroupRequests, ResetRemovesRequestsInBothPlacesAndNamesWhatIsLeft) {
    loadGroup(1);
    group().bbCloseDate->click();
    ASSERT_EQ(requests().size(), 4u);
    tool({"pay", QString::number(toid(1, 101))});
    loadGroup(1);
    // The server refuses the third removal: the first two are gone in both places, the paid
    // request is not touched, and the message names the order still left.
    int deletes = 0;
    SharedManager()->SetQueryHook([&](const std::string& sql, TSimpleParams*, TSimpleParams*) {
        if ((sql.rfind("delete from PAYMENT ", 0) == 0 || sql.rfind("DELETE FROM PAYMENT ", 0) == 0) &&
            ++deletes == 3)
            throw EDatabaseError("simulated: the server refused the delete");
        return sql;
    });
    const int left = toid(1, 103);
    prompt.AnswerInput(true, QStringLiteral("  "));
    prompt.AnswerInput(true, QStringLiteral("грешна такса"));
    group().bbClearTaxOrders->click();
    SharedManager()->SetQueryHook({});
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Остават заявки за такса с ID: %1").arg(left)))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("select P_ID from PAYMENT order by P_ID"), (Strings{"101", "103"}));
    const auto orders = tillbox::TTillboxStore(folder.path()).Orders();
    int deleted = 0;
    for (const tillbox::Order& o : orders)
        if (o.State == tillbox::OrderState::Deleted) {
            ++deleted;
            EXPECT_EQ(o.Reason, "грешна такса");
        }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).FindOrder(left)->State, tillbox::OrderState::Open);
    EXPECT_EQ(rows("select count(*) from PAYMENT_HIST where HISTORY_TYPE = 3"), Strings{"2"});
}

TEST_P(GroupRequests, RepeatedRequestsCopyEveryFeeOfLiveDocuments) {
    // Permit 100: fee 12 twice (the newer, 20, counts) and fee 15; permit 101: an annulled
    // request; permit 104 is deleted; taxi 7 is live, taxi 8 deleted.
    request(100, 12, y2025, e2025, 10);
    request(100, 15, y2025, e2025, 5);
    request(100, 12, y2025, e2025, 20);
    request(101, 12, y2025, e2025);
    SqlExec("update PAYMENT set P_FLAGS = \"11100000000000000000\" where P_ID = 101");
    request(104, 12, y2025, e2025);
    SqlExec("insert into TAXI (TAXI_ID, TAXI_TYPE, TAXI_DEALER, TAXI_REGNUM, TAXI_DATESTART, TAXI_ERASED) "
            "values (7, 1, 1, \"Т-7\", \"01.02.2024\", 0)");
    SqlExec("insert into TAXI (TAXI_ID, TAXI_TYPE, TAXI_DEALER, TAXI_REGNUM, TAXI_DATESTART, TAXI_ERASED) "
            "values (8, 1, 1, \"Т-8\", \"01.02.2024\", 1)");
    request(7, 12, y2025, e2025, 30, 5);
    request(8, 12, y2025, e2025, 30, 5);

    TfrmPaymentRepeat repeat;
    repeat.seBaseYear->setValue(2025);
    EXPECT_EQ(repeat.seWorkYear->value(), 2026);
    EXPECT_EQ(repeat.dtpWorkFrom->Date(), QDate(2026, 1, 1));
    // A base year not below the new one is refused.
    repeat.seWorkYear->setValue(2025);
    repeat.ChooseRegister(6);
    EXPECT_FALSE(repeat.Load());
    repeat.seWorkYear->setValue(2026);
    ASSERT_TRUE(repeat.Load()) << lastMessage().toStdString();
    EXPECT_EQ(repeat.Rows().RecordCount(), 3);
    TGroupRun run = repeat.Save();
    EXPECT_EQ(run.Made, 2);
    EXPECT_EQ(
        rows("select P_ID, P_TAXKASA, P_VAL, P_DTSTART, P_DTSTOP, P_TODATE from PAYMENT where P_DTSTART >= "
             "\"01.01.2026\" order by P_ID, P_TAXKASA"),
        (Strings{"100:12:20:01.01.2026:31.12.2026:01.01.2026", "100:15:5:01.01.2026:31.12.2026:01.01.2026"}));
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).FindOrder(toid(4, 100))->OrderText,
              "Такса 12 за 2026 год.");
    // Again: nothing twice.
    ASSERT_TRUE(repeat.Load());
    EXPECT_EQ(repeat.Save().Made, 0);

    repeat.ChooseRegister(8);
    ASSERT_TRUE(repeat.Load());
    EXPECT_EQ(repeat.Save().Made, 1);
    EXPECT_EQ(rows("select P_ID from PAYMENT where P_TYPE = 5 and P_DTSTART >= \"01.01.2026\""),
              Strings{"7"});
}

TEST_P(GroupRequests, ReportListsRequestsByStateAndExportsXlsx) {
    request(100, 12, y2025, e2025, 10);
    request(101, 12, y2025, e2025, 20);
    request(102, 15, y2025, e2025, 30);
    tool({"pay", QString::number(toid(1, 100))});
    tool({"annul", QString::number(toid(1, 102))});
    TCommonPayment::SyncAllPayments();
    // A request of another register under the same key is not the permit's.
    request(103, 12, y2025, e2025, 40, 2);

    ASSERT_TRUE(window->Pages()->isTabVisible(window->Pages()->indexOf(window->tsPaymentsReport)));
    struct Case {
        int payments, annulled;
        QString fee; // TAX_KASAID of the chosen fee; empty: every fee
        Strings docs;
    };
    const Case cases[] = {
        {rpAll, rsAll, {}, {"РТ-100:10", "РТ-101:20", "РТ-102:30"}},
        {rpAll, rsLive, {}, {"РТ-100:10", "РТ-101:20"}},
        {rpPaid, rsLive, {}, {"РТ-100:10"}},
        {rpUnpaid, rsLive, {}, {"РТ-101:20"}},
        {rpAll, rsOnly, {}, {"РТ-102:30"}},
        {rpWithout, rsAll, {}, {"РТ-103:NULL"}},
        {rpAll, rsAll, QStringLiteral("12,,15"), {"РТ-100:10", "РТ-101:20", "РТ-102:30"}},
        {rpAll, rsAll, QStringLiteral("12"), {"РТ-100:10", "РТ-101:20"}},
    };
    for (const Case& c : cases) {
        report().ResetReport();
        report().cbPayments->setCurrentIndex(c.payments);
        report().cbAnul->setCurrentIndex(c.annulled);
        if (!c.fee.isEmpty())
            report().cbTax->setCurrentIndex(report().cbTax->findData(c.fee));
        ASSERT_TRUE(report().Search()) << lastMessage().toStdString();
        TSimpleMemData& d = report().Report();
        Strings got;
        for (int i = 0; i < d.RecordCount(); ++i) {
            const int row = d.ViewRow(i);
            const Value val = d.GetValue(row, d.FieldIndex("P_VAL"));
            got.push_back(d.GetValue(row, d.FieldIndex("DOCNUM")).asString() + ":" +
                          (val.isNull() ? "NULL" : std::to_string(static_cast<int>(val.asFloat()))));
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.docs) << "payments " << c.payments << " annulled " << c.annulled;
        EXPECT_EQ(report().lblStatus->text(), QStringLiteral("Намерени са %1 записи.").arg(c.docs.size()));
    }
    // The last report to a workbook through the grid export.
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("report.xlsx")).toStdString();
    auto source = MakeExportSource(*report().dbgReport);
    ExportTable(*source, source->Columns(), TExportFormat::Xlsx, file);
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");

    // Registrations have no live condition of their own: every choice still runs.
    for (int terminated : {rsAll, rsOnly, rsLive}) {
        TPaymentReportCriteria criteria;
        criteria.terminated = static_cast<TReportState>(terminated);
        criteria.payments = rpUnpaidOrWithout;
        const TCondition statement = ComposePaymentReport(*PaymentRegisterOf(7), criteria);
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        statement.BindTo(q.Params());
        EXPECT_NO_THROW(q.Execute(statement.text, true)) << terminated;
    }
}

TEST_P(GroupRequests, PicturesOfTheGroupAndReportTabs) {
    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    if (shots.isEmpty() || GetParam().dialect != 1)
        GTEST_SKIP() << "pictures only with VENDARIA_SHOTS_DIR, once";
    request(100, 12, y2025, e2025, 120.5);
    tool({"pay", QString::number(toid(1, 100))});
    TCommonPayment::SyncAllPayments();
    loadGroup(1);
    window->resize(1180, 700);
    window->show();
    QTest::qWait(200);
    window->grab().save(QString::fromUtf8(shots) + "/group-requests-tab.png");
    window->Pages()->setCurrentWidget(window->tsPaymentsReport);
    report().cbAnul->setCurrentIndex(rsAll);
    report().Search();
    QTest::qWait(200);
    window->grab().save(QString::fromUtf8(shots) + "/payment-report-tab.png");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(GroupRequests);
