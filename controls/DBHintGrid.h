#pragma once
// TDBHintGrid: the data grid over a TSimpleMemData. Shows a hint for a truncated cell or
// title; the mouse wheel moves between records; F3 opens the find window, F4 asks for a
// filter on the focused column, Ctrl+F4 picks the filter from the column's values, Ctrl+F5
// removes the column's filter. Columns are as wide as their title and content (up to a cap)
// whenever data arrive, can be resized, and keep the width a user gave them (through the
// installed width memory, per user, window, grid and column). Column filters keep the rows whose column text
// contains the value in any letter case; they sit in the data set's grid-filter slot, so the program's own
// record filter stays in force beside them.

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

namespace vendaria {

class TBetterHintWindow;
class TGridFindWindow;
class TMemDataModel;
class TSimpleMemData;

class TDBHintGrid : public QTableView {
    Q_OBJECT
public:
    struct ColumnFilter {
        int column = 0;
        QString value; // upper-cased
        QString typed; // as typed
        QString originalTitle;
        QColor originalColour;
    };
    // One search over a column, run in steps (see BeginFind and ContinueFind).
    struct FindRun {
        int column = 0;
        QString text;
        QString upper;
        bool exact = false;
        bool starting = false;
        int start = 0;   // first position looked at
        int checked = 0; // positions looked at so far
        int count = 0;   // positions to look at
    };
    enum class FindResult { Found, NotFound, Running };

    static constexpr int kHintHidePauseMs = 2500;
    static constexpr int kMaxHintWidth = 500;
    static constexpr int kMaxColumnWidth = 360;
    static constexpr int kSampledRows = 200;

    // Where the widths users give columns are kept: read gives 0 for none. Keys are
    // "<window>/<grid>/<column title>".
    struct WidthMemory {
        std::function<int(const QString& key)> read;
        std::function<void(const QString& key, int width)> write;
    };
    static void SetWidthMemory(WidthMemory memory);

    explicit TDBHintGrid(QWidget* parent = nullptr);
    ~TDBHintGrid() override;

    // The data set shown (all its fields as columns); nullptr shows nothing.
    void SetDataSet(TSimpleMemData* data);
    TSimpleMemData* DataSet() const;
    TMemDataModel* Model() const { return m_model; }

    QColor FilterColor() const { return m_filterColour; }
    void SetFilterColor(const QColor& colour) { m_filterColour = colour; }

    // Column filters.
    void SetColumnFilter(int column, const QString& value, bool ask);
    void ClearColumnFilter(int column);
    void ClearAllFilters();
    void PickColumnFilter();
    const std::vector<ColumnFilter>& ColumnFilters() const { return m_filters; }
    const ColumnFilter* FilterOf(int column) const;

    // Searching. FindInColumn runs the whole search at once; the find window runs the same
    // search in steps on a timer.
    bool FindInColumn(int column, const QString& text, bool exact, bool starting);
    FindRun BeginFind(int column, const QString& text, bool exact, bool starting) const;
    FindResult ContinueFind(FindRun& run, int budget);
    bool Matches(const FindRun& run, int position) const;
    void OpenFindWindow();
    TGridFindWindow* FindWindow() const;

    // Sizes every column to its title and the widest of the first rows (at most
    // kMaxColumnWidth); a width the user gave the column before wins.
    void FitColumns();
    QString WidthKey(int column) const;

    // The current record (visible position) and column.
    int CurrentRecord() const;
    void SetCurrentRecord(int position, int column = -1);
    int FocusedColumn() const;
    // The rectangle (global) of the focused cell's bottom-left corner, where the find window
    // and the value picker open.
    QPoint FocusedCellBottomLeft() const;

    TBetterHintWindow* HintWindow() const { return m_hint; }
    // Shows the hint for a cell (or a title with row -1) when its text does not fit; returns
    // whether it showed one.
    bool ShowCellHint(int row, int column);
    void HideHint();

signals:
    void FiltersChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilters();
    void columnResized(int column, int newWidth);
    void restoreColumn(const ColumnFilter& f);
    void dropFiltersSilently();

    TMemDataModel* m_model;
    QColor m_filterColour{0xD9, 0xFF, 0xFF};
    std::vector<ColumnFilter> m_filters;
    int m_lastFindColumn = -1;
    QString m_lastFindText;
    TBetterHintWindow* m_hint = nullptr;
    QTimer m_hintTimer;
    int m_hintRow = -2;
    int m_hintColumn = -2;
    QPointer<TGridFindWindow> m_findWindow;
    QTimer m_fitTimer;
    bool m_fitting = false;
};

} // namespace vendaria
