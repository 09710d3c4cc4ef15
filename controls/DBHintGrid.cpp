/*
 * A read-only table view that moves the data set's current record along with the current cell, and
 * adds column filters, searching, hints and remembered widths. Setting or clearing a column filter
 * ends in applyFilters, which turns m_filters into one row test for the data set and goes back to
 * the first row. A search is a FindRun that BeginFind prepares and ContinueFind advances, so it
 * can run in slices. Model changes start a zero-delay timer that refits the columns. Cell and
 * title hints share one window and the pair m_hintRow and m_hintColumn, which says what the mouse
 * was last over.
 */
#include "controls/DBHintGrid.h"

#include "controls/BetterHintWindow.h"
#include "controls/GridFindWindow.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/ValuePicker.h"
#include "data/SimpleMemData.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace vendaria {

TDBHintGrid::TDBHintGrid(QWidget* parent) : QTableView(parent), m_model(new TMemDataModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, mouse moves arrive only while a button is down, and the hints depend on
    // plain moves.
    setMouseTracking(true);
    setWordWrap(false);
    // Fixed row heights: the view never measures rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setMouseTracking(true);
    // Mouse events of a header go to its viewport, so the filter has to sit there and not on the
    // header itself.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setHighlightSections(false);
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(kHintHidePauseMs);
    connect(&m_hintTimer, &QTimer::timeout, this, &TDBHintGrid::HideHint);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would stay with the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (TSimpleMemData* d = DataSet(); d && current.isValid())
                    d->MoveTo(current.row());
            });
    // Columns follow their content whenever data or columns arrive (once per burst).
    m_fitTimer.setSingleShot(true);
    // Zero means as soon as control returns to the event loop. Each further signal restarts the
    // timer, so a reset followed by several title changes costs one fit.
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &TDBHintGrid::FitColumns);
    connect(m_model, &QAbstractItemModel::modelReset, &m_fitTimer, qOverload<>(&QTimer::start));
    connect(m_model, &QAbstractItemModel::columnsInserted, &m_fitTimer, qOverload<>(&QTimer::start));
    connect(m_model, &QAbstractItemModel::headerDataChanged, &m_fitTimer, qOverload<>(&QTimer::start));
    connect(m_model, &QAbstractItemModel::rowsInserted, &m_fitTimer, qOverload<>(&QTimer::start));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { columnResized(column, width); });
    // Loading the data set anew removes every column filter.
    connect(m_model, &TMemDataModel::Reopened, this, [this] {
        if (!m_filters.empty()) {
            dropFiltersSilently();
            emit FiltersChanged();
        }
    });
}

TDBHintGrid::~TDBHintGrid() {
    if (TSimpleMemData* d = DataSet(); d && !m_filters.empty())
        d->ClearGridFilter(); // the filter refers to this grid's columns
}

// The old data set must lose its filter before the model switches, because DataSet() answers from
// the model and would return the new one afterwards.
void TDBHintGrid::SetDataSet(TSimpleMemData* data) {
    if (TSimpleMemData* old = DataSet(); old && !m_filters.empty()) {
        old->ClearGridFilter();
        m_filters.clear();
    }
    m_model->SetData(data);
    if (data && data->RecordCount() > 0)
        SetCurrentRecord(0, 0);
}

TSimpleMemData* TDBHintGrid::DataSet() const {
    return m_model->Data();
}

// --- Column widths ---

namespace {
// One memory shared by all grids, created on first use; until SetWidthMemory is called both
// functions are empty, so callers test them first.
TDBHintGrid::WidthMemory& widthMemory() {
    static TDBHintGrid::WidthMemory memory;
    return memory;
}
} // namespace

void TDBHintGrid::SetWidthMemory(WidthMemory memory) {
    widthMemory() = std::move(memory);
}

// The column number is not part of the key, so a remembered width follows its title when the
// columns change places.
QString TDBHintGrid::WidthKey(int column) const {
    return QStringLiteral("%1/%2/%3")
        .arg(window()->objectName(), objectName(),
             m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

void TDBHintGrid::FitColumns() {
    // A direct call does the work of a pending fit, so that one is cancelled.
    m_fitTimer.stop();
    // setColumnWidth raises sectionResized too; the flag keeps columnResized from storing these
    // computed widths as the user's.
    m_fitting = true;
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    const int rows = std::min(m_model->rowCount(), kSampledRows);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int remembered = widthMemory().read ? widthMemory().read(WidthKey(column)) : 0;
        if (remembered > 0) {
            // A remembered width is used as it is, beyond kMaxColumnWidth too: 500 stays 500.
            setColumnWidth(column, remembered);
            continue;
        }
        // Title: its text, the margins and room for the sort mark.
        int width = titles.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + 24;
        // Measuring stops once the cap is reached. A title of 50 pixels starts at 74; a cell of
        // 400 raises that to 412, the loop ends and the clamp below gives 360.
        for (int row = 0; row < rows && width < kMaxColumnWidth; ++row)
            width = std::max(
                width, cells.horizontalAdvance(m_model->data(m_model->index(row, column)).toString()) + 12);
        setColumnWidth(column, std::clamp(width, 40, kMaxColumnWidth));
    }
    m_fitting = false;
}

void TDBHintGrid::columnResized(int column, int newWidth) {
    if (m_fitting || !widthMemory().write || !horizontalHeader()->isVisible())
        return;
    // Only a width the user drags is remembered.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    widthMemory().write(WidthKey(column), newWidth);
}

// --- Current record ---

int TDBHintGrid::CurrentRecord() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TDBHintGrid::FocusedColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

// Any position or column is accepted and clamped, so callers may step past either end; an empty
// grid is left alone. Setting the index also moves the data set, through the currentChanged
// connection.
void TDBHintGrid::SetCurrentRecord(int position, int column) {
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    position = std::clamp(position, 0, m_model->rowCount() - 1);
    if (column < 0)
        column = FocusedColumn();
    column = std::clamp(column, 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(position, column);
    setCurrentIndex(index);
    scrollTo(index);
}

QPoint TDBHintGrid::FocusedCellBottomLeft() const {
    QRect r = visualRect(currentIndex());
    // With no current cell the empty rectangle has its bottom at -1, and the added pixel brings
    // the result to the viewport's top left corner.
    if (!r.isValid())
        r = QRect(0, 0, 0, 0);
    return viewport()->mapToGlobal(r.bottomLeft() + QPoint(0, 1));
}

// --- Column filters ---

const TDBHintGrid::ColumnFilter* TDBHintGrid::FilterOf(int column) const {
    // The returned pointer refers into m_filters and holds only until a filter is added or
    // removed.
    for (const auto& f : m_filters)
        if (f.column == column)
            return &f;
    return nullptr;
}

// With ask set, value is ignored and the prompt starts from the text typed before. Cancelling
// changes nothing, while confirming an empty text removes the filter.
void TDBHintGrid::SetColumnFilter(int column, const QString& value, bool ask) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    QString text = value;
    if (ask) {
        const ColumnFilter* current = FilterOf(column);
        text = current ? current->typed : QString();
        // A filtered column's model title already carries the bracketed value, so the prompt takes
        // the saved one.
        const QString title = current ? current->originalTitle : m_model->ColumnAt(column).title;
        if (!Prompt().InputQuery(QStringLiteral("Филтриране на") + QLatin1Char(' ') + title,
                                 QStringLiteral("Стойност") + QLatin1Char(':'), text))
            return;
    }
    if (text.isEmpty()) {
        ClearColumnFilter(column);
        return;
    }
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [column](const auto& f) { return f.column == column; });
    if (it == m_filters.end()) {
        const auto& c = m_model->ColumnAt(column);
        // Title and colour are saved only when the column gets its first filter. Changing "so" to
        // "var" on City therefore shows "City [var]" and not "City [so] [var]", and clearing
        // brings back "City".
        m_filters.push_back({column, {}, {}, c.title, c.colour});
        // push_back may move the vector's storage, so the iterator is taken anew.
        it = m_filters.end() - 1;
    }
    // The row test upper-cases the cell text, so the value has to be upper-cased as well.
    it->value = text.toUpper();
    it->typed = text;
    m_model->SetColumnTitle(column, QStringLiteral("%1 [%2]").arg(it->originalTitle, text));
    m_model->SetColumnColour(column, m_filterColour);
    applyFilters();
}

void TDBHintGrid::restoreColumn(const ColumnFilter& f) {
    // The model may have fewer columns now than when the filter was set; such a column has nothing
    // to restore.
    if (f.column < m_model->columnCount()) {
        m_model->SetColumnTitle(f.column, f.originalTitle);
        m_model->SetColumnColour(f.column, f.originalColour);
    }
}

void TDBHintGrid::ClearColumnFilter(int column) {
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [column](const auto& f) { return f.column == column; });
    if (it == m_filters.end())
        return;
    // Has to come before the erase, which destroys the filter it reads.
    restoreColumn(*it);
    m_filters.erase(it);
    applyFilters();
}

// Unlike ClearAllFilters it neither moves the current record nor emits FiltersChanged; announcing
// the change is left to the caller.
void TDBHintGrid::dropFiltersSilently() {
    for (const auto& f : m_filters)
        restoreColumn(f);
    m_filters.clear();
    if (TSimpleMemData* d = DataSet())
        d->ClearGridFilter();
}

void TDBHintGrid::ClearAllFilters() {
    if (m_filters.empty())
        return;
    for (const auto& f : m_filters)
        restoreColumn(f);
    m_filters.clear();
    applyFilters();
}

void TDBHintGrid::applyFilters() {
    TSimpleMemData* data = DataSet();
    if (!data)
        return;
    // Read before the view changes, so the focus can return to the same column afterwards.
    const int column = FocusedColumn();
    if (m_filters.empty()) {
        data->ClearGridFilter(); // the program's own filter is all that is left
    } else {
        struct Test {
            int field;
            QString value;
        };
        std::vector<Test> tests;
        // The test gets its own copies of field numbers and values, so it never reads m_filters or
        // the grid while the data set runs it.
        for (const auto& f : m_filters)
            tests.push_back({m_model->FieldOf(f.column), f.value});
        data->SetGridFilter([tests = std::move(tests)](const TSimpleMemData& d, int row) {
            // A row must pass every filter: with "SO" on one column and "12" on another, "Sofia"
            // and "3124" pass, "Sofia" and "345" do not.
            for (const auto& t : tests)
                if (!TMemDataModel::DisplayText(d, row, t.field).toUpper().contains(t.value))
                    return false;
            return true;
        });
    }
    m_model->ViewChanged();
    // An old position could now mean another record, so the selection starts again at the top.
    SetCurrentRecord(0, column);
    emit FiltersChanged();
}

void TDBHintGrid::PickColumnFilter() {
    if (!DataSet() || m_model->columnCount() == 0)
        return;
    TValuePicker picker(this, FocusedColumn());
    picker.exec();
}

// --- Searching ---

TDBHintGrid::FindRun TDBHintGrid::BeginFind(int column, const QString& text, bool exact,
                                            bool starting) const {
    FindRun run;
    run.column = column;
    run.text = text;
    run.upper = text.toUpper();
    run.exact = exact;
    run.starting = starting;
    run.count = m_model->rowCount();
    // No current record counts as the first row.
    const int current = std::max(0, CurrentRecord());
    // The same search again goes on from the next record; a new one starts at the current.
    const bool repeat = column == m_lastFindColumn && text == m_lastFindText;
    // The modulo wraps past the end: with 10 rows and row 9 current, a repeated search starts at
    // (9 + 1) % 10 = 0. The zero test avoids dividing by an empty count.
    run.start = run.count == 0 ? 0 : (current + (repeat ? 1 : 0)) % run.count;
    return run;
}

// Only the exact comparison trims the cell, so " Sofia " equals "sofia" there, while a starting
// search for "sofia" fails on the leading space.
bool TDBHintGrid::Matches(const FindRun& run, int position) const {
    const QString shown = m_model->DisplayText(position, run.column);
    if (run.exact)
        return shown.trimmed().compare(run.text, Qt::CaseInsensitive) == 0;
    const QString upper = shown.toUpper();
    return run.starting ? upper.startsWith(run.upper) : upper.contains(run.upper);
}

// Looks at no more than budget rows per call and keeps its progress in the run. For 450 rows
// without a match and a budget of 200, checked goes to 200, 400 and 450, giving Running, Running,
// NotFound.
TDBHintGrid::FindResult TDBHintGrid::ContinueFind(FindRun& run, int budget) {
    if (run.column < 0 || run.column >= m_model->columnCount())
        return FindResult::NotFound;
    // Remembered even when nothing is found. BeginFind compares with these values, so it has to
    // run before this to recognise a repeated search.
    m_lastFindColumn = run.column;
    m_lastFindText = run.text;
    for (int n = 0; n < budget && run.checked < run.count; ++n, ++run.checked) {
        const int position = (run.start + run.checked) % run.count;
        if (Matches(run, position)) {
            // Returning skips the loop's own increment; counting the hit here lets a continued run
            // go on behind it.
            ++run.checked;
            SetCurrentRecord(position, run.column);
            return FindResult::Found;
        }
    }
    return run.checked >= run.count ? FindResult::NotFound : FindResult::Running;
}

bool TDBHintGrid::FindInColumn(int column, const QString& text, bool exact, bool starting) {
    FindRun run = BeginFind(column, text, exact, starting);
    // The budget covers all rows, so the result cannot be Running; an empty grid gives NotFound.
    return ContinueFind(run, std::max(1, run.count)) == FindResult::Found;
}

TGridFindWindow* TDBHintGrid::FindWindow() const {
    return m_findWindow.data();
}

void TDBHintGrid::OpenFindWindow() {
    if (!DataSet() || m_model->columnCount() == 0)
        return;
    // The QPointer turns null if the window is deleted, and a new one is then made.
    if (!m_findWindow)
        m_findWindow = new TGridFindWindow(this);
    m_findWindow->Open();
}

// --- Keys and wheel ---

void TDBHintGrid::keyPressEvent(QKeyEvent* event) {
    // Leaves out the keypad modifier. Key combinations not handled below go on to the table view.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_F3:
        if (mods == Qt::NoModifier) {
            OpenFindWindow();
            return;
        }
        break;
    case Qt::Key_F4:
        if (mods == Qt::NoModifier) {
            SetColumnFilter(FocusedColumn(), QString(), true);
            return;
        }
        if (mods == Qt::ControlModifier) {
            PickColumnFilter();
            return;
        }
        break;
    case Qt::Key_F5:
        if (mods == Qt::ControlModifier) {
            ClearColumnFilter(FocusedColumn());
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// The base class is not called, so the view scrolls only as far as SetCurrentRecord needs to show
// the record. At either end the clamping there keeps the record where it is.
void TDBHintGrid::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy == 0 || m_model->rowCount() == 0) {
        event->ignore();
        return;
    }
    // One record per notch: down to the next, up to the previous.
    SetCurrentRecord(std::max(0, CurrentRecord()) + (dy < 0 ? 1 : -1));
    event->accept();
}

// --- Hints ---

void TDBHintGrid::HideHint() {
    m_hintTimer.stop();
    // -2 stands for nothing under the mouse, as row -1 means a title. After the timer hides a
    // hint, the next move over the same cell therefore shows it again.
    m_hintRow = m_hintColumn = -2;
    if (m_hint)
        m_hint->hide();
}

bool TDBHintGrid::ShowCellHint(int row, int column) {
    if (column < 0 || column >= m_model->columnCount())
        return false;
    if (!m_hint)
        m_hint = new TBetterHintWindow(this);
    QString text;
    QRect cell;
    int available = 0;
    if (row < 0) { // a title
        text = m_model->ColumnAt(column).title;
        QHeaderView* header = horizontalHeader();
        cell =
            QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
        cell.moveTopLeft(header->viewport()->mapToGlobal(cell.topLeft()));
        available = header->sectionSize(column) - 8; // the title's padding
    } else {
        text = m_model->DisplayText(row, column);
        cell = visualRect(m_model->index(row, column));
        cell.moveTopLeft(viewport()->mapToGlobal(cell.topLeft()));
        available = columnWidth(column) - 2;
    }
    const int width = m_hint->TextWidth(text);
    // A text with a line break gets a hint even when it is narrow enough. Otherwise the width
    // decides: a column of 100 pixels leaves 98, so 98 fits and 99 does not.
    if (text.isEmpty() || (width <= available && !text.contains(QLatin1Char('\n'))))
        return false;
    // Placed 10 pixels below the cell. A text 600 pixels wide asks for 615 and is held to 500.
    const QRect r(cell.left(), cell.bottom() + 1 + 10, std::min(width + 15, kMaxHintWidth), 1);
    m_hint->ActivateHint(r, text);
    m_hintTimer.start();
    return true;
}

bool TDBHintGrid::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int row = index.isValid() ? index.row() : -2;
        const int column = index.isValid() ? index.column() : -2;
        // Acts only on entering another cell; otherwise each small move would show the hint afresh
        // and restart its timer.
        if (row != m_hintRow || column != m_hintColumn) {
            // Must precede the two assignments, since it resets both fields.
            HideHint();
            m_hintRow = row;
            m_hintColumn = column;
            if (index.isValid())
                ShowCellHint(row, column);
        }
        break;
    }
    case QEvent::Leave:
        HideHint();
        break;
    case QEvent::ToolTip:
        return true; // the grid shows its own hints
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

bool TDBHintGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const int column =
                horizontalHeader()->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Row -1 marks titles, so coming from a cell of the same column still counts as a
            // change.
            if (m_hintRow != -1 || column != m_hintColumn) {
                HideHint();
                m_hintRow = -1;
                m_hintColumn = column;
                if (column >= 0)
                    ShowCellHint(-1, column);
            }
        } else if (event->type() == QEvent::Leave) {
            HideHint();
        }
    }
    // Moves are watched but not consumed, so resizing and clicking the header go on working.
    return QTableView::eventFilter(watched, event);
}

} // namespace vendaria
