#pragma once
// TfrmeSrchTermPerm: the temporary permits' criteria ("Критерии за търсене - Временни
// разрешения"): number, goods, place, stationary object, area, clerk's file and comment texts,
// the type, the validity, clerk's file and termination date ranges, "Не показва прекратени",
// and the embedded criteria of the holder and of the party carrying out the trade.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

class QCheckBox;

namespace vendaria {

class TComboBoxNew;
class TfrmeSrchDealer;

class TfrmeSrchTermPerm : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchTermPerm(QWidget* parent = nullptr);

    TTextCriterion edSrchNum, edSrchStock, edSrchPlace, edSrchStatObj, edSrchArea, edSrchDeloNum,
        edSrchComment;
    TDateRangeCriterion valid, delo, ceased;
    TComboBoxNew* cbSrchType;
    QCheckBox* chkNoCeased; // "Не показва прекратени"
    TfrmeSrchDealer* frmeSrchDealer;
    TfrmeSrchDealer* frmeSrchManager;

protected:
    TCondition OwnConditions(TParamNamer& names, bool rejected) const override;
    void PrepareOwn() override;
};

} // namespace vendaria
