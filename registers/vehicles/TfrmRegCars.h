#pragma once
// TfrmRegCars ("Регистър превозните средства"): the vehicles register. The "Регистър" tab
// searches the vehicles by the vehicle criteria; the "Превозно средство" tab shows one vehicle
// in the vehicle frame for adding and editing. Opened as a register from the main menu, or as
// a chooser from the vehicle frame.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"

class QPushButton;
class QTabWidget;

namespace vendaria {

class TDBHintGrid;
class TfrmeCar;
class TfrmeSrchCar;

class TfrmRegCars : public TSimpleForm {
    Q_OBJECT
public:
    // registerMode: a double click edits; otherwise it chooses. A key above 0 opens that
    // vehicle on "Превозно средство".
    TfrmRegCars(QWidget* parent, int key, bool registerMode, int popUpDelayMs = 0);
    ~TfrmRegCars() override;

    // The key the window returns when it closed with OK: the one chosen or edited last, or
    // the one it was opened with.
    int ChosenKey() const { return m_chosenKey; }

    // The buttons' actions.
    bool Search();        // "Търси"
    void ClearAll();      // "Изчистване"
    void AddCar();        // "Добавяне"
    void EditFocused();   // "Редактиране"
    void ChooseFocused(); // "OK" on the register tab
    bool SaveCar();       // "Запис": true when the vehicle was written
    void SaveAndClose();  // "ОК" on the vehicle tab

    int FocusedKey() const;
    const TSimpleMemData& Results() const { return m_results; }
    QTabWidget* Tabs() const { return pcMain; }
    TfrmeCar* CarFrame() const { return uiCar; }
    TfrmeSrchCar* Criteria() const { return frmeSrchCar; }
    TDBHintGrid* Grid() const { return dbgCars; }

    static constexpr int kRegisterTab = 0;
    static constexpr int kCarTab = 1;

    QPushButton *bbAdd, *bbEdit, *bbOK, *bbCancel, *bbOffice, *btnSearch, *btnClear;
    QPushButton *bbNew, *bbSave, *bbSaveOK, *bbCancel2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCarTab();
    void setResultButtons();
    bool allowed(int action);

    QTabWidget* pcMain;
    TfrmeSrchCar* frmeSrchCar;
    TDBHintGrid* dbgCars;
    TfrmeCar* uiCar;
    TSimpleMemData m_results;
    bool m_registerMode;
    int m_chosenKey;
};

} // namespace vendaria
