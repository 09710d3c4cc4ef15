// Responsiveness of the grid and the combo box on large result sets (offscreen):
//   a column filter and a second one over 100,000 rows,
//   a find over 100,000 rows that matches only the last row, and one that finds nothing,
//   the cells a grid reads while scrolling from top to bottom,
//   filtering a drop-down list of 10,000 items.
// Prints FIGURE lines; a missed target is marked, never hidden.

#include "controls/ComboBoxNew.h"
#include "controls/ComboDropDown.h"
#include "controls/DBHintGrid.h"
#include "controls/ListBoxFilterEngine.h"
#include "controls/MemDataModel.h"
#include "data/SimpleMemData.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace vendaria;
using Clock = std::chrono::steady_clock;

namespace {

// Also fixes which row is the last one, and so which row gets the unique name in fill.
constexpr int kRows = 100000;
const char* const kTowns[] = {"София", "Пловдив",      "Варна",  "Бургас",
                              "Русе",  "Стара Загора", "Плевен", "Сливен"};
const char* const kNames[] = {"Петров", "Иванова", "Георгиев", "Димитрова", "Николов", "Стоянова", "Христов"};

// Gives the shortest of the repeated runs in milliseconds, which leaves out runs slowed by other
// activity on the machine. reset runs before each start of the clock, so every run begins from the
// same state and the cost of restoring it is not counted.
double millis(const std::function<void()>& work, const std::function<void()>& reset, int repeats = 3) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        reset();
        auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// The limit itself still passes: 1000 ms against a limit of 1000 is met. The result only marks the
// line and goes into the exit code; later figures are still measured.
bool figure(const std::string& name, double value, const char* unit, double limit) {
    bool met = value <= limit;
    std::printf("FIGURE %s %.3f %s <=%g%s\n", name.c_str(), value, unit, limit, met ? "" : "  MISSED");
    return met;
}

// main addresses the columns by number, so their order matters: 1 is NAME and 2 is TOWN.
void fill(TSimpleMemData& m) {
    m.AddField("ID", DataType::Integer);
    m.AddField("NAME", DataType::String, 60);
    m.AddField("TOWN", DataType::String, 40);
    m.AddField("EGN", DataType::String, 10);
    m.AddField("ISSUED", DataType::Date);
    m.AddField("AMOUNT", DataType::Float);
    for (int i = 0; i < kRows; ++i) {
        int r = m.AppendRow();
        m.SetValue(r, 0, Value(i + 1));
        // Names repeat every 7 rows and towns every 8, so all 56 pairs occur. Three of the seven
        // names contain "ова", which is 42,857 of the 100,000 rows.
        std::string name = std::string(kNames[i % 7]) + " " + std::to_string(i) + " ЕООД";
        // Only the last row contains "Ямбол", so a find that starts at the first row has to pass
        // all the others.
        if (i == kRows - 1)
            name = "Последна фирма Ямбол";
        m.SetValue(r, 1, Value(name));
        m.SetValue(r, 2, Value(kTowns[i % 8]));
        // The sum needs the LL suffix, as it does not fit in 32 bits. It runs from 7501011232 to
        // 7501111231, so the text stays at the field's ten characters.
        m.SetValue(r, 3, Value(std::to_string(7501011232LL + i)));
        // Days stop at 28 so that the date is valid in every month: row 59 gives 4 December 2025.
        m.SetValue(r, 4, Value(Date::fromYmd(2020 + i % 6, 1 + i % 12, 1 + i % 28)));
        m.SetValue(r, 5, Value(i * 1.25));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = true;

    TSimpleMemData data;
    fill(data);
    // Declared after data, so the grid is destroyed first and never outlives the rows it shows.
    TDBHintGrid grid;
    grid.resize(800, 600);
    grid.SetDataSet(&data);
    grid.show();
    QApplication::processEvents();

    const double filter = millis([&] { grid.SetColumnFilter(1, QStringLiteral("ова"), false); },
                                 [&] { grid.ClearAllFilters(); });
    ok &= figure("grid_filter_100k_ms", filter, "ms", 1000);
    // The first filter is applied again in the reset, outside the measured time, so the figure
    // covers only adding the second filter to a list already narrowed.
    const double second = millis([&] { grid.SetColumnFilter(2, QStringLiteral("загора"), false); },
                                 [&] {
                                     grid.ClearAllFilters();
                                     grid.SetColumnFilter(1, QStringLiteral("ова"), false);
                                 });
    ok &= figure("grid_filter_second_column_100k_ms", second, "ms", 1000);
    // The name filter hides the last row, so it has to go before the find looks for that row.
    grid.ClearAllFilters();

    const double find = millis([&] { grid.FindInColumn(1, QStringLiteral("ямбол"), false, false); },
                               [&] { grid.SetCurrentRecord(0, 0); });
    ok &= figure("grid_find_last_row_100k_ms", find, "ms", 1000);
    // This town is not in kTowns, so the search cannot stop early.
    const double miss = millis([&] { grid.FindInColumn(2, QStringLiteral("Кърджали"), true, false); },
                               [&] { grid.SetCurrentRecord(0, 0); });
    ok &= figure("grid_find_nothing_100k_ms", miss, "ms", 1000);

    // Scrolling: how many cells are read on the way from the top to the bottom, in pages.
    grid.SetCurrentRecord(0, 0);
    QApplication::processEvents();
    // Counting starts after the pending events are handled, so their paints do not add to the
    // pages measured below.
    grid.Model()->ResetReads();
    QScrollBar* bar = grid.verticalScrollBar();
    int pages = 0;
    // Steps through about 50 positions: a maximum of 99,980 gives steps of 2,040 and ends at
    // 99,960. With a maximum below 49 the step is 0, and only the page limit ends the loop.
    for (int v = 0; v <= bar->maximum() && pages < 50; v += bar->maximum() / 49, ++pages) {
        bar->setValue(v);
        // repaint draws at once, while update could merge several positions into one paint and
        // lower the count.
        grid.viewport()->repaint();
    }
    // The extra row stands for one that is partly visible. The limit below is twice this number,
    // so each visible cell may be read two times per page.
    const int visibleCells = (grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 1) *
                             grid.Model()->columnCount();
    const double perPage = static_cast<double>(grid.Model()->Reads()) / std::max(1, pages);
    ok &= figure("grid_scroll_cells_read_per_page", perPage, "cells", 2.0 * visibleCells);

    // A drop-down list of 10,000 items filtered by one key.
    TComboBoxNew combo;
    for (int i = 0; i < 10000; ++i)
        combo.AddItem(i, QString::fromUtf8(kNames[i % 7]) + QStringLiteral(" %1").arg(i));
    combo.SetFilterType(1);
    combo.resize(300, 24);
    combo.show();
    combo.DropDown();
    TListBoxFilterEngine* engine = combo.DropDownWindow()->Engine();
    // Of the names only "Николов" contains "ни" when case is ignored, which is 1,428 of the 10,000
    // items. The reset shows the full list again before each run.
    const double list = millis([&] { combo.DropDownWindow()->SetTypedText(QStringLiteral("ни")); },
                               [&] { engine->ShowAll(); });
    ok &= figure("combo_filter_10k_items_ms", list, "ms", 100);
    combo.CloseUp(false);
    return ok ? 0 : 1;
}
