/*
 * Shows the overview dialog: three lists and a page of charts, each read from the database when
 * first shown and again after a refresh. Switching tabs or refreshing goes through loadPage, which
 * consults the m_stale flags, asks m_data to fill a data set the dialog owns and attaches it to
 * the page's grid. Opening a document and writing letters go back from a grid row through its SRC
 * index to m_registers, so registers and sources must keep the same order. Letters, templates and
 * export are reached through hooks that may be unset.
 */
#include "documents/overview/TfrmOverview.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "data/SimpleMemData.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "shell/windows/Windows.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <map>
#include <set>

namespace vendaria {

namespace {

// One source for all dialogs. Being a function's static, it is created on first use, so setting it
// does not depend on the order of static initialization.
std::function<Date()>& todaySource() {
    static std::function<Date()> source;
    return source;
}

// Keeps the order and number of the registers, as SRC indexes both lists. The caption keeps its
// first letter and lowers the rest: "РАЗРЕШИТЕЛНИ" becomes "Разрешителни".
std::vector<TOverviewSource> sourcesOf(const std::vector<TOverviewRegister>& registers) {
    std::vector<TOverviewSource> sources;
    for (const TOverviewRegister& r : registers)
        sources.push_back({ToUtf8(r.description.caption.left(1) + r.description.caption.mid(1).toLower()),
                           r.description.kind, r.ends});
    return sources;
}

TDBHintGrid* newGrid(const char* name) {
    auto* grid = new TDBHintGrid;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be picked with Ctrl or Shift, which ReminderLetter uses to write one batch
    // for many documents.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return grid;
}

struct Column {
    const char* field;
    const char* title;
};

void showColumns(TDBHintGrid* grid, TSimpleMemData* data, std::initializer_list<Column> columns) {
    grid->SetDataSet(data);
    TMemDataModel* model = grid->Model();
    if (model == nullptr)
        return;
    // Columns of the previous fill are dropped first, otherwise each refresh would add them again.
    // A field the data lacks is left out rather than shown empty.
    model->ClearColumns();
    for (const Column& c : columns)
        if (data->FieldIndex(c.field) >= 0)
            model->AddColumn(c.field, QString::fromUtf8(c.title));
}

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a list or combo box could
    // trigger one of them.
    b->setAutoDefault(false);
    return b;
}

QString monthTitle(const TOverviewData::Month& m) {
    // The month is padded to two digits: March 2024 reads "03.2024".
    return QStringLiteral("%1.%2").arg(m.month, 2, 10, QLatin1Char('0')).arg(m.year);
}

} // namespace

void TfrmOverview::SetToday(std::function<Date()> today) {
    todaySource() = std::move(today);
}

// m_data is built from the member m_registers, because the parameter has already been moved from;
// m_registers must therefore be declared before m_data in the class.
TfrmOverview::TfrmOverview(std::vector<TOverviewRegister> registers, QWidget* parent)
    : QDialog(parent), m_registers(std::move(registers)), m_data(sourcesOf(m_registers)),
      m_ending(std::make_unique<TSimpleMemData>("Ending")),
      m_ended(std::make_unique<TSimpleMemData>("Ended")),
      m_overdue(std::make_unique<TSimpleMemData>("Overdue")) {
    setObjectName(QStringLiteral("frmOverview"));
    setWindowTitle(QStringLiteral("Преглед"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    pcOverview = new QTabWidget;
    pcOverview->setObjectName(QStringLiteral("pcOverview"));

    auto* endingPage = new QWidget;
    auto* endingLayout = new QVBoxLayout(endingPage);
    auto* daysRow = new QHBoxLayout;
    cbDays = new QComboBox;
    cbDays->setObjectName(QStringLiteral("cbDays"));
    // The day count is stored as item data, where fillEnding reads it. The first item, 30, becomes
    // current before the signal is connected, so filling the box starts no query.
    for (int days : {30, 60, 90})
        cbDays->addItem(QStringLiteral("следващите %1 дни").arg(days), days);
    daysRow->addWidget(new QLabel(QStringLiteral("Изтичат през")));
    daysRow->addWidget(cbDays);
    daysRow->addStretch();
    grdEnding = newGrid("grdEnding");
    endingLayout->addLayout(daysRow);
    endingLayout->addWidget(grdEnding, 1);
    // The order in which tabs are added fixes the page numbers 0 to 3 that loadPage, shownGrid and
    // the tab handler rely on.
    pcOverview->addTab(endingPage, QStringLiteral("Изтичащи документи"));

    grdEnded = newGrid("grdEnded");
    pcOverview->addTab(grdEnded, QStringLiteral("Изтекли през последните 30 дни без нов документ"));

    auto* overduePage = new QWidget;
    auto* overdueLayout = new QVBoxLayout(overduePage);
    grdOverdue = newGrid("grdOverdue");
    tblOverdueSums = new QTableWidget;
    tblOverdueSums->setObjectName(QStringLiteral("tblOverdueSums"));
    tblOverdueSums->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblOverdueSums->setMaximumHeight(170);
    overdueLayout->addWidget(grdOverdue, 1);
    overdueLayout->addWidget(new QLabel(QStringLiteral("Просрочени суми по регистри и месеци на падежа")));
    overdueLayout->addWidget(tblOverdueSums);
    pcOverview->addTab(overduePage, QStringLiteral("Просрочени неплатени заявки"));

    auto* chartsPage = new QWidget;
    auto* chartsLayout = new QVBoxLayout(chartsPage);
    chEnding = new QChartView;
    chEnding->setObjectName(QStringLiteral("chEnding"));
    chEnding->setRenderHint(QPainter::Antialiasing);
    chFees = new QChartView;
    chFees->setObjectName(QStringLiteral("chFees"));
    chFees->setRenderHint(QPainter::Antialiasing);
    auto* saveEnding = button(QStringLiteral("Запис като PNG"), "btnSaveEndingChart");
    auto* saveFees = button(QStringLiteral("Запис като PNG"), "btnSaveFeesChart");
    auto* charts = new QHBoxLayout;
    for (auto [view, save] : {std::pair{chEnding, saveEnding}, std::pair{chFees, saveFees}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(view, 1);
        column->addWidget(save, 0, Qt::AlignRight);
        charts->addLayout(column, 1);
        // view is captured by an initializer because a structured binding could not be captured
        // directly before C++20.
        connect(save, &QPushButton::clicked, this, [this, view = view] { saveChartAs(view); });
    }
    chartsLayout->addLayout(charts, 1);
    pcOverview->addTab(chartsPage, QStringLiteral("Графики"));

    btnOpen = button(QStringLiteral("Отвори"), "btnOpen");
    btnExport = button(QStringLiteral("Експорт"), "btnExport");
    btnLetter = button(QStringLiteral("Писмо"), "btnLetter");
    btnLetter->setToolTip(QStringLiteral("Напомнително писмо по шаблон за избраните редове"));
    btnRefresh = button(QStringLiteral("Обнови"), "btnRefresh");
    btnClose = button(QStringLiteral("Затвори"), "btnClose");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnOpen, btnExport, btnLetter, btnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcOverview, 1);
    layout->addLayout(buttons);
    resize(1100, 700);

    // No exception may leave a handler: each action reports its own failure.
    auto guarded = [this](auto action) {
        return [this, action] {
            try {
                action();
            } catch (const std::exception& e) {
                Prompt().Error(ToQString(e.what()));
            }
        };
    };
    connect(cbDays, &QComboBox::currentIndexChanged, this, guarded([this] { fillEnding(); }));
    connect(btnOpen, &QPushButton::clicked, this, guarded([this] { OpenCurrent(); }));
    connect(btnExport, &QPushButton::clicked, this, guarded([this] { exportShown(); }));
    connect(btnLetter, &QPushButton::clicked, this, guarded([this] { ReminderLetter(); }));
    connect(btnRefresh, &QPushButton::clicked, this, guarded([this] { Refresh(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    for (TDBHintGrid* grid : {grdEnding, grdEnded, grdOverdue})
        connect(grid, &QAbstractItemView::doubleClicked, this, guarded([this] { OpenCurrent(); }));
    // Connected after the tabs exist, so adding them does not load anything. The wait cursor lives
    // inside the try block and is gone before the error prompt opens.
    connect(pcOverview, &QTabWidget::currentChanged, this, [this](int page) {
        try {
            WaitCursor wait;
            loadPage(page);
        } catch (const std::exception& e) {
            Prompt().Error(ToQString(e.what()));
        }
        // Pages 0 to 2 are lists; the charts page has no row to open, export or write about. This
        // comes after the try block, so the buttons match the page even if its reading failed.
        const bool list = page < 3;
        btnOpen->setEnabled(list);
        btnExport->setEnabled(list);
        btnLetter->setEnabled(list && static_cast<bool>(RegisterHooks().fillBatch));
    });
    // No tab change has happened yet, so the letter button gets its first state here.
    btnLetter->setEnabled(static_cast<bool>(RegisterHooks().fillBatch));
    Refresh();
}

TfrmOverview::~TfrmOverview() {
    // The data sets are members and are destroyed before the base class deletes the child grids,
    // so the grids must let go of them first.
    for (TDBHintGrid* grid : {grdEnding, grdEnded, grdOverdue})
        grid->SetDataSet(nullptr);
}

Date TfrmOverview::today() const {
    // A date source set by SetToday wins over the system clock. Every query and chart takes its
    // day from here, so they all follow it.
    if (todaySource())
        return todaySource()();
    const QDate d = QDate::currentDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

void TfrmOverview::Refresh() {
    // The shown page is read now, the others when they are first shown.
    m_stale = {true, true, true, true};
    // The other pages keep their old rows until they are shown.
    loadPage(pcOverview->currentIndex());
}

void TfrmOverview::loadPage(int page) {
    // Rejects the -1 that a tab widget reports when it has no page, and a page that is already
    // current.
    if (page < 0 || page >= static_cast<int>(m_stale.size()) || !m_stale[static_cast<size_t>(page)])
        return;
    // The flag falls before the reading, so switching tabs does not repeat a query; Refresh raises
    // it again.
    m_stale[static_cast<size_t>(page)] = false;
    switch (page) {
    case 0:
        fillEnding();
        break;
    case 1:
        // The grid is detached while its data set is emptied and refilled, so it never paints from
        // fields that are being replaced. The other lists do the same.
        grdEnded->SetDataSet(nullptr);
        m_data.EndedNotRenewed(today(), 30, *m_ended);
        showColumns(grdEnded, m_ended.get(),
                    {{"REG_NAME", "Регистър"},
                     {"WHAT", "Документ"},
                     {"DOC_NUMBER", "Номер"},
                     {"DOC_END", "Изтекъл на"},
                     {"HOLDER", "Притежател"},
                     {"SITE", "Обект"}});
        break;
    case 2:
        grdOverdue->SetDataSet(nullptr);
        m_data.Overdue(today(), *m_overdue);
        showColumns(grdOverdue, m_overdue.get(),
                    {{"REG_NAME", "Регистър"},
                     {"DOC_NUMBER", "Документ №"},
                     {"P_NUM", "Заявка №"},
                     {"HOLDER", "Длъжник"},
                     {"FEE", "Такса"},
                     {"DUE", "Падеж"},
                     {"AMOUNT", "Сума"}});
        // Computed from the rows just loaded into m_overdue, without another query, so it must
        // follow the filling.
        fillOverdueSums();
        break;
    default:
        fillCharts();
        break;
    }
}

// Also runs directly when the number of days changes, bypassing the stale flags, since the shown
// page has to be read again with the new range.
void TfrmOverview::fillEnding() {
    grdEnding->SetDataSet(nullptr);
    m_data.Ending(today(), cbDays->currentData().toInt(), *m_ending);
    showColumns(grdEnding, m_ending.get(),
                {{"REG_NAME", "Регистър"},
                 {"WHAT", "Документ"},
                 {"DOC_NUMBER", "Номер"},
                 {"DOC_END", "Изтича на"},
                 {"HOLDER", "Притежател"},
                 {"SITE", "Обект"}});
}

void TfrmOverview::fillOverdueSums() {
    // Registers down, months of the due date across, totals last.
    std::map<std::pair<int, int>, double> sums; // (source, yyyymm)
    std::set<int> months;
    std::map<int, double> perSource;
    const TSimpleMemData& d = *m_overdue;
    const int src = d.FieldIndex("SRC"), due = d.FieldIndex("DUE"), amount = d.FieldIndex("AMOUNT");
    if (src >= 0 && due >= 0 && amount >= 0)
        for (int i = 0; i < d.RecordCount(); ++i) {
            const int row = d.ViewRow(i);
            int y = 0, m = 0, day = 0;
            d.GetValue(row, due).asDate().toYmd(y, m, day);
            // March 2024 becomes 202403, so the ordered set keeps the months in time order across
            // years. Only months with an overdue request get a column.
            const int key = y * 100 + m;
            const int source = static_cast<int>(d.Int(row, src));
            sums[{source, key}] += d.Float(row, amount);
            perSource[source] += d.Float(row, amount);
            months.insert(key);
        }
    const std::vector<int> columns(months.begin(), months.end());
    const QLocale bg(QLocale::Bulgarian);
    tblOverdueSums->clear();
    // One extra column and row hold the totals. With nothing overdue the table is a single cell
    // showing zero.
    tblOverdueSums->setColumnCount(static_cast<int>(columns.size()) + 1);
    tblOverdueSums->setRowCount(static_cast<int>(perSource.size()) + 1);
    QStringList headers;
    for (int key : columns)
        headers << QStringLiteral("%1.%2").arg(key % 100, 2, 10, QLatin1Char('0')).arg(key / 100);
    headers << QStringLiteral("Общо");
    tblOverdueSums->setHorizontalHeaderLabels(headers);
    QStringList rows;
    int r = 0;
    // The last entry collects the grand total. With 100 in January and 50 in March for one
    // register and 20 in March for another, the rows total 150 and 20, the columns 100 and 70, and
    // the corner 170.
    std::vector<double> columnTotals(columns.size() + 1, 0.0);
    auto cell = [&](int row, int column, double value) {
        auto* item = new QTableWidgetItem(bg.toString(value, 'f', 2));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item.
        tblOverdueSums->setItem(row, column, item);
    };
    for (const auto& [source, total] : perSource) {
        rows << ToQString(m_data.Sources().at(static_cast<size_t>(source)).caption);
        for (size_t c = 0; c < columns.size(); ++c) {
            // A register with nothing due in a month has no entry in sums and shows zero, so every
            // cell is filled.
            const auto at = sums.find({source, columns[c]});
            const double value = at == sums.end() ? 0.0 : at->second;
            cell(r, static_cast<int>(c), value);
            columnTotals[c] += value;
        }
        cell(r, static_cast<int>(columns.size()), total);
        columnTotals.back() += total;
        ++r;
    }
    rows << QStringLiteral("Общо");
    for (size_t c = 0; c < columnTotals.size(); ++c)
        cell(r, static_cast<int>(c), columnTotals[c]);
    tblOverdueSums->setVerticalHeaderLabels(rows);
    tblOverdueSums->resizeColumnsToContents();
}

void TfrmOverview::fillCharts() {
    const Date day = today();
    const auto ahead = TOverviewData::MonthsFrom(day, 12);
    // Called with the same day and length as the month list, so position m means the same month in
    // both.
    const auto counts = m_data.EndingPerMonth(day, 12);
    auto* ending = new QStackedBarSeries;
    for (size_t s = 0; s < m_data.Sources().size(); ++s) {
        // A register without end columns has only zero counts and would just add an empty entry to
        // the legend. s still counts it, because counts is indexed by all sources.
        if (m_data.Sources()[s].ends.empty())
            continue;
        auto* set = new QBarSet(ToQString(m_data.Sources()[s].caption));
        for (size_t m = 0; m < ahead.size(); ++m)
            *set << counts[m][s];
        ending->append(set);
    }
    showChart(chEnding, QStringLiteral("Документи, които изтичат, по месеци"), ending, ahead,
              QStringLiteral("%d"));

    const auto past = TOverviewData::MonthsUpTo(day, 12);
    const auto requested = m_data.RequestedPerMonth(day, 12);
    const auto paid = m_data.PaidPerMonth(day, 12);
    auto* requestedSet = new QBarSet(QStringLiteral("Заявени"));
    auto* paidSet = new QBarSet(QStringLiteral("Платени"));
    // Both results have one value per month of past, oldest first, so the bars of a month stand
    // side by side.
    for (size_t m = 0; m < past.size(); ++m) {
        *requestedSet << requested[m];
        *paidSet << paid[m];
    }
    auto* fees = new QBarSeries;
    fees->append(requestedSet);
    fees->append(paidSet);
    showChart(chFees, QStringLiteral("Такси по месеци (лв.)"), fees, past, QStringLiteral("%.0f"));
}

// Takes over the series: the chart owns it once added, along with both axes, and the view owns the
// chart.
void TfrmOverview::showChart(QChartView* view, const QString& title, QAbstractBarSeries* series,
                             const std::vector<TOverviewData::Month>& months, const QString& valueFormat) {
    auto* chart = new QChart;
    chart->setTitle(title);
    // The series has to be in the chart before the axes are attached to it.
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    // Bars are matched to categories by position, so the months must come in the order of the
    // series' values.
    for (const auto& m : months)
        axisX->append(monthTitle(m));
    axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(valueFormat);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // Rounds the range to even steps, which needs the range the axis received from the attached
    // series.
    axisY->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart hands the previous chart back to the caller, so it is deleted here, after the view
    // has stopped using it; its series and axes go with it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// Null on the charts page, which is how opening, letters and export know there is no list to work
// on.
TDBHintGrid* TfrmOverview::shownGrid() const {
    switch (pcOverview->currentIndex()) {
    case 0:
        return grdEnding;
    case 1:
        return grdEnded;
    case 2:
        return grdOverdue;
    default:
        return nullptr;
    }
}

void TfrmOverview::OpenCurrent() {
    TDBHintGrid* grid = shownGrid();
    if (grid == nullptr || grid->DataSet() == nullptr)
        return;
    const TSimpleMemData& d = *grid->DataSet();
    const int position = grid->CurrentRecord();
    if (position < 0 || position >= d.RecordCount()) {
        Prompt().Warning(QStringLiteral("Изберете ред от списъка!"));
        return;
    }
    // The grid's position follows its view of the data, so it is translated to the row of the data
    // set before any field is read.
    const int row = d.ViewRow(position);
    const auto source = static_cast<size_t>(d.Int(row, d.FieldIndexOrThrow("SRC")));
    const int key = static_cast<int>(d.Int(row, d.FieldIndexOrThrow("DOC_KEY")));
    // The same index is valid here as in m_data, because sourcesOf kept the order; at() throws if
    // it is out of range, and the guarded handler reports that.
    OpenRegister(m_registers.at(source).description, this, key);
}

// Turns the selected rows into a parameterized statement and passes it with a template and a
// target to the batch hook. False means that nothing was started, because of a missing hook, an
// unsuitable selection or a cancelled choice; otherwise the hook's own result is returned.
bool TfrmOverview::ReminderLetter() {
    TDBHintGrid* grid = shownGrid();
    if (grid == nullptr || grid->DataSet() == nullptr || !RegisterHooks().fillBatch)
        return false;
    const TSimpleMemData& d = *grid->DataSet();
    std::vector<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < d.RecordCount())
            rows.push_back(d.ViewRow(index.row()));
    if (rows.empty()) {
        Prompt().Warning(QStringLiteral("Изберете редовете, за които да се направи писмо!"));
        return false;
    }
    // The selection comes in an order that depends on the clicks; sorting makes the parameters
    // follow the data set instead.
    std::sort(rows.begin(), rows.end());
    const int src = d.FieldIndexOrThrow("SRC"), key = d.FieldIndexOrThrow("DOC_KEY");
    TBatchRequest request;
    request.pageBreaks = true;
    TCondition& statement = request.lastSql;
    if (grid == grdOverdue) {
        // Letters about fees: the request with its debtor, one per chosen row.
        request.templateKind = 4;
        request.keyColumn = "P_ID";
        const int number = d.FieldIndexOrThrow("P_NUM"), type = d.FieldIndexOrThrow("P_TYPE");
        statement.text =
            "select payment.*, firms.* from PAYMENT payment left join FIRMS firms on firms.F_ID = "
            "payment.P_FIRMID where ";
        // A request is identified by type, document and number together, so each row gets its own
        // triple. Two rows give (T0, D0, N0) or (T1, D1, N1).
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string n = std::to_string(i);
            statement.text += (i ? " or " : "") + std::string("((payment.P_TYPE = :T") + n +
                              ") and (payment.P_ID = :D" + n + ") and (payment.P_NUM = :N" + n + "))";
            statement.params.emplace_back("T" + n, d.Int(rows[i], type));
            statement.params.emplace_back("D" + n, d.Int(rows[i], key));
            statement.params.emplace_back("N" + n, d.Int(rows[i], number));
        }
        statement.text += " order by payment.P_TODATE";
    } else {
        // Letters about documents: all of one register, filled with the document's own template kind.
        const auto source = static_cast<size_t>(d.Int(rows.front(), src));
        // The table, key column and template kind come from one description, and keys of different
        // registers may coincide, so a mixed selection is refused.
        for (int row : rows)
            if (static_cast<size_t>(d.Int(row, src)) != source) {
                Prompt().Warning(QStringLiteral("Изберете документи от един регистър!"));
                return false;
            }
        const TDocumentDescription& k = m_registers.at(source).description.kind;
        request.templateKind = k.templateKind;
        request.keyColumn = k.keyColumn;
        statement.text = "select * from " + k.table + " d left join FIRMS f on f.F_ID = d." + k.holderColumn;
        if (!k.siteColumn.empty())
            statement.text += " left join OBJECTS o on o.O_ID = d." + k.siteColumn;
        statement.text += " where d." + k.keyColumn + " in (";
        // Three rows give "in (:K0, :K1, :K2)". A document selected twice, once for its term and
        // once for its certificate, repeats its key, but the condition still returns its row once.
        for (size_t i = 0; i < rows.size(); ++i) {
            statement.text += (i ? ", :K" : ":K") + std::to_string(i);
            statement.params.emplace_back("K" + std::to_string(i), d.Int(rows[i], key));
        }
        statement.text += ")";
    }
    // An unset hook gives an empty list and ends in the same warning as a kind without templates.
    const std::vector<TTemplateItem> templates = RegisterHooks().templates
                                                     ? RegisterHooks().templates(request.templateKind)
                                                     : std::vector<TTemplateItem>{};
    if (templates.empty()) {
        Prompt().Warning(QStringLiteral("Няма шаблони за този вид документи!"));
        return false;
    }
    int chosen = 0;
    // A single template is used without asking.
    if (templates.size() > 1) {
        QStringList names;
        for (const TTemplateItem& t : templates)
            names << t.name;
        bool ok = false;
        const QString name = QInputDialog::getItem(this, QStringLiteral("Писмо"), QStringLiteral("Шаблон:"),
                                                   names, 0, false, &ok);
        if (!ok)
            return false;
        // The list is not editable, so the returned name is one of those offered and is found.
        chosen = static_cast<int>(names.indexOf(name));
    }
    request.templateId = templates.at(static_cast<size_t>(chosen)).id;
    // An empty target stops the letter silently, whether no hook is set or the hook returned
    // nothing.
    request.target = RegisterHooks().batchTarget ? RegisterHooks().batchTarget(this) : QString();
    if (request.target.isEmpty())
        return false;
    return RegisterHooks().fillBatch(this, request, {});
}

void TfrmOverview::exportShown() {
    // Does nothing on the charts page or when no exporter is set.
    if (TDBHintGrid* grid = shownGrid(); grid != nullptr && GridExporter())
        GridExporter()(*grid, this);
}

bool TfrmOverview::SaveChart(QChartView* chart, const QString& file) const {
    // Saves the chart as drawn in the widget, so the picture has its present size. The format is
    // PNG whatever the file is called, and the result is false when writing fails.
    return chart->grab().save(file, "PNG");
}

void TfrmOverview::saveChartAs(QChartView* chart) {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Запис на графиката"), {},
                                                      QStringLiteral("Изображение PNG (*.png)"));
    if (file.isEmpty())
        return;
    // "chart" is saved as "chart.png", while "chart.PNG" is kept because the ending is compared
    // without regard to case.
    if (!SaveChart(chart, file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? file : file + ".png"))
        Prompt().Error(QStringLiteral("Графиката не може да бъде записана във файл %1!").arg(file));
}

} // namespace vendaria
