#pragma once
// TCategorizeViewTabs: what the categorization window adds to the shared register window's
// view tab: the inner pages "Текущ" (the categorization), "История" (its change-of-
// circumstances records) and "Исторически" (one history record), the change-of-circumstances
// box of "Запиши", and opening a history record from the results of a history search.

#include "data/SimpleMemData.h"

#include <QObject>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vendaria {

class TDBHintGrid;
class TfrmRegister;
class TfrmeCategorize;
class TfrmeCategorizeHistory;
class TfrmeSrchCategorize;

class TCategorizeViewTabs : public QObject {
    Q_OBJECT
public:
    // Installs itself into the window (its child).
    // The window's pages (made before this object) go first, the history grid with them.
    explicit TCategorizeViewTabs(TfrmRegister& window);

    // Lists the history of the viewed categorization ("История").
    void ShowHistoryList();
    // "Опресняване": lists it again for the key last listed and hides "Исторически".
    void RefreshHistoryList();
    // Shows the history record with this key on "Исторически".
    void ShowHistoryRecord(int historyKey);
    // A double click on a row of the history list or of the results.
    void OpenHistoryListRow();
    void OpenResultRow();
    // Hides "Исторически" and makes "Текущ" the inner page.
    void HideHistoryRecord();

    TSimpleMemData& HistoryList() { return dxHistoryList; }

    QTabWidget* pcHistory;
    QWidget *tsCurrent, *tsHistoryResult, *tsHistoryRecord;
    TDBHintGrid* dbgHistoryResults;
    QPushButton* bbRefresh;
    QCheckBox* cbSpecialHistory;
    TfrmeCategorizeHistory* frmeCategorizeHistory1;

private:
    TfrmRegister& m_window;
    TfrmeSrchCategorize* m_criteria;
    TSimpleMemData dxHistoryList;
    int m_historyKey = 0;
};

} // namespace vendaria
