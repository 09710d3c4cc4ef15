#pragma once
// TfrmPaymentsOld: a payment made outside the cash desk (a local payment, P_TOID 0), new or
// edited: period, amount, interest, comment, invoice number and date.

#include "data/Value.h"

#include <QDialog>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vendaria {

class TSLDateTimePicker;

class TfrmPaymentsOld : public QDialog {
    Q_OBJECT
public:
    // number below 1: a new payment with the amount and comment given; else that payment.
    TfrmPaymentsOld(int documentId, int firmId, int paymentType, const std::string& title1,
                    const std::string& title2, int number, double amount, const std::string& comment,
                    QWidget* parent = nullptr);
    // "Добави"/"Запис": saves and closes with OK; false (and shown) when it did not save.
    bool Save();

    TSLDateTimePicker *dtpStart, *dtpStop, *dtpInv;
    QLineEdit *edPrice, *edInterest, *edComment, *edInv;
    QGroupBox* gbPayment;
    QPushButton* bbAddNew;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_documentId, m_firmId, m_paymentType, m_number;
};

// Shows the window; true when the payment was saved.
bool EditOldPayment(int documentId, int firmId, int paymentType, const std::string& title1,
                    const std::string& title2, int number, double amount, const std::string& comment,
                    QWidget* parent = nullptr);

} // namespace vendaria
