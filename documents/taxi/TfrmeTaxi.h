#pragma once
// TfrmeTaxi: the permit frame of the taxi register: the shared document frame (number from
// the type's counter, "от", holder, termination and deletion) with the permit's own fields —
// "до", carrier number, clerk's file, issue date, hologram sticker, comment — the vehicle
// frame, the list of drivers and the tax-liable person.

#include "documents/TfrmeDocumentBase.h"
#include "documents/taxi/TaxiDrivers.h"

class QTableWidget;

namespace vendaria {

class TfrmeCar;

class TfrmeTaxi : public TfrmeDocumentBase {
    Q_OBJECT
public:
    explicit TfrmeTaxi(QWidget* parent = nullptr);

    void Load(int key) override;
    int Save() override;
    // The tax-liable person when system string 24 says so, else the holder.
    int GetPayerID() const override;
    QString PaymentDescription() const override;
    QString PaymentDocumentText() const override;
    int GetDutyPersonID() const;

    // The driver list's actions (the buttons after their pickers). Each shows its refusal and
    // returns false when nothing changed.
    bool AddDriver(int person);
    bool RemoveDriver(int row);
    bool ToggleDriverActive(int row);
    bool ChangeDriverComment(int row);
    bool ReplaceDriver(int row, int person);
    const TTaxiDrivers& Drivers() const { return m_drivers; }
    int CurrentDriverRow() const;

    // The shared controls under the names the taxi window gives them.
    QLineEdit*& edNum = edNumber;
    TComboBoxNew*& cbTaxiType = cbType;
    QCheckBox* chkDateTo;
    TSLDateTimePicker* dtpTaxiTo;
    QLineEdit *edCarterNum, *edDeloNum, *edHologramSticker, *edComment;
    TSLDateTimePicker *dtpDeloDate, *dtpIssue;
    TfrmeCar* frmeCar1;
    TfrmeDealerQuick* frmeDealerQuick2;
    QTableWidget* dbgDrivers;
    QPushButton *btnAdd, *btnDel, *btnEdit, *btnActive, *btnComment;

protected:
    void ResetOwn() override;
    void LoadOwn(TSimpleQuery& row) override;
    TColumnValues OwnValues() const override;
    void CopyOwnFrom(const TfrmeDocumentBase& other) override;
    bool ValidateOwn() override;
    QString LockedText() const override {
        return QStringLiteral("Не може да променяте прекратено или изтрито разрешително!!!");
    }
    void PrepareOwn(int group, TColumnValues& values) override;
    void SaveOwnRows(int key, int group) override;
    bool NumberRequired() const override { return false; }
    bool TermShown() const override { return false; }

private:
    void showDrivers();
    bool hasRow(int row) const;
    void pickDriver();
    void pickReplacement();

    TTaxiDrivers m_drivers;
    int m_loadedCar = 0;
    int m_loadedDuty = 0;
};

} // namespace vendaria
