#pragma once
// TPaymentPrepareSearch: the payments' criteria panel (TfrmeSrchPaymentPrepare) as one of a
// register's embedded criteria panels, joined on the register's key column in its search.

#include "documents/DataSearch.h"

#include <QObject>
#include <string>

namespace vendaria {

class TfrmeSrchPaymentPrepare;

class TPaymentPrepareSearch : public QObject, public IDataSearch {
public:
    // Owned by the panel; keyColumn: the register's key as its search names it.
    TPaymentPrepareSearch(TfrmeSrchPaymentPrepare* panel, std::string keyColumn, std::string historyTable);

    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryFields() const override;
    std::string QHistoryJoin() const override;
    void ClearType(int payType) override;

private:
    TfrmeSrchPaymentPrepare* m_panel;
    std::string m_key, m_historyTable;
};

} // namespace vendaria
