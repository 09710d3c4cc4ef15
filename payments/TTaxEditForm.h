#pragma once
// TTaxEditForm: editing a cash-desk request ("Редакция на такса"): its text, amount and
// period. Saving makes a new request with the new values and deletes the old one with a
// reason, in the cash desk and in PAYMENT, as one unit.

#include "payments/PaymentDocument.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vendaria {

class TSLDateTimePicker;

class TTaxEditForm : public QDialog {
    Q_OBJECT
public:
    struct TRequest {
        TPaymentDocument Document;
        int Number = 0, TaxOrderId = 0, TaxCode = 0;
        std::string Info, FirmName;
        double Amount = 0;
        Date Start, Stop, RequestDate;
    };
    explicit TTaxEditForm(TRequest request, QWidget* parent = nullptr);

    // OK: the new request and the old one's removal; closes with OK. False (and shown) when
    // nothing was saved.
    bool Save();
    // The new number made by the last Save.
    int NewNumber() const { return m_newNumber; }

    QLineEdit *uiTaxText, *uiPrice;
    TSLDateTimePicker *uiTaxStart, *uiTaxStop;
    QSpinBox* uiDays;
    QPushButton *uiOKButton, *uiCancelButton;

private:
    void startChanged();
    void stopChanged();
    void daysChanged();
    // Replaces every occurrence (any case) of the old day's text in uiTaxText by the new one's.
    void replaceDay(Date before, Date after);

    TRequest m_request;
    Date m_start, m_stop;
    bool m_updating = false;
    int m_newNumber = 0;
};

} // namespace vendaria
