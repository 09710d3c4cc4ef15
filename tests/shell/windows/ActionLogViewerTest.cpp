// The action-log viewer on each server: finding logged actions by master record, by action,
// by the code range it was opened with and by the date filter, the additional information
// and workstation of the current row, and the export button's message.

#include "controls/ComboBoxDB.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/windows/TfrmActionLogViewer.h"
#include "shell/windows/Windows.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Fills the action log with known entries, opens the viewer with different limits and compares the
// rows it finds. The master record and the code range are fixed when a window is constructed,
// while the action and date filters are set on its controls; Run then searches, and the result,
// grid and side fields are read. The fixture empties the log first, so that exact row counts can
// be expected, and replaces message boxes with a scripted prompt whose calls the tests inspect.
constexpr int kWorkstation = 31;

class ActionLogViewer : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User = {7, "petrov", "Петър Петров", "", ""};
        // The log keeps this user and workstation for later LogActionText calls. The entry written
        // through it can then be traced to the workstation row stored below.
        LogInit(SharedManager(), 7, kWorkstation, "L", "petrov");
        exec("delete from ACTIONLOG");
        exec("delete from COMPDESCR");
        TSimpleTable& t = SharedManager()->NewTable("COMPDESCR");
        t.TableParam("CD_ID").SetAsInteger(kWorkstation);
        t.TableParam("CD_STR").SetAsString("ГИШЕ-3 / 10.0.0.3");
        t.Post();
        t.Release();
    }
    void TearDown() override {
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, false);
        q.Release();
    }
    // An entry on a given day and time, as the log writes it apart from the date.
    void logAt(std::int64_t master, int code, const QDate& day, int hour = 0,
               const std::string& comment = {}) {
        // The row is posted straight to the table because the tests need entries on past days.
        // Second id, group, user and workstation are fixed; what varies is the master record,
        // code, comment and time.
        TSimpleTable& t = SharedManager()->NewTable("ACTIONLOG");
        t.TableParam("AL_MASTERID").SetAsInteger(master);
        t.TableParam("AL_SECONDID").SetAsInteger(0);
        t.TableParam("AL_GROUPID").SetAsInteger(1);
        t.TableParam("AL_COMPDESCR").SetAsInteger(kWorkstation);
        t.TableParam("AL_USERID").SetValue(Value::integer(7, DataType::SmallInt));
        t.TableParam("AL_USERNAME").SetAsString("petrov");
        t.TableParam("AL_ACTIONTYPE").SetValue(Value::integer(code, DataType::SmallInt));
        t.TableParam("AL_COMMENT").SetAsString(comment);
        t.TableParam("AL_DATE").SetAsDateTime(DateTime::fromParts(day.year(), day.month(), day.day(), hour));
        t.TableParam("AL_APP").SetAsString("L");
        t.Post();
        t.Release();
    }
    // Reads through ViewRow, so the values come in the order of the view and can be used to check
    // sorting. An unknown field name throws instead of giving an empty list.
    static std::vector<std::int64_t> column(const TSimpleMemData& data, const char* field) {
        std::vector<std::int64_t> values;
        const int f = data.FieldIndexOrThrow(field);
        for (int p = 0; p < data.RecordCount(); ++p)
            values.push_back(data.Int(data.ViewRow(p), f));
        return values;
    }
    static void chooseAction(TfrmActionLogViewer& w, int code) {
        // Code 0 picks the first entry, which sets no action limit. Other codes are looked up by
        // the data attached to the entries, not by their position.
        w.ActionFilter()->setCurrentIndex(code == 0 ? 0 : w.ActionFilter()->findData(code));
    }

    // The prompt must be declared before the scope that uses it: members are destroyed in reverse
    // order, so the scope ends while the prompt still exists.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

using Ids = std::vector<std::int64_t>;

} // namespace

TEST_P(ActionLogViewer, FindsByMasterActionAndCodeRange) {
    const QDate today = QDate::currentDate();
    logAt(10, 1301, today);
    logAt(10, 1302, today);
    logAt(11, 1301, today);
    logAt(10, 1101, today);
    // This fifth entry goes through the program's own logging call and is the one with additional
    // information. Its code 1401 keeps it outside the 1301 to 1307 range, and the last part of the
    // test finds it alone.
    ASSERT_TRUE(LogActionText(10, 5, 0, "Стара стойност: 12/2024", "коментар", 1401)) << LastLogError();

    // A zero in highest, lowest, master or action means no limit. The constructor takes the
    // highest code before the lowest, and the fields follow that order.
    struct Case {
        const char* what;
        int highest, lowest;
        std::int64_t master;
        int action;
        std::size_t rows;
    };
    // Record 10 has codes 1301, 1302, 1101 and 1401, hence four rows; the range 1301 to 1307
    // leaves two of them, and choosing 1302 leaves one. Action 1101 lies below that range, so the
    // two conditions together leave none.
    const Case cases[] = {
        {"everything", 0, 0, 0, 0, 5},
        {"one master record", 0, 0, 10, 0, 4},
        {"permits of one record", 1307, 1301, 10, 0, 2},
        {"one action of every record", 0, 0, 0, 1301, 2},
        {"one action within the range", 1307, 1301, 10, 1302, 1},
        {"an action outside the range", 1307, 1301, 10, 1101, 0},
        {"only a lowest code", 0, 1400, 0, 0, 1},
        {"only a highest code", 1200, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        TfrmActionLogViewer w(nullptr, c.highest, c.lowest, c.master);
        chooseAction(w, c.action);
        w.Run();
        EXPECT_EQ(static_cast<std::size_t>(w.Result().RecordCount()), c.rows) << c.what;
    }
    // No message appeared in any of the eight searches, not even in the one that found nothing.
    EXPECT_EQ(prompt.Calls().size(), 0u);

    // The grid's columns, and the memo and workstation of the current row.
    TfrmActionLogViewer w(nullptr, 1408, 1401, 10);
    w.Run();
    // The checks below read row 0, so the test stops here if the search did not give exactly one
    // entry.
    ASSERT_EQ(w.Result().RecordCount(), 1);
    const TMemDataModel* model = w.Grid()->Model();
    QStringList titles;
    for (int col = 0; col < model->columnCount(); ++col)
        titles << model->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Потребител", "Действие", "Дата и час", "Коментар", "Основен обект",
                                   "Вторичен обект", "Групов идентификатор"}));
    EXPECT_EQ(model->DisplayText(0, 1), QStringLiteral("Добавяне на вр. разрешение"));
    EXPECT_EQ(model->DisplayText(0, 3), QStringLiteral("коментар"));
    // No row is selected by the test, so the memo and the workstation field must already follow
    // the first row after Run. The workstation text comes from COMPDESCR through the number stored
    // in the entry.
    EXPECT_EQ(w.InfoMemo()->toPlainText(), QStringLiteral("Стара стойност: 12/2024"));
    EXPECT_EQ(w.WorkstationEdit()->text(), QStringLiteral("ГИШЕ-3 / 10.0.0.3"));
}

TEST_P(ActionLogViewer, DateFilterLimitsTheDaysAndRowsComeSortedByDate) {
    const QDate today = QDate::currentDate();
    // The entries are deliberately not stored in date order: by age they run 2, 3, 4, 5, 1. A
    // result left in the order of insertion would fail the first comparison.
    logAt(1, 1301, today, 15);
    logAt(2, 1301, today.addDays(-400));
    logAt(3, 1301, today.addDays(-40), 23);
    logAt(4, 1301, today.addDays(-38));
    logAt(5, 1301, today.addDays(-36));

    TfrmActionLogViewer w(nullptr, 0, 0, 0);
    w.Run();
    EXPECT_EQ(column(w.Result(), "AL_MASTERID"), (Ids{2, 3, 4, 5, 1}));

    // Choosing "От днес" fills the pickers; a time of day on the last day still counts.
    w.DateFilterCombo()->setCurrentIndex(static_cast<int>(DateFilter::Today));
    EXPECT_EQ(w.FromPicker()->Date(), today);
    EXPECT_EQ(w.ToPicker()->Date(), today);
    w.Run();
    EXPECT_EQ(column(w.Result(), "AL_MASTERID"), (Ids{1}));

    // "От дата" keeps the pickers as the user set them; both ends are included.
    w.DateFilterCombo()->setCurrentIndex(static_cast<int>(DateFilter::FromDate));
    w.FromPicker()->SetDate(today.addDays(-40));
    w.ToPicker()->SetDate(today.addDays(-38));
    w.Run();
    // Entry 3 is at 23:00 on the first day and entry 4 at midnight on the last, so both ends are
    // tested; entry 5, two days later, falls out.
    EXPECT_EQ(column(w.Result(), "AL_MASTERID"), (Ids{3, 4}));

    // "Всички" ignores the pickers.
    w.DateFilterCombo()->setCurrentIndex(static_cast<int>(DateFilter::All));
    EXPECT_EQ(w.FromPicker()->Date(), today.addDays(-40));
    w.Run();
    EXPECT_EQ(w.Result().RecordCount(), 5);

    // A filter with a range, combined with a master record.
    TfrmActionLogViewer one(nullptr, 0, 0, 3);
    one.DateFilterCombo()->setCurrentIndex(static_cast<int>(DateFilter::ThisYear));
    one.Run();
    // Entry 3 is 40 days old. Through 9 February it belongs to the previous year, since 40 days
    // before that date is 31 December, and the filter must then find nothing.
    const bool sameYear = today.addDays(-40).year() == today.year();
    EXPECT_EQ(one.Result().RecordCount(), sameYear ? 1 : 0);
}

TEST_P(ActionLogViewer, ExportButtonOpensTheColumnChoice) {
    SetGridExporter(
        [](QTableView& grid, QWidget* parent) { ExportDBGrid(grid, parent); }); // as the program wires it
    TfrmActionLogViewer w(nullptr, 0, 0, 0);
    QString shown;
    // The click below does not return until the modal dialog closes, so the closing has to be
    // queued beforehand. The timer fires inside the dialog's event loop, notes the title and
    // closes it. If no dialog opens, the title stays empty and the comparison fails.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->windowTitle();
            modal->close();
        }
    });
    w.ExportButton()->click();
    EXPECT_EQ(shown, QStringLiteral("Избор на колони за запис"));
    EXPECT_TRUE(prompt.Calls().empty());
}

VENDARIA_INSTANTIATE_SERVER_TESTS(ActionLogViewer);
