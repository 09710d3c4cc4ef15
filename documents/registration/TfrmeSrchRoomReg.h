#pragma once
// TfrmeSrchRoomReg: the registrations' criteria ("Критерии за търсене - Регистрация"): the
// certificate, registration and termination numbers with their date ranges, capacity and beds
// as text and as a number range, the season and the kind, with the applicant's, the
// representative's and the site's criteria embedded.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

namespace vendaria {

class TComboBoxNew;
class TfrmeSrchDealer;
class TfrmeSrchObject;

class TfrmeSrchRoomReg : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchRoomReg(QWidget* parent = nullptr);

    TTextCriterion edSrchCertNum, edSrchRegNum, edSrchStopNum, edSrchCapacity, edSrchBeds, edSrchSeason;
    TDateRangeCriterion certDate, regDate, stopDate;
    TNumberRangeCriterion capacity, beds;
    TComboBoxNew* cbSrchType;
    TfrmeSrchDealer *frmeSrchDealer, *frmeSrchManager;
    TfrmeSrchObject* frmeSrchObject;

protected:
    TCondition OwnConditions(TParamNamer& names, bool stopped) const override;
    void PrepareOwn() override;
};

} // namespace vendaria
