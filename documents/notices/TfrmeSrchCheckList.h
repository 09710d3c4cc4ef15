#pragma once
// TfrmeSrchCheckList: the characteristics as criteria. A document matches when it has any of
// the ticked characteristics; it is found once however many of them it has.

#include "documents/DataSearch.h"
#include "documents/notices/TfrmeCheckList.h"

namespace vendaria {

class TfrmeSrchCheckList : public TCheckListGroup, public IDataSearch {
    Q_OBJECT
public:
    explicit TfrmeSrchCheckList(QWidget* parent = nullptr);

    // The key column of a register type's documents: 1 licenses.l_id, 2 termperm.tp_id,
    // 3 notice.or_id, 4 categorize.cat_id, 5 taxi.taxi_id; raises for another type.
    static std::string KeyColumn(int registerType);

    // Remembers the type and fills the list, none ticked.
    void Prepare(int registerType);

    std::string QFields() const override { return {}; }
    std::string QJoin() const override { return {}; }
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override { return {}; }
    void ClearType(int registerType) override { Prepare(registerType); }
};

} // namespace vendaria
