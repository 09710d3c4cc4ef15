#pragma once
// TTaxesForPeriodForm: monthly requests of one fee for a period ("Групово попълване на
// такси"): the rows are built month by month, may be edited or added to, and are made in
// the cash desk and in PAYMENT as one unit (all or none).

#include "payments/PaymentDocument.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vendaria {

class TSLDateTimePicker;

class TTaxesForPeriodForm : public QDialog {
    Q_OBJECT
public:
    struct TRow {
        Date Start, Stop, ToDate;
        std::string Comment;
        double Price = 0;
    };
    // Reads the fee (one cash-desk code); raises EPayment when the link is closed or the fee
    // is not one code, EPrivilege without right 1601.
    TTaxesForPeriodForm(const TPaymentDocument& document, int taxId, QWidget* parent = nullptr);

    // The rows from the fields (FillTaxesForPeriod), into the grid.
    void FillTaxesForPeriod();
    // "Добавяне": one row from the period, amount and text.
    void AddRow();
    // The rows as the grid holds them (edited cells included).
    std::vector<TRow> Rows() const;
    // "OK": every row's request in one unit; "Готово." and closes with OK. False (and shown)
    // when nothing was made.
    bool Save();

    QLineEdit *uiTaxText, *uiTax, *uiPrice;
    TSLDateTimePicker *uiBegin, *uiEnd;
    QSpinBox* uiDaysPeroid;
    QCheckBox* uiMonthsCheckBox;
    QTableWidget* uiGrid;
    QPushButton *uiAddButton, *uiRefreshButton, *uiOKButton;

private:
    void appendRow(const TRow& row);

    TPaymentDocument m_document;
    int m_taxCode = 0;
    std::string m_description;
};

// The rows of FillTaxesForPeriod for a period, without the window.
std::vector<TTaxesForPeriodForm::TRow> MonthlyRows(Date begin, Date end, int dueDays, double price,
                                                   const std::string& description, const std::string& suffix,
                                                   bool monthsInText);

} // namespace vendaria
