#pragma once
// TfrmeSrchDealer: the firm criteria of a register ("Критерии за търсене - Търговец"): name
// and BULSTAT/ЕГН of the party and of its МОЛ, and its town. Contributes the party's person
// blocks to the result; a register showing two parties embeds two, the second with its own
// column prefix.

#include "documents/CriteriaLayout.h"
#include "documents/DataSearch.h"

#include <QGroupBox>

namespace vendaria {

class TComboBoxNew;

class TfrmeSrchDealer : public QGroupBox, public IDataSearch {
    Q_OBJECT
public:
    explicit TfrmeSrchDealer(QWidget* parent = nullptr);

    // The key column the party is joined on, by kind: 1 permits, 2 temporary permits, 3
    // notices, 4 categorizations, 5 taxi permits, 6 manager of a temporary permit, 7 dealer
    // and 8 manager of a registration. Raises for another kind.
    static std::string KeyColumn(int kind);

    // The alias prefix of the result columns ("dealer" unless the register sets another).
    void SetPrefix(const std::string& prefix) { m_prefix = prefix; }
    const std::string& Prefix() const { return m_prefix; }
    int Kind() const { return m_kind; }

    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    // Over the history twins the names are cleaned on the server, row by row.
    TCondition QHistoryWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override;
    void ClearType(int payType) override;

    TTextCriterion edSrchDealer, edSrchBulstat, edSrchDealerManager, edSrchDealerManagerBulstat;
    TComboBoxNew* cbSrchDealerCity = nullptr;

private:
    TCondition conditions(TParamNamer& names, bool cleanNames) const;

    std::string m_prefix = "dealer";
    int m_kind = 0;
};

} // namespace vendaria
