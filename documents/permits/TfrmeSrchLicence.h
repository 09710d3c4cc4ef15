#pragma once
// TfrmeSrchLicence: the permits' criteria ("Критерии за търсене - Разрешителни" and
// "Допълнителни критерии"): number, volume and the other texts, the issue and clerk's file date
// ranges, the type, and the embedded firm and site criteria.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

class QComboBox;

namespace vendaria {

class TComboBoxNew;
class TSLDateTimePicker;
class TfrmeSrchDealer;
class TfrmeSrchObject;
class TfrmeSrchCategory;

class TfrmeSrchLicence : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchLicence(QWidget* parent = nullptr);

    TTextCriterion edSrchNum, edSrchTom, edSrchDeloNum, edSrchSanPermit, edSrchFoodLaw, edSrchProt, edSrchInv,
        edSrchPrice, edSrchComment;
    TDateRangeCriterion issued, delo;
    // The issue-date range under the names the permits window gives it.
    QComboBox*& cbSrchDate = issued.combo;
    TSLDateTimePicker*& dtpSrchFrom = issued.from;
    TSLDateTimePicker*& dtpSrchTo = issued.to;
    QComboBox*& cbSrchDeloDate = delo.combo;
    TComboBoxNew* cbSrchType;
    TfrmeSrchDealer* frmeSrchDealer;
    TfrmeSrchObject* frmeSrchObject;
    TfrmeSrchCategory* frmeSrchCategory;

protected:
    TCondition OwnConditions(TParamNamer& names, bool stopped) const override;
    void PrepareOwn() override;
};

} // namespace vendaria
