#pragma once
// TfrmeSrchObject: the trade-site criteria of a register ("Критерии за търсене - Обект"):
// kind, town, quarter, street and number, name, cadastral number, block, zone, area range,
// and the first owner and the manager of the site by name and number. Contributes the site's
// columns and its owner's and manager's person blocks to the result.

#include "documents/CriteriaLayout.h"
#include "documents/DataSearch.h"

#include <QGroupBox>

class QLineEdit;

namespace vendaria {

class TComboBoxNew;

class TfrmeSrchObject : public QGroupBox, public IDataSearch {
    Q_OBJECT
public:
    explicit TfrmeSrchObject(QWidget* parent = nullptr);

    // The key column the site is joined on: 1 permits (L_OBJ), 3 notices (OR_OBJECT), 4
    // categorizations (cat.CAT_OBJID), 7 registrations (roomreg.rr_object). Raises otherwise.
    static std::string KeyColumn(int kind);
    int Kind() const { return m_kind; }

    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override;
    TCondition QHistoryWhere(TParamNamer& names) const override;
    void ClearType(int payType) override;

    TComboBoxNew *cbSrchObjType = nullptr, *cbSrchObjCity = nullptr, *cbSrchObjJk = nullptr,
                 *cbSrchObjStreet = nullptr, *cbSrchObjZone = nullptr;
    TTextCriterion edSrchObjName, edSrchObjStreetNum, edSrchCadNum, edSrchBlock, edSrchOwner,
        edSrchOwnerBulstat, edSrchManager, edSrchManagerBulstat;
    QLineEdit *edAreaFrom = nullptr, *edAreaTo = nullptr;

private:
    TCondition where(TParamNamer& names, const std::string& site) const;
    int m_kind = 0;
};

} // namespace vendaria
