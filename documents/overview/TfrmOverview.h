#pragma once
// TfrmOverview: the window "Преглед": documents whose term ends in the next 30, 60 or 90 days,
// documents that ended in the last 30 days with no newer one, fee requests past their due date
// and unpaid with their sums per register and month, and two charts (documents ending per month,
// stacked by register; fees requested and paid per month). A row opens its document in its
// register window; each list exports through the grid export, each chart saves as PNG, and the
// chosen rows make a batch reminder letter from a template.

#include "documents/RegisterDescription.h"
#include "documents/overview/OverviewData.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

class QAbstractBarSeries;
class QChartView;

namespace vendaria {

class TDBHintGrid;
class TSimpleMemData;

// A register the overview reads: its window's description and what ends in it (empty: its term).
struct TOverviewRegister {
    TRegisterDescription description;
    std::vector<TOverviewEnd> ends;
};

class TfrmOverview : public QDialog {
    Q_OBJECT
public:
    // The day the lists count from (tests fix it); empty: today.
    static void SetToday(std::function<Date()> today);

    TfrmOverview(std::vector<TOverviewRegister> registers, QWidget* parent = nullptr);
    ~TfrmOverview() override;

    // Reads the shown page again; the others are read again when next shown.
    void Refresh();
    // Opens the document of the current row of the shown list in its register window.
    void OpenCurrent();
    // The reminder letter for the chosen rows of the shown list; false when none was made.
    bool ReminderLetter();
    // The chart as a PNG file.
    bool SaveChart(QChartView* chart, const QString& file) const;

    QTabWidget* pcOverview;
    QComboBox* cbDays;
    TDBHintGrid* grdEnding;
    TDBHintGrid* grdEnded;
    TDBHintGrid* grdOverdue;
    QTableWidget* tblOverdueSums;
    QChartView* chEnding;
    QChartView* chFees;
    QPushButton* btnOpen;
    QPushButton* btnExport;
    QPushButton* btnLetter;
    QPushButton* btnRefresh;
    QPushButton* btnClose;

    const TSimpleMemData& Ending() const { return *m_ending; }
    const TSimpleMemData& Ended() const { return *m_ended; }
    const TSimpleMemData& Overdue() const { return *m_overdue; }

private:
    Date today() const;
    void loadPage(int page);
    TDBHintGrid* shownGrid() const;
    void fillEnding();
    void fillOverdueSums();
    void fillCharts();
    // Puts a new chart of the bar series over the months into the view (the old one is freed).
    void showChart(QChartView* view, const QString& title, QAbstractBarSeries* series,
                   const std::vector<TOverviewData::Month>& months, const QString& valueFormat);
    void exportShown();
    void saveChartAs(QChartView* chart);

    std::vector<TOverviewRegister> m_registers;
    TOverviewData m_data;
    std::unique_ptr<TSimpleMemData> m_ending;
    std::unique_ptr<TSimpleMemData> m_ended;
    std::unique_ptr<TSimpleMemData> m_overdue;
    std::array<bool, 4> m_stale{true, true, true, true}; // pages not read since the last refresh
};

} // namespace vendaria
