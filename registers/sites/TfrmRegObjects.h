#pragma once
// TfrmRegObjects ("Регистър обекти"): the trade-sites register. The "Регистър" tab searches
// the sites by type, town, street and number, name, owner and manager; the "Обект" tab shows
// one site in an embedded site frame for adding and editing. Opened as a register from the
// main menu, or as a chooser from the site frame.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace vendaria {

class TComboBoxNew;
class TDBHintGrid;
class TNewB;
class TfrmeObject;

class TfrmRegObjects : public TSimpleForm {
    Q_OBJECT
public:
    // registerMode: double click edits and both "Отказ" buttons are hidden; otherwise a
    // double click chooses. A key above 0 opens that site on "Обект".
    TfrmRegObjects(QWidget* parent, bool registerMode, bool hideSearchTab, int key, int popUpDelayMs = 0);
    ~TfrmRegObjects() override;

    // The key chosen or saved when the window closed with OK; 0 before.
    int ChosenKey() const { return m_chosenKey; }

    // The buttons' actions.
    void Search();        // "Търси"
    void ClearAll();      // "Изчистване"
    void AddSite();       // "Добавяне" and "Нов"
    void EditFocused();   // "Редактиране"
    void ChooseFocused(); // "OK" on the register tab
    bool SaveSite();      // "Запис": true when the site was written
    void SaveAndClose();  // "ОК" on the site tab
    void ShowHistory();   // "История"

    // The key of the focused result row (0 when none).
    int FocusedKey() const { return m_focusedKey; }
    const TSimpleMemData& Results() const { return m_results; }

    QTabWidget* Tabs() const { return pcMain; }
    TfrmeObject* SiteFrame() const { return frmeObject; }
    TDBHintGrid* Grid() const { return dbgObjects; }
    TComboBoxNew* SearchType() const { return cbSrchType; }
    TComboBoxNew* SearchCity() const { return cbSrchCity; }
    TComboBoxNew* SearchStreet() const { return cbSrchStreet; }
    QLineEdit* SearchStreetNumber() const { return edSrchStreetNum; }
    QLineEdit* SearchName() const { return edSrchObjName; }
    QLineEdit* SearchOwner() const { return edSrchOwner; }
    QLineEdit* SearchOwnerNumber() const { return edSrchOwnerEGN; }
    QLineEdit* SearchManager() const { return edSrchManager; }
    QLineEdit* SearchManagerNumber() const { return edSrchManagerEGN; }
    TNewB* NameMode() const { return nbSrchObjName; }
    QPushButton* EditButton() const { return bbEdit; }
    QPushButton* OkButton() const { return bbOK; }
    QPushButton* CancelButton() const { return bbCancel; }
    QPushButton* SiteCancelButton() const { return bbCancel2; }

    static constexpr int kRegisterTab = 0;
    static constexpr int kSiteTab = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSearchCombos();
    void showSiteTab();
    void focusedRowChanged();
    void doubleClicked();
    bool allowed(int action);

    QTabWidget* pcMain;
    QWidget* pnlCriteria;
    TComboBoxNew* cbSrchType;
    TComboBoxNew* cbSrchCity;
    TComboBoxNew* cbSrchStreet;
    QLineEdit* edSrchStreetNum;
    TNewB* nbSrchStreetNum;
    QLineEdit* edSrchObjName;
    TNewB* nbSrchObjName;
    QLineEdit* edSrchOwner;
    TNewB* nbSrchOwner;
    QLineEdit* edSrchOwnerEGN;
    TNewB* nbSrchOwnerEGN;
    QLineEdit* edSrchManager;
    TNewB* nbSrchManager;
    QLineEdit* edSrchManagerEGN;
    TNewB* nbSrchManagerEGN;
    QPushButton* btnSearch;
    QPushButton* btnClear;
    TDBHintGrid* dbgObjects;
    QStatusBar* sbStatus;
    QPushButton* bbAdd;
    QPushButton* bbEdit;
    QPushButton* bbOK;
    QPushButton* bbCancel;
    QPushButton* bbExport;
    TfrmeObject* frmeObject;
    QPushButton* bbNew;
    QPushButton* bbSave;
    QPushButton* bbSaveOK;
    QPushButton* bbCancel2;

    TSimpleMemData m_results;
    bool m_registerMode;
    int m_focusedKey = 0;
    int m_chosenKey = 0;
    int m_groupId = 0;
};

} // namespace vendaria
