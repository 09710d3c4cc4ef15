// The overview on both servers over a fixture around its boundaries: documents ending today, in
// 30 days and just after, deleted or terminated ones left out; documents ended 30 days ago and
// yesterday, renewed or not (a deleted newer one renews nothing); requests due yesterday and
// today, paid on the due day, annulled, local; the monthly figures; and the window's lists,
// sums, reminder letter statement and chart pictures.

#include "controls/DBHintGrid.h"
#include "controls/QtText.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/overview/TfrmOverview.h"
#include "documents/permits/Permits.h"
#include "documents/termperm/TermPerm.h"
#include "tests/documents/RegisterTest.h"

#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>

namespace vendaria {
namespace {

// A fixed day makes the offsets below definite: 30 days on is 9 April, 31 is 10 April, 90 is 8
// June, and 30 days back is 8 February.
const Date kToday = Date::fromYmd(2027, 3, 10);

// Midnight of the day that many days from kToday. The sum is widened to 64 bits before the
// multiplication, because microseconds per day times a day number does not fit an int.
Value day(int offset) {
    return Value(DateTime{static_cast<std::int64_t>(kToday.days + offset) * DateTime::kMicrosPerDay});
}
Value on(int year, int month, int d) {
    return Value(DateTime::fromParts(year, month, d));
}

// The value at position i goes to the parameter named P followed by i, so the list must follow the
// numbering in the statement. The false marks a statement that returns no rows.
void exec(const std::string& sql, const std::vector<Value>& values) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    for (size_t i = 0; i < values.size(); ++i)
        q.ParamByName("P" + std::to_string(i)).SetValue(values[i]);
    q.Execute(sql, false);
}

class Overview : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* table : {"PAYMENT", "LICENSES", "TERMPERM", "OBJECTS", "FIRMS"})
            SqlExec(std::string("delete from ") + table);
        exec("insert into FIRMS (F_ID, F_NAME) values (:P0, :P1)", {1, "Алфа ООД"});
        exec("insert into FIRMS (F_ID, F_NAME) values (:P0, :P1)", {2, "Бета ЕТ"});
        exec("insert into OBJECTS (O_ID, O_NAME) values (:P0, :P1)", {1, "Магазин Изток"});
        exec("insert into OBJECTS (O_ID, O_NAME) values (:P0, :P1)", {2, "Кафе Запад"});
        // The end is an offset from today. Permits 1 to 4 sit on the edges of the 30 and 90 day
        // windows; 5 and 6 would fall inside but are deleted and terminated. 7 has the same holder
        // and site as 1, which renews it. 10 shares its own with the later 11, but that one is
        // deleted. 8 and 9 lie on either side of the 30 days back.
        struct Permit {
            int id, firm, site;
            int end;
            const char* erased;
            bool terminated;
        } permits[] = {
            {1, 1, 1, 0, "F", false},   {2, 1, 2, 30, "F", false},   {3, 1, 2, 31, "F", false},
            {4, 1, 2, 90, "F", false},  {5, 1, 1, 20, "T", false},   {6, 1, 1, 20, "F", true},
            {7, 1, 1, -1, "F", false},  {8, 2, 2, -30, "F", false},  {9, 2, 1, -31, "F", false},
            {10, 2, 1, -1, "F", false}, {11, 2, 1, 100, "T", false},
        };
        for (const Permit& p : permits)
            exec("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATAEND, L_ERASED, L_DTBREAK) "
                 "values (:P0, :P1, :P2, :P3, :P4, :P5, :P6)",
                 {p.id, p.firm, p.site, "Р-" + std::to_string(p.id), day(p.end), p.erased,
                  p.terminated ? day(-5) : Value::null(DataType::DateTime)});
        exec("insert into TERMPERM (TP_ID, TP_FID, TP_NOMTXT, TP_DTSTOP, TP_ERASED) values (:P0, :P1, :P2, "
             ":P3, :P4)",
             {1, 1, "ВР-1", day(5), "F"});
        // The id is the key of the document and the type tells its register: 1 for permits, 2 for
        // temporary permits. Request 3/1 has no due date and toid 0, which makes it the local
        // payment; 2/2 alone has the third flag set and is the annulled one.
        struct Request {
            int id, num, type;
            Value made;
            int toid;
            Value due;
            double amount;
            const char* flags;
            Value paid;
        } requests[] = {
            {1, 1, 1, on(2027, 3, 1), 101, day(-1), 10, "11000000000000000000", {}},
            {1, 2, 1, on(2027, 3, 2), 102, day(0), 3, "11000000000000000000", {}},
            {2, 1, 1, on(2027, 1, 5), 103, on(2027, 1, 15), 20, "11000000000000000000", on(2027, 1, 15)},
            {2, 2, 1, on(2027, 1, 6), 104, on(2027, 1, 20), 8, "11100000000000000000", {}},
            {1, 1, 2, on(2027, 1, 20), 105, on(2027, 2, 1), 25.5, "11000000000000000000", {}},
            {3, 1, 1, on(2027, 3, 1), 0, {}, 7, "11000000000000000000", {}},
            {3, 2, 1, on(2026, 11, 15), 106, on(2026, 12, 1), 4.5, "11000000000000000000", {}},
        };
        // An empty date is passed as a null of type DateTime, so that the parameter keeps its type
        // even without a value.
        for (const Request& r : requests)
            exec("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_DATA, P_TOID, P_TODATE, P_VAL, P_FLAGS, "
                 "P_INVOICEDATE, P_FIRMID) values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9)",
                 {r.id, r.num, r.type, r.made, r.toid,
                  r.due.isNull() ? Value::null(DataType::DateTime) : r.due, r.amount, r.flags,
                  r.paid.isNull() ? Value::null(DataType::DateTime) : r.paid, 1});
        TfrmOverview::SetToday([] { return kToday; });
    }
    void TearDown() override {
        // The replaced day is shared by all overview windows, so an empty function takes it back
        // out after each test.
        TfrmOverview::SetToday({});
        // The hooks outlive the test body, and one of them captures a local of it by reference;
        // left in place it would point to a variable that is gone.
        RegisterHooks().templates = {};
        RegisterHooks().batchTarget = {};
        RegisterHooks().fillBatch = {};
        RegisterTest::TearDown();
    }
    // The position in this list becomes the SRC number in the results, so permits are 0 and
    // temporary permits 1 in the expected keys.
    static std::vector<TOverviewRegister> registers() {
        return {{PermitsDescription(), {{"L_DATAEND", "Разрешително"}}},
                {TermPermDescription(), {{"TP_DTSTOP", "Временно разрешение"}}}};
    }
    // "source:key" of each row.
    static std::vector<std::string> keys(const TSimpleMemData& d) {
        std::vector<std::string> keys;
        const int src = d.FieldIndex("SRC"), key = d.FieldIndex("DOC_KEY");
        for (int i = 0; i < d.RecordCount(); ++i)
            keys.push_back(std::to_string(d.Int(d.ViewRow(i), src)) + ":" +
                           std::to_string(d.Int(d.ViewRow(i), key)));
        return keys;
    }
    using Keys = std::vector<std::string>;
};

TEST_P(Overview, ListsAndMonthlyFiguresAroundTheirBoundaries) {
    std::vector<TOverviewSource> sources;
    for (const TOverviewRegister& r : registers())
        sources.push_back({ToUtf8(r.description.caption), r.description.kind, r.ends});
    const TOverviewData data(sources);
    TSimpleMemData rows("rows");
    // Each window includes its last day: permit 2 ends on day 30 and is in the first list, permit
    // 3 on day 31 and appears only from 60 days on. Rows are ordered by end date, which puts the
    // temporary permit, ending in 5 days, between permits 1 and 2.
    const struct {
        int days;
        Keys expected;
    } windows[] = {{30, {"0:1", "1:1", "0:2"}},
                   {60, {"0:1", "1:1", "0:2", "0:3"}},
                   {90, {"0:1", "1:1", "0:2", "0:3", "0:4"}}};
    for (const auto& w : windows) {
        data.Ending(kToday, w.days, rows);
        EXPECT_EQ(keys(rows), w.expected) << w.days << " days";
    }
    // Ended in the last 30 days and not renewed: 7 is renewed by 1 (same holder and site, later end);
    // 10's only newer one is deleted; 9 ended 31 days ago.
    data.EndedNotRenewed(kToday, 30, rows);
    // The latest end comes first: 10 ended yesterday, 8 exactly 30 days ago, which still counts.
    EXPECT_EQ(keys(rows), (Keys{"0:10", "0:8"}));
    EXPECT_EQ(rows.Text(rows.ViewRow(0), rows.FieldIndex("SITE")), "Магазин Изток");

    // Past due and unpaid: not the one due today, paid on its due day, annulled or local.
    data.Overdue(kToday, rows);
    // Oldest due day first: 1 December, 1 February, then yesterday.
    EXPECT_EQ(keys(rows), (Keys{"0:3", "1:1", "0:1"}));
    EXPECT_EQ(rows.Text(rows.ViewRow(1), rows.FieldIndex("DOC_NUMBER")), "ВР-1");
    EXPECT_DOUBLE_EQ(rows.Float(rows.ViewRow(1), rows.FieldIndex("AMOUNT")), 25.5);

    const auto ending = data.EndingPerMonth(kToday, 12);
    ASSERT_EQ(ending.size(), 12u);
    // The first month is counted from today, not from the 1st: permit 1 and the temporary permit
    // of 15 March count, while 7 and 10, ended on the 9th, do not. April then has permits 2 and 3,
    // June only 4.
    EXPECT_EQ(ending[0], (std::vector<int>{1, 1})) << "March from today on";
    EXPECT_EQ(ending[1], (std::vector<int>{2, 0}));
    EXPECT_EQ(ending[3], (std::vector<int>{1, 0}));
    const auto requested = data.RequestedPerMonth(kToday, 12); // April 2026 .. March 2027
    const auto paid = data.PaidPerMonth(kToday, 12);
    // Requests go by the day they were made: 10 + 3 in March, without the local 7. January is 20 +
    // 8 + 25.5 = 53.5, so an annulled request still counts as requested.
    EXPECT_DOUBLE_EQ(requested[11], 13);
    EXPECT_DOUBLE_EQ(requested[9], 53.5);
    EXPECT_DOUBLE_EQ(requested[7], 4.5);
    EXPECT_DOUBLE_EQ(paid[9], 20) << "paid on the due day, in January";
    // The local payment has no payment day of its own and is counted in the month it was made.
    EXPECT_DOUBLE_EQ(paid[11], 7) << "the local payment";
    EXPECT_DOUBLE_EQ(paid[10], 0);
}

TEST_P(Overview, WindowSumsLetterAndCharts) {
    TfrmOverview w(registers());
    w.show();
    EXPECT_EQ(w.Ending().RecordCount(), 3);
    // The third choice is the 90 day window; changing it must reload the list at once, from 3 rows
    // to 5.
    w.cbDays->setCurrentIndex(2);
    EXPECT_EQ(w.Ending().RecordCount(), 5);
    EXPECT_EQ(w.Ended().RecordCount(), 0) << "read when its page is first shown";
    w.pcOverview->setCurrentIndex(1);
    EXPECT_EQ(w.Ended().RecordCount(), 2);
    w.pcOverview->setCurrentIndex(2);
    // Sums per register and month of the due day, with totals.
    QTableWidget* sums = w.tblOverdueSums;
    ASSERT_EQ(sums->rowCount(), 3);
    ASSERT_EQ(sums->columnCount(), 4); // 12.2026, 02.2027, 03.2027, total
    EXPECT_EQ(sums->horizontalHeaderItem(0)->text(), QStringLiteral("12.2026"));
    // Permits owe 4.50 from December and 10.00 from March, 14.50 in all. With the 25.50 of the
    // temporary permit the last row comes to 40.00.
    EXPECT_EQ(sums->item(0, 3)->text(), QStringLiteral("14,50"));
    EXPECT_EQ(sums->item(1, 1)->text(), QStringLiteral("25,50"));
    EXPECT_EQ(sums->item(2, 3)->text(), QStringLiteral("40,00"));

    // The reminder letter's statement reads exactly the chosen requests.
    int letterRows = -1;
    // Requests use template kind 4. The id 7 is arbitrary and only has to arrive unchanged in the
    // batch request.
    RegisterHooks().templates = [](int kind) {
        EXPECT_EQ(kind, 4);
        return std::vector<TTemplateItem>{{7, QStringLiteral("Напомняне")}};
    };
    RegisterHooks().batchTarget = [](QWidget*) { return QStringLiteral("/tmp/letters.docx"); };
    // Takes the place of the letter writer: it runs the statement handed over and counts its rows,
    // so the test sees which records a letter would be filled from.
    RegisterHooks().fillBatch = [&letterRows](QWidget*, const TBatchRequest& request,
                                              const std::function<bool()>&) {
        EXPECT_EQ(request.templateId, 7);
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        request.lastSql.BindTo(q.Params());
        q.Execute(request.lastSql.text, true);
        TSimpleMemData rows("letter");
        rows.LoadFrom(q);
        letterRows = rows.RecordCount();
        return true;
    };
    w.grdOverdue->selectRow(0);
    // Rows 0 and 2 are chosen with row 1 left out, so a statement covering the whole list or the
    // span between them would give 3 instead of 2.
    w.grdOverdue->selectionModel()->select(w.grdOverdue->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(w.ReminderLetter());
    EXPECT_EQ(letterRows, 2);
    // Documents: one register per letter, filled with the register's own template kind.
    RegisterHooks().templates = [](int kind) {
        EXPECT_EQ(kind, PermitsDocuments().templateKind);
        return std::vector<TTemplateItem>{{7, QStringLiteral("Напомняне")}};
    };
    // The letter is made for the page in front, so the page has to change before the grid's
    // selection matters. The fillBatch hook from above stays in use.
    w.pcOverview->setCurrentIndex(0);
    w.grdEnding->selectAll();
    EXPECT_FALSE(w.ReminderLetter()) << "a permit and a temporary permit together";
    w.grdEnding->clearSelection();
    // Row 0 is permit 1, the earliest to end, so the template kind asked for must be that of the
    // permits.
    w.grdEnding->selectRow(0);
    EXPECT_TRUE(w.ReminderLetter());
    // The count was 2 from the letter before, so 1 shows that the hook ran again with the new
    // selection.
    EXPECT_EQ(letterRows, 1);

    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("ending.png"));
    // The chart's page is brought to the front before its picture is saved. The size check only
    // tells a real picture from an empty file; the folder and the file go when the test ends.
    w.pcOverview->setCurrentIndex(3);
    EXPECT_TRUE(w.SaveChart(w.chEnding, png));
    EXPECT_GT(QFileInfo(png).size(), 1000);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Overview);

} // namespace
} // namespace vendaria
