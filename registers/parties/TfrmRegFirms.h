#pragma once
// TfrmRegFirms ("Фирми и граждани"): the register of firms and citizens, used from the main
// menu as a register and from other windows as a chooser. The first tab searches the
// register; the second adds or edits one party (a firm with its registration data and МОЛ, or
// a citizen with identity-card data), refusing an incomplete or duplicate party at the field.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"

#include <QString>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace vendaria {

class TBetterNavigator;
class TComboBoxNew;
class TDBHintGrid;
class TNewB;
class TPersonInfo;
class TSLDateTimePicker;

class TfrmRegFirms : public TSimpleForm {
    Q_OBJECT
public:
    TfrmRegFirms(QWidget* parent, bool registerMode, bool hideSearchTab, bool personsOnly, int key,
                 const QString& caption);
    ~TfrmRegFirms() override;

    // Opens the add tab with a typed text (see AddFromText in PartyWindows.h).
    void PrepareFromText(const QString& text);

    // The actions behind the buttons.
    bool NewParty();                   // "Добавяне" / "Нов": needs right 1101
    void Search();                     // "Търси"
    void ClearSearch();                // "Изчистване"
    bool EditFocused();                // "Редактиране"
    void LoadParty(int key);           // shows a stored party on the second tab
    bool Save();                       // "Запис": validates and saves; false when refused or failed
    bool SaveAndClose();               // "ОК" on the second tab
    bool ChooseFocused();              // "ОК" on the search tab: needs right 1102
    void LookUpPerson(bool automatic); // "..." (automatic: silent without a population register)
    void ChooseManager();              // "Избор от регистъра" of the МОЛ
    void RemoveManager();              // "Премахва избора" of the МОЛ
    void NumberLeft();                 // leaving the number field: warns about a similar number
    void SetFirm(bool firm);           // "Фирма" / "Гражданин"

    // The key of the party shown on the second tab (0: a new one), and the key the window
    // gives back.
    int CurrentKey() const { return m_key; }
    int ResultKey() const { return m_resultKey; }
    int ManagerKey() const { return m_managerKey; }
    bool IsFirm() const;
    bool RegisterMode() const { return m_registerMode; }

    QTabWidget* Pages() const { return pcMain; }
    QWidget* SearchTab() const { return tsRegister; }
    QWidget* DealerTab() const { return tsDealer; }
    TDBHintGrid* Grid() const { return dbgDealers; }
    const TSimpleMemData& Results() const { return dxDealers; }
    QLineEdit* SearchName() const { return edSrchDealer; }
    QLineEdit* SearchAddress() const { return edSrchAddress; }
    QLineEdit* SearchNumber() const { return edSrchBulstat; }
    TComboBoxNew* SearchCity() const { return cbSrchCity; }
    TNewB* SearchNameMode() const { return nbSrchDealer; }
    QRadioButton* FirmButton() const { return rbFirm; }
    QRadioButton* PersonButton() const { return rbPerson; }
    QLineEdit* NameEdit() const { return edDealerName; }
    QLineEdit* NumberEdit() const { return edDealerBulstat; }
    QLabel* NumberLabel() const { return lblBulstat; }
    QLineEdit* TaxNumberEdit() const { return edDealerDN; }
    QLineEdit* AddressEdit() const { return edDealerAddress; }
    QLineEdit* PhoneEdit() const { return edDealerPhone; }
    QLineEdit* FaxEdit() const { return edDealerFax; }
    QLineEdit* EmailEdit() const { return edDealerEmail; }
    TComboBoxNew* CityCombo() const { return cbDealerCity; }
    TComboBoxNew* RegionCombo() const { return cbDealerRegion; }
    QLineEdit* ManagerName() const { return edMolName; }
    QLineEdit* ManagerEGN() const { return edMolEGN; }
    QLineEdit* ManagerPhone() const { return edMolPhone; }
    QLineEdit* DecisionEdit() const { return edResh; }
    QLineEdit* CourtEdit() const { return edCourt; }
    QLineEdit* CaseEdit() const { return edDelo; }
    TSLDateTimePicker* CaseDate() const { return dtpDelo; }
    QLineEdit* CardNumberEdit() const { return edCardNumber; }
    QLineEdit* CardIssuedEdit() const { return edCardIssued; }
    TSLDateTimePicker* CardDate() const { return dtpCard; }
    QPlainTextEdit* CommentEdit() const { return mmComment; }
    QGroupBox* ManagerPanel() const { return gbMol; }
    QGroupBox* FirmInfoGroup() const { return gbFirmInfo; }
    QGroupBox* CardGroup() const { return gbCard; }
    QPushButton* SearchCancelButton() const { return btnSrchCancel; }
    QPushButton* ExportButton() const { return bbOffice; }
    QPushButton* DealerCancelButton() const { return btnDealerCancel; }
    TPersonInfo& PersonInfo() { return *m_personInfo; }

private:
    void buildSearchTab();
    void buildDealerTab();
    void fillCodeListCombos(bool searchToo);
    void showDealerTab(const QString& caption);
    void recolourNumber();
    bool validate();
    bool findSimilar();
    bool hasDuplicateNumber() const;
    bool confirmDoubtfulNumbers();
    bool write();
    void setFocusToSecondTab(bool numberFirst);
    void openHistory();

    bool m_registerMode;
    bool m_personsOnly;
    int m_key = 0;
    QString m_confirmedDoubts; // what the clerk confirmed for the save under way (logged)
    int m_resultKey = 0;
    int m_managerKey = 0;
    QString m_rememberedNumber;

    QTabWidget* pcMain;
    QWidget* tsRegister;
    QWidget* tsDealer;
    QGroupBox* gbSearch;
    QLineEdit* edSrchDealer;
    TNewB* nbSrchDealer;
    TComboBoxNew* cbSrchCity;
    QLineEdit* edSrchAddress;
    TNewB* nbSrchAddress;
    QLineEdit* edSrchBulstat;
    TNewB* nbSrchBulstat;
    TDBHintGrid* dbgDealers;
    TBetterNavigator* navigator;
    QPushButton* btnSrchCancel;
    QPushButton* bbOffice;
    TSimpleMemData dxDealers;

    QGroupBox* gbDealer;
    QRadioButton* rbFirm;
    QRadioButton* rbPerson;
    QLineEdit* edDealerName;
    QLabel* lblBulstat;
    QLineEdit* edDealerBulstat;
    QLabel* lblDN;
    QLineEdit* edDealerDN;
    QLineEdit* edDealerAddress;
    QLineEdit* edDealerPhone;
    TComboBoxNew* cbDealerCity;
    TComboBoxNew* cbDealerRegion;
    QLineEdit* edDealerFax;
    QLineEdit* edDealerEmail;
    QPushButton* btnLBD;
    QGroupBox* gbMol;
    QLineEdit* edMolName;
    QLineEdit* edMolEGN;
    QLineEdit* edMolPhone;
    QGroupBox* gbFirmInfo;
    QLineEdit* edResh;
    QLineEdit* edCourt;
    QLineEdit* edDelo;
    TSLDateTimePicker* dtpDelo;
    QLineEdit* edRegister;
    QLineEdit* edTom;
    QLineEdit* edPartida;
    QGroupBox* gbCard;
    QLineEdit* edCardNumber;
    QLineEdit* edCardIssued;
    TSLDateTimePicker* dtpCard;
    QPlainTextEdit* mmComment;
    QPushButton* btnDealerCancel;

    std::unique_ptr<TPersonInfo> m_personInfo;
};

} // namespace vendaria
