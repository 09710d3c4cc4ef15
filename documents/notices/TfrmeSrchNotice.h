#pragma once
// TfrmeSrchNotice: the notices' criteria ("Критерии за търсене - Уведомление"): register
// number, volume, clerk's number, activity and operating certificate; kind, alcohol and
// tobacco; the register, clerk's, certificate and termination dates; the characteristics and
// the embedded trader and site criteria. Each notice is one row of the result.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

class QCheckBox;
class QComboBox;

namespace vendaria {

class TComboBoxNew;
class TfrmeSrchCheckList;
class TfrmeSrchDealer;
class TfrmeSrchObject;

// The search shape of the notices: the notice with its kind and its responsible person.
TSearchShape NoticeSearchShape();

class TfrmeSrchNotice : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchNotice(QWidget* parent = nullptr);

    TTextCriterion edSrchRegNum, edSrchTom, edSrchDeloNum, edSrchActivity, edSrchCertOper;
    TDateRangeCriterion regDate, deloDate, breakDate;
    // The certificate date: one day gives both bounds.
    QComboBox* cbSrchCertDate;
    TSLDateTimePicker* dtpSrchCertDate;
    TComboBoxNew* cbSrchType;
    QCheckBox *chkSrchSpirt, *chkSrchTobacco, *chkSrchStopped;
    TfrmeSrchCheckList* frmeSrchCheckList;
    TfrmeSrchDealer* frmeSrchDealer;
    TfrmeSrchObject* frmeSrchObject;

protected:
    TCondition OwnConditions(TParamNamer& names, bool stopped) const override;
    void PrepareOwn() override;
};

} // namespace vendaria
