/*
 * Builds the SQL pieces that a register's search adds to its own statement to bring in payment
 * requests for a period. ClearType comes first, since it stores the request type that the joins
 * filter on. The Q methods then read the box and the two pickers at the moment of the call, and
 * all return nothing while the box is unticked. The joins only name PAYPREP_FROM and PAYPREP_TO;
 * QWhere supplies their values, so a statement with a join needs QWhere's parameters as well.
 */
#include "payments/TfrmeSrchPaymentPrepare.h"

#include "controls/SLDateTimePicker.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

namespace vendaria {

namespace {

Date dayOf(const QDate& d) {
    return Date::fromYmd(d.year(), d.month(), d.day());
}

} // namespace

TfrmeSrchPaymentPrepare::TfrmeSrchPaymentPrepare(QWidget* parent)
    : QGroupBox(QStringLiteral("Подготвя справката за групови заявки за плащане"), parent) {
    setObjectName(QStringLiteral("frmeSrchPaymentPrepare"));
    setCheckable(true);
    setChecked(false);
    auto* layout = new QHBoxLayout(this);
    dtpPayDateFrom = new TSLDateTimePicker;
    dtpPayDateFrom->setObjectName(QStringLiteral("dtpPayDateFrom"));
    dtpPayDateTo = new TSLDateTimePicker;
    dtpPayDateTo->setObjectName(QStringLiteral("dtpPayDateTo"));
    layout->addWidget(new QLabel(QStringLiteral("от")));
    layout->addWidget(dtpPayDateFrom);
    layout->addWidget(new QLabel(QStringLiteral("до")));
    layout->addWidget(dtpPayDateTo);
    layout->addStretch(1);
}

void TfrmeSrchPaymentPrepare::ClearType(int payType) {
    m_payType = payType;
    const int year = QDate::currentDate().year();
    dtpPayDateFrom->SetDate(QDate(year, 1, 1));
    dtpPayDateTo->SetDate(QDate(year, 12, 31));
    setEnabled(CashDesk() != nullptr);
    setChecked(false);
}

std::string TfrmeSrchPaymentPrepare::QFields() const {
    return isChecked() ? "payment.* " : "";
}

std::string TfrmeSrchPaymentPrepare::QHistoryFields() const {
    return isChecked() ? "payment_hist.* " : "";
}

std::string TfrmeSrchPaymentPrepare::join(const char* table, const std::string& keyColumn) const {
    const std::string t(table);
    // The period is tested inside the join, so a document without a matching request keeps its row
    // with null payment columns. A request with neither date fits any period; one with dates must
    // lie wholly inside it, so 20 December to 5 January does not match a calendar year. The
    // pattern rejects flags whose third character is 1, such as 001.
    return " left join " + t + " payment on (payment.p_id=" + keyColumn +
           ") and (payment.p_type=" + std::to_string(m_payType) +
           ")  and (((payment.P_DTSTART is null) and (payment.P_DTSTOP is null)) or " +
           "((payment.P_DTSTART >= :PAYPREP_FROM) and (payment.P_DTSTOP <= :PAYPREP_TO)))  and "
           "(payment.P_FLAGS not like \"__1%\")";
}

std::string TfrmeSrchPaymentPrepare::QJoin(const std::string& keyColumn) const {
    return isChecked() ? join("payment", keyColumn) : "";
}

std::string TfrmeSrchPaymentPrepare::QHistoryJoin(const std::string& keyColumn,
                                                  const std::string& historyTable) const {
    if (!isChecked())
        return {};
    return join("payment_hist", keyColumn) + " and (" + historyTable +
           ".history_group=payment.history_group) ";
}

TCondition TfrmeSrchPaymentPrepare::QWhere() const {
    if (!isChecked())
        return {};
    TCondition c;
    // The null test keeps documents for which the left join found no request; only joined requests
    // with P_TOID 0 are dropped.
    c.text = " and ((payment.P_TOID<>0)OR(payment.P_TOID is null)) ";
    c.params.emplace_back("PAYPREP_FROM", TCommonPayment::DayValue(dayOf(dtpPayDateFrom->Date())));
    c.params.emplace_back("PAYPREP_TO", TCommonPayment::DayValue(dayOf(dtpPayDateTo->Date())));
    return c;
}

} // namespace vendaria
