// The hint grid: column filters chained with the data set's filter, searching, the value
// picker, the find window, wheel and navigator movement, hints and reading only what shows.

#include "ControlsTestUtil.h"
#include "controls/BetterHintWindow.h"
#include "controls/BetterNavigator.h"
#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/GridFindWindow.h"
#include "controls/MemDataModel.h"
#include "controls/ScriptedPrompt.h"
#include "controls/ValuePicker.h"
#include "data/SimpleMemData.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

namespace {
// Column positions follow the order of the `AddField` calls in `SetUp`, so both constants must
// change if a field is inserted before them.
constexpr int kName = 1;
constexpr int kTown = 2;

// One row of test data. The ids run from 1 in row order, so the unfiltered record at position p
// has id p + 1.
struct Firm {
    int id;
    const char* name;
    const char* town;
};
// The expected id lists in the tests are worked out from these rows. "аб" occurs at the start,
// inside and in capitals, three firms share a town, and the last name has spaces around it for the
// trimming check.
const Firm kFirms[] = {
    {1, "Абакус ООД", "София"},   {2, "Лаборатория АБ", "Варна"}, {3, "Петров и син", "София"},
    {4, "Кабел ЕООД", "Пловдив"}, {5, "Иванов ЕТ", "Варна"},      {6, "Табакова", "София"},
    {7, "  петров  ", "Бургас"},
};

// Data set, grid and scripted prompt shared by the tests. `data` is declared before `grid` so that
// the grid is destroyed first and can still take its filter off a living data set. `scope` follows
// `prompt` because it refers to it.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.AddField("ID", DataType::Integer);
        data.AddField("NAME", DataType::String);
        data.AddField("TOWN", DataType::String);
        data.AddField("ISSUED", DataType::Date);
        for (const Firm& f : kFirms) {
            int r = data.AppendRow();
            data.SetValue(r, 0, Value(f.id));
            data.SetValue(r, 1, Value(f.name));
            data.SetValue(r, 2, Value(f.town));
            data.SetValue(r, 3, Value(Date::fromYmd(2026, 1, f.id)));
        }
        grid.resize(500, 300);
        // The grid gets the data set once it is full, so it starts with all seven rows.
        grid.SetDataSet(&data);
        grid.show();
        grid.setFocus();
    }
    // Lists the ids in the order the view shows them. Positions in the filtered view are not row
    // numbers, so each one goes through `ViewRow` first; with only rows 0 and 5 visible, position
    // 1 gives row 5 and id 6.
    std::vector<int> ids() {
        std::vector<int> out;
        for (int p = 0; p < data.RecordCount(); ++p)
            out.push_back(static_cast<int>(data.Int(data.ViewRow(p), 0)));
        return out;
    }
    // The grid's current record is a view position too and needs the same mapping.
    int currentId() { return static_cast<int>(data.Int(data.ViewRow(grid.CurrentRecord()), 0)); }

    TSimpleMemData data;
    TDBHintGrid grid;
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};
} // namespace

TEST_F(GridTest, ColumnFiltersChainWithTheProgramFilter) {
    data.SetFilter([](const TSimpleMemData& d, int row) { return d.Int(row, 0) != 4; }); // the program's own
    // The filter was set on the data set directly, so the model has to be told that its rows
    // changed.
    grid.Model()->ViewChanged();
    // Created after the program's filter is in place, so it counts only changes of column filters.
    QSignalSpy changed(&grid, &TDBHintGrid::FiltersChanged);
    // "ab" keeps the rows whose name contains AB in any letter case (Кабел is the program's).
    grid.SetColumnFilter(kName, QStringLiteral("аб"), false);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(grid.Model()->ColumnAt(kName).title, QStringLiteral("NAME [аб]"));
    EXPECT_EQ(grid.Model()->ColumnAt(kName).colour, QColor(0xD9, 0xFF, 0xFF));
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, kName), Qt::BackgroundRole).value<QColor>(),
              grid.FilterColor());
    // A second column narrows further.
    grid.SetColumnFilter(kTown, QStringLiteral("СОФ"), false);
    // Of 1, 2 and 6 only the second firm is in another town.
    EXPECT_EQ(ids(), (std::vector<int>{1, 6}));
    // Ctrl+F5 on the name column removes that filter only.
    grid.SetCurrentRecord(0, kName);
    QTest::keyClick(&grid, Qt::Key_F5, Qt::ControlModifier);
    // Firm 3 returns: its name lacks "аб", but its town passes the filter that is still set.
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(grid.Model()->ColumnAt(kName).title, QStringLiteral("NAME"));
    EXPECT_FALSE(grid.Model()->ColumnAt(kName).colour.isValid());
    EXPECT_EQ(grid.Model()->ColumnAt(kTown).title, QStringLiteral("TOWN [СОФ]"));
    // An empty value removes a filter; with none left only the program's filter is in force.
    grid.SetColumnFilter(kTown, QString(), false);
    // The two kinds of filter are reported separately, and clearing the columns must leave the
    // program's own in force.
    EXPECT_FALSE(data.GridFiltered());
    EXPECT_TRUE(data.Filtered());
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    // Two filters set, one removed by key and one by an empty value.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(GridTest, F4AsksForTheFocusedColumnsFilter) {
    grid.SetCurrentRecord(0, kTown);
    // The answer is queued before the key press because the question is asked and answered while
    // the key is being handled.
    prompt.AnswerInput(true, QStringLiteral("варна"));
    QTest::keyClick(&grid, Qt::Key_F4);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::InputQuery);
    EXPECT_EQ(prompt.Last().caption, QStringLiteral("Филтриране на TOWN"));
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Стойност:"));
    // The lower case answer matches "Варна", as column filters ignore case.
    EXPECT_EQ(ids(), (std::vector<int>{2, 5}));
    // Cancelling changes nothing; the title in the question stays the plain one.
    prompt.AnswerInput(false);
    QTest::keyClick(&grid, Qt::Key_F4);
    // The column's title now carries the filter text in brackets, which would show up here if the
    // question used it.
    EXPECT_EQ(prompt.Last().caption, QStringLiteral("Филтриране на TOWN"));
    EXPECT_EQ(ids(), (std::vector<int>{2, 5}));
    // Clearing the text removes the filter.
    prompt.AnswerInput(true, QString());
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_EQ(data.RecordCount(), 7);
    EXPECT_EQ(prompt.Unanswered(), 0);
}

TEST_F(GridTest, ReloadingTheDataSetRemovesEveryFilter) {
    grid.SetColumnFilter(kName, QStringLiteral("ов"), false);
    grid.SetColumnFilter(kTown, QStringLiteral("София"), false);
    // "ов" alone keeps 3, 5, 6 and 7; of these only 3 and 6 are in София.
    EXPECT_EQ(data.RecordCount(), 2);
    // A reload drops the filters in the grid and in the data set together, so the titles and the
    // visible rows cannot disagree.
    grid.Model()->Reload();
    EXPECT_TRUE(grid.ColumnFilters().empty());
    EXPECT_FALSE(data.GridFiltered());
    EXPECT_EQ(data.RecordCount(), 7);
    EXPECT_EQ(grid.Model()->ColumnAt(kTown).title, QStringLiteral("TOWN"));
    // A grid that goes away takes its filter off the data set.
    {
        TDBHintGrid other;
        other.SetDataSet(&data);
        other.SetColumnFilter(kTown, QStringLiteral("Варна"), false);
        EXPECT_EQ(data.RecordCount(), 2);
    }
    EXPECT_EQ(data.RecordCount(), 7);
}

TEST_F(GridTest, FindStepsThroughMatchesAndWraps) {
    grid.SetCurrentRecord(0, 0);
    // Contains, any case: Петров и син (3), Иванов ЕТ (5), Табакова (6), "  петров  " (7).
    std::vector<int> found;
    // Four records match, so the fifth search has to wrap past the end and return to the first.
    // Repeating the same text moves on from the current match.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(grid.FindInColumn(kName, QStringLiteral("ОВ"), false, false));
        found.push_back(currentId());
        EXPECT_EQ(grid.FocusedColumn(), kName);
    }
    EXPECT_EQ(found, (std::vector<int>{3, 5, 6, 7, 3}));
    // A new text starts at the current record itself.
    EXPECT_TRUE(grid.FindInColumn(kName, QStringLiteral("петров"), false, false));
    EXPECT_EQ(currentId(), 3);
    // Starting: only names that begin with the text; exact: trimmed, any case.
    struct Case {
        QString text;
        bool exact, starting;
        int id; // 0: not found
    } cases[] = {
        {QStringLiteral("таб"), false, true, 6},
        {QStringLiteral("ООД"), false, true, 0},
        {QStringLiteral("ПЕТРОВ"), true, false, 7},
        {QStringLiteral("Петров и"), true, false, 0},
    };
    for (const auto& k : cases) {
        // Going back to the first record makes the cases independent and gives the failed ones a
        // known position to keep.
        grid.SetCurrentRecord(0, 0);
        EXPECT_EQ(grid.FindInColumn(kName, k.text, k.exact, k.starting), k.id != 0) << k.text.toStdString();
        if (k.id) {
            EXPECT_EQ(currentId(), k.id) << k.text.toStdString();
        } else {
            EXPECT_EQ(grid.CurrentRecord(), 0); // nothing found: the record stays
        }
    }
}

// Drives the window by keys and waits for its signal, because the search runs in timer steps after
// the key press has returned.
TEST_F(GridTest, FindWindowSearchesOnATimer) {
    grid.SetCurrentRecord(0, kTown);
    QTest::keyClick(&grid, Qt::Key_F3);
    TGridFindWindow* w = grid.FindWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->FullForm());
    w->SetFullForm(true);
    // The window opens on the column that had the focus in the grid.
    EXPECT_EQ(w->ChosenColumn(), kTown);
    w->ExactBox()->setChecked(true);
    // An exact match leaves no room for a match by beginning, so that choice is blocked while the
    // box is checked.
    EXPECT_FALSE(w->StartingButton()->isEnabled());
    w->ExactBox()->setChecked(false);
    // The spaces around the text must be dropped before the search, since no town contains them.
    w->TextEdit()->setText(QStringLiteral("  варна "));
    // The spy is attached before the search starts, so the signal cannot be missed.
    QSignalSpy finished(w, &TGridFindWindow::SearchFinished);
    sendKey(w, Qt::Key_Return);
    EXPECT_TRUE(w->Searching()); // nothing is searched inside the key press
    EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("Търсене")));
    ASSERT_TRUE(finished.wait(2000));
    // The signal's first argument tells whether a record was found. Taking the entry off leaves
    // the spy empty for the next search.
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    EXPECT_EQ(currentId(), 2);
    w->TextEdit()->setText(QStringLiteral("Ямбол"));
    sendKey(w, Qt::Key_Return);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(w->StatusText(), QStringLiteral("неуспех ..."));
    // A failed search leaves the grid on the record found before.
    EXPECT_EQ(currentId(), 2);
    // Ctrl+Enter switches the form; Escape closes the window when nothing runs.
    sendKey(w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w->FullForm());
    sendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GridTest, EscapeStopsALongSearchFirst) {
    TSimpleMemData big;
    big.AddField("N", DataType::Integer);
    for (int i = 0; i < 5 * TGridFindWindow::kRecordsPerStep; ++i)
        big.SetValue(big.AppendRow(), 0, Value(i));
    grid.SetDataSet(&big);
    grid.OpenFindWindow();
    TGridFindWindow* w = grid.FindWindow();
    w->TextEdit()->setText(QStringLiteral("не"));
    sendKey(w, Qt::Key_Return);
    // The steps run on a zero timer, so any wait here could let the whole search finish
    // on a fast machine; the key press comes straight after the start instead.
    ASSERT_TRUE(w->Searching());
    sendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w->Searching());
    EXPECT_TRUE(w->isVisible());
    sendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    grid.SetDataSet(&data);
}

TEST_F(GridTest, ValuePickerOffersTheColumnsValues) {
    // Leaves firms 3, 5, 6 and 7, whose towns are София, Варна, София and Бургас: three different
    // values.
    grid.SetColumnFilter(kName, QStringLiteral("ов"), false);
    grid.SetCurrentRecord(1, kTown);
    const int before = grid.CurrentRecord();
    EXPECT_EQ(TValuePicker::DistinctValues(grid, kTown),
              (QStringList{QStringLiteral("Бургас"), QStringLiteral("Варна"), QStringLiteral("София")}));
    // Collecting the values reads every visible record, but the user's position must not move.
    EXPECT_EQ(grid.CurrentRecord(), before);
    TValuePicker picker(&grid, kTown);
    EXPECT_EQ(picker.Combo()->Count(), 3);
    picker.ClearAllButton()->click(); // all filters off, values reloaded
    // Without the name filter Пловдив is offered as well.
    EXPECT_EQ(picker.Combo()->Count(), 4);
    // The index counts from 0 in the sorted list Бургас, Варна, Пловдив, София.
    picker.Combo()->SetIdx(2); // Пловдив
    // The dialog is never run modally; the click alone applies the filter and sets the result.
    picker.AcceptButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(ids(), (std::vector<int>{4}));
    EXPECT_EQ(grid.Model()->ColumnAt(kTown).title, QStringLiteral("TOWN [Пловдив]"));
    TValuePicker again(&grid, kTown);
    // A picker opened on a column that is already filtered starts with the filter's value.
    EXPECT_EQ(again.Combo()->Text(), QStringLiteral("Пловдив"));
    again.ClearColumnButton()->click();
    EXPECT_EQ(data.RecordCount(), 7);
    // The filter had left one record. All four towns return, so clearing the column also reloads
    // the list.
    EXPECT_EQ(again.Combo()->Count(), 4);
}

TEST_F(GridTest, WheelAndNavigatorMoveTheRecord) {
    grid.SetCurrentRecord(2, 0);
    // Sends one wheel turn to the viewport, where a scroll area receives its wheel events. A delta
    // of 120 is one notch of a common mouse; a negative one moves to the next record.
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(10, 10), grid.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, dy),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(grid.CurrentRecord(), 3);
    EXPECT_EQ(data.RecNo(), 3); // the data set's cursor follows
    wheel(120);
    wheel(120);
    // One notch down and two up from record 2 give 3, 2 and 1.
    EXPECT_EQ(grid.CurrentRecord(), 1);
    TBetterNavigator nav;
    nav.SetGrid(&grid);
    nav.Click(TBetterNavigator::nbLast);
    EXPECT_EQ(grid.CurrentRecord(), 6);
    nav.Click(TBetterNavigator::nbNext);
    // At the last record the next button does nothing; it neither wraps nor goes past the end. The
    // prior button behaves the same at the first record below.
    EXPECT_EQ(grid.CurrentRecord(), 6);
    nav.Click(TBetterNavigator::nbFirst);
    nav.Click(TBetterNavigator::nbPrior);
    EXPECT_EQ(grid.CurrentRecord(), 0);
    // Clears the bit of one button in the mask. A disabled button must ignore `Click` from code
    // too, so the record stays at 0.
    nav.SetEnableButtons(TBetterNavigator::kAllButtons & ~(1u << TBetterNavigator::nbLast));
    nav.Click(TBetterNavigator::nbLast);
    EXPECT_EQ(grid.CurrentRecord(), 0);
}

TEST_F(GridTest, HintsForCellsThatDoNotFit) {
    // One column is made too narrow for its text and the other wide enough, so only the first
    // should give a hint.
    grid.setColumnWidth(kName, 40);
    grid.setColumnWidth(kTown, 300);
    ASSERT_TRUE(grid.ShowCellHint(0, kName));
    TBetterHintWindow* hint = grid.HintWindow();
    const QRect cell = grid.visualRect(grid.Model()->index(0, kName));
    EXPECT_EQ(hint->Text(), QStringLiteral("Абакус ООД"));
    // `QRect` counts its bottom as the last pixel row inside the cell, so adding 11 leaves ten
    // free rows between cell and hint.
    EXPECT_EQ(hint->geometry().top(), grid.viewport()->mapToGlobal(cell.bottomLeft()).y() + 11);
    EXPECT_EQ(hint->width(), hint->TextWidth(hint->Text()) + 15);
    EXPECT_FALSE(grid.ShowCellHint(0, kTown));
    // A long text wraps at 500 pixels and the hint grows downwards.
    int r = data.AppendRow();
    data.SetValue(r, 1,
                  Value(std::string(40, 'x') + " " + std::string(200, 'y') + " " + std::string(60, 'z')));
    grid.Model()->ViewChanged();
    ASSERT_TRUE(grid.ShowCellHint(7, kName));
    EXPECT_EQ(hint->width(), TDBHintGrid::kMaxHintWidth);
    EXPECT_GT(hint->height(), 2 * hint->fontMetrics().height());
    // A title that does not fit gets a hint too.
    grid.SetColumnFilter(kTown, QStringLiteral("София"), false);
    grid.setColumnWidth(kTown, 30);
    // Row -1 stands for the column's title.
    EXPECT_TRUE(grid.ShowCellHint(-1, kTown));
    EXPECT_EQ(hint->Text(), QStringLiteral("TOWN [София]"));
    grid.HideHint();
    EXPECT_FALSE(hint->isVisible());
}

// Guards the speed of large tables: the cost of scrolling must depend on the height of the grid
// and not on the number of records.
TEST(GridReading, ScrollingReadsOnlyVisibleRows) {
    TSimpleMemData big;
    big.AddField("ID", DataType::Integer);
    big.AddField("NAME", DataType::String);
    for (int i = 0; i < 100000; ++i) {
        int r = big.AppendRow();
        big.SetValue(r, 0, Value(i));
        big.SetValue(r, 1, Value("Фирма " + std::to_string(i)));
    }
    TDBHintGrid grid;
    grid.resize(400, 300);
    grid.SetDataSet(&big);
    grid.show();
    QApplication::processEvents();
    // The first painting has been done by now, so the counter covers only the two jumps that
    // follow.
    grid.Model()->ResetReads();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    // `repaint` draws at once. Without it the middle position could be skipped and only the bottom
    // one painted.
    grid.viewport()->repaint();
    grid.scrollToBottom();
    grid.viewport()->repaint();
    QApplication::processEvents();
    // The two extra rows allow for rows partly visible at the top and bottom.
    const int visibleRows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 2;
    // Without this a counter that had stopped working would pass the upper bound.
    EXPECT_GT(grid.Model()->Reads(), 0u);
    // For 10 visible rows the bound is 120 reads, against 200000 cells in the data set.
    EXPECT_LE(grid.Model()->Reads(), static_cast<quint64>(visibleRows * 2 * 2 * 3));
}

// A moment without a time of day shows as a plain date, while any other keeps its time. The second
// check compares only the beginning, so what follows the minutes is left open.
TEST(MemDataModelText, MomentsAtMidnightReadAsDays) {
    TSimpleMemData data;
    data.AddField("WHEN", DataType::DateTime);
    const int midnight = data.AppendRow(), evening = data.AppendRow();
    data.SetValue(midnight, 0, Value(DateTime::fromParts(2024, 3, 1)));
    data.SetValue(evening, 0, Value(DateTime::fromParts(2024, 3, 1, 18, 30)));
    EXPECT_EQ(TMemDataModel::DisplayText(data, midnight, 0), QStringLiteral("01.03.2024"));
    EXPECT_TRUE(TMemDataModel::DisplayText(data, evening, 0).startsWith(QStringLiteral("01.03.2024 18:30")));
}
