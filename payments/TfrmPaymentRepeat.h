#pragma once
// TfrmPaymentRepeat: the repeated requests ("Автоматизирано подаване на заявки"): a register's
// live cash-desk requests of a base year, listed and copied to a new year through
// TPaymentRepeat. The copy shows how far it is and stops at "Прекъсване" between documents.

#include "data/SimpleMemData.h"
#include "payments/PaymentGroup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vendaria {

class TDBHintGrid;
class TSLDateTimePicker;
struct TPaymentRegister;

class TfrmPaymentRepeat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPaymentRepeat(QWidget* parent = nullptr);
    ~TfrmPaymentRepeat() override;

    // The buttons' actions (also driven by tests); failures are shown, never raised.
    void ClearCriteria();
    bool Load();      // "Зареди"
    void AskPrice();  // "Цена" for the selected rows
    TGroupRun Save(); // "Запиши данни"
    void Stop() { m_stop = true; }
    // Chooses the register by its register code (6 permits, 7 notices, 4, 5, 8).
    void ChooseRegister(int registerCode);

    TSimpleMemData& Rows() { return m_rows; }
    std::function<void(int done, int total)> onProgress;

    QSpinBox *seBaseYear, *seWorkYear;
    TSLDateTimePicker *dtpBaseFrom, *dtpBaseTo, *dtpWorkFrom, *dtpWorkTo;
    QComboBox *cbReg, *cbType;
    QPushButton *btnLoad, *btnPrice, *btnSave, *btnStop;
    TDBHintGrid* dbgRows;
    QLabel* lblStatus;

private:
    const TPaymentRegister* chosen() const;
    void fillTypes();

    TSimpleMemData m_rows;
    bool m_stop = false;
};

// Opens the window modally.
void ShowPaymentRepeat(QWidget* parent);

} // namespace vendaria
