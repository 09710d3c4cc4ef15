#pragma once
// TfrmRegister: the window every document register is worked through. Tabs for adding,
// searching (criteria and results), viewing and editing one document, and the places of the
// originals, payments, payment report and group-payment tabs, which appear once their
// subsystems are installed. A register gives its description, its document frame and its
// criteria frame; everything else is shared.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"
#include "documents/RegisterDescription.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class QCheckBox;
class QShortcut;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;

namespace vendaria {

class TBetterNavigator;
class TDBHintGrid;
class TfrmeDocument;
class TfrmeSrchRegister;
class TResultStream;

class TfrmRegister : public TSimpleForm {
    Q_OBJECT
public:
    using TFrameFactory = std::function<TfrmeDocument*(QWidget* parent)>;

    TfrmRegister(TRegisterDescription description, const TFrameFactory& makeFrame,
                 TfrmeSrchRegister* criteria, QWidget* parent = nullptr);
    ~TfrmRegister() override;

    const TRegisterDescription& Description() const { return m_description; }

    // Clears the window; with a key above 0 shows that document on the view tab, else opens on
    // the add tab. Fills the template combos.
    void Init(int key);
    // The add tab filled from a notice, a site and a holder.
    void FillNew(int notice, int site, int holder);
    // The key of the document on the view tab (0 when none).
    int ViewedKey() const;

    // The actions of the window's buttons (also driven by tests).
    int AddNew();      // "Добави": the new key, 0 when nothing was saved
    bool Search();     // "Търси": false when the search failed
    void StopSearch(); // "Прекъсни" / Escape: the rows that arrived stay
    // Whether rows are still being fetched, and whether the results hold only part of the
    // last search (it was stopped).
    bool SearchRunning() const;
    bool ResultsIncomplete() const;
    // Makes the results whole before work that needs every row: waits for a running fetch;
    // after a stopped one asks (purpose names the work) and runs the search again in full.
    // False when the user declined or the fetch failed.
    bool EnsureFullResults(const QString& purpose);
    void ClearSearch();             // "Изчистване"
    void ShowDocument(int key);     // loads into the view frame and activates the view tab
    void OpenResultRow();           // double click on a result row
    bool SaveViewed();              // "Запиши"
    void NewFromViewed();           // "Нов"
    void PrintDocument();           // "Документ"
    void PrintBatch();              // "Документи" (a second press while running cancels)
    void ExportResults();           // "MS Office"
    void ShowHistory();             // "История"
    void ShowPayments();            // "Плащания": the payments tab on the viewed document
    void ShowOriginals();           // "Оригинали": the originals tab on the viewed document
    void ShowPaymentGroup();        // "Ген. Заявки": the group-payments tab on the last search
    void SortResultsBy(int column); // a click on a result column title
    // The register's own result buttons, in the order of its description.
    const std::vector<QPushButton*>& ResultActionButtons() const { return m_actionButtons; }

    TfrmeDocument* AddFrame() const { return m_addFrame; }
    TfrmeDocument* ViewFrame() const { return m_viewFrame; }
    TfrmeSrchRegister* Criteria() const { return m_criteria; }
    TSimpleMemData& Results() { return m_results; }
    TDBHintGrid* ResultGrid() const { return dbgSearch; }
    QTabWidget* Pages() const { return pcMain; }
    QStatusBar* StatusBar() const { return sbSearch; }

    // The widgets by their names (tsAdd, tsSearch, tsEdit, ...; the buttons below).
    QWidget *tsAdd, *tsSearch, *tsEdit, *tsOriginals, *tsPayments, *tsPaymentsReport, *tsPaymentsGroup;
    QWidget *tsSearchCriterion, *tsSearchResult;
    QPushButton *bbAddNew, *bbGoSearch, *bbClear, *bbClear2, *bbGoSearch2, *bbSrchPrint, *bbOffice,
        *bbPaymentGroup, *bbStopSearch;
    QPushButton *bbSave, *bbPrint, *bbPayments, *bbOriginals, *btnNew;
    QCheckBox *chkClearForm, *chkDeleted, *chkStopped, *chkInsertPageBreak, *chkNewPlus, *chkPdf;
    QComboBox *cbTemplate, *cbSrchTemplate;

signals:
    // The view tab shows a document (its notice, site and holder), for the quick menu.
    void DocumentShown(int notice, int site, int holder);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildAddTab();
    void buildSearchTab();
    void buildEditTab();
    void buildPluginTabs();
    void tabChanged(int index);
    void hideInactivePluginTabs();
    void fillTemplates();
    void setResultButtons(bool haveRows);
    // The columns a search fetches: the grid's, the key, the sort column and what the
    // register's result actions read.
    std::set<std::string> shownColumns() const;
    // Status line and buttons while rows arrive and when the fetch ends.
    void rowsArrived();
    void searchFinished(bool complete);
    void showResultCount();
    // Shows a failure of a write: a refused right as such, anything else as a database error.
    void reportWriteError(const std::exception& error);

    TRegisterDescription m_description;
    TfrmeSrchRegister* m_criteria;
    TfrmeDocument* m_addFrame = nullptr;
    TfrmeDocument* m_viewFrame = nullptr;
    TSimpleMemData m_results;
    TResultStream* m_stream = nullptr;
    QShortcut* m_stopShortcut = nullptr;
    QTabWidget* pcMain = nullptr;
    QTabWidget* pcSearch = nullptr;
    QScrollArea* sbCriteria = nullptr;
    TDBHintGrid* dbgSearch = nullptr;
    TBetterNavigator* dbnSearch = nullptr;
    QStatusBar* sbSearch = nullptr;
    QLabel *lblStatus0 = nullptr, *lblStatus1 = nullptr, *lblStatus2 = nullptr;
    int m_sortField = -1;
    bool m_sortDescending = false;
    bool m_batchRunning = false;
    bool m_batchCancel = false;
    bool m_switchingTabs = false;
    std::vector<QPushButton*> m_actionButtons;
    QWidget* m_paymentsFrame = nullptr;
    QWidget* m_originalsFrame = nullptr;
    QWidget* m_groupFrame = nullptr;
};

} // namespace vendaria
