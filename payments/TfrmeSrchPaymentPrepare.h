#pragma once
// TfrmeSrchPaymentPrepare: the payments' panel in a register's criteria ("Подготвя справката
// за групови заявки за плащане"). While its box is ticked the register's search returns each
// document together with its live request for the chosen period (or without one), ready for
// the group-request tab. The period's days are bound values of the composed statement.

#include "search/Criteria.h"

#include <QGroupBox>
#include <string>

namespace vendaria {

class TSLDateTimePicker;

class TfrmeSrchPaymentPrepare : public QGroupBox {
    Q_OBJECT
public:
    explicit TfrmeSrchPaymentPrepare(QWidget* parent = nullptr);

    // The current year as the period; enabled only while the cash-desk link is open; unticked.
    void ClearType(int payType);
    bool IsChecked() const { return isChecked(); }

    // The statement fragments (empty while unticked; the select list without commas around it);
    // keyColumn: the register's key in the search.
    std::string QFields() const;
    std::string QJoin(const std::string& keyColumn) const;
    TCondition QWhere() const;
    std::string QHistoryFields() const;
    std::string QHistoryJoin(const std::string& keyColumn, const std::string& historyTable) const;

    TSLDateTimePicker *dtpPayDateFrom, *dtpPayDateTo;

private:
    std::string join(const char* table, const std::string& keyColumn) const;
    int m_payType = 0;
};

} // namespace vendaria
