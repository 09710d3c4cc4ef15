/*
 * Adapts the payments' criteria panel to the IDataSearch interface by forwarding each call to it,
 * adding the stored key column and history table where the panel's joins need them.
 */
#include "app/PaymentPrepareSearch.h"

#include "payments/TfrmeSrchPaymentPrepare.h"

namespace vendaria {

// The panel becomes the QObject parent and deletes this adapter with itself, so callers must not
// delete it.
TPaymentPrepareSearch::TPaymentPrepareSearch(TfrmeSrchPaymentPrepare* panel, std::string keyColumn,
                                             std::string historyTable)
    : QObject(panel), m_panel(panel), m_key(std::move(keyColumn)), m_historyTable(std::move(historyTable)) {}

std::string TPaymentPrepareSearch::QFields() const {
    return m_panel->QFields();
}

std::string TPaymentPrepareSearch::QJoin() const {
    return m_panel->QJoin(m_key);
}

TCondition TPaymentPrepareSearch::QWhere(TParamNamer&) const {
    return m_panel->QWhere();
}

std::string TPaymentPrepareSearch::QHistoryFields() const {
    return m_panel->QHistoryFields();
}

std::string TPaymentPrepareSearch::QHistoryJoin() const {
    return m_panel->QHistoryJoin(m_key, m_historyTable);
}

void TPaymentPrepareSearch::ClearType(int payType) {
    m_panel->ClearType(payType);
}

} // namespace vendaria
