#pragma once
// TfrmeSrchTaxi ("Разрешително за таксиметров превоз"): the taxi permits' criteria — number,
// comment, carrier number, the validity and issue date ranges, only permits not expired, the
// type — with the drivers, the holder, the tax-liable person and the vehicle criteria
// embedded. The driver columns (one result row per driver) come in when asked for or when a
// driver is looked for.

#include "documents/CriteriaLayout.h"
#include "documents/TfrmeSrchRegister.h"

#include <memory>

class QCheckBox;

namespace vendaria {

class TComboBoxNew;
class TfrmeSrchCar;
class TfrmeSrchDealer;
class TTaxiDriverCriteria;
class TTaxiCarCriteria;

class TfrmeSrchTaxi : public TfrmeSrchRegister {
    Q_OBJECT
public:
    explicit TfrmeSrchTaxi(QWidget* parent = nullptr);
    ~TfrmeSrchTaxi() override;

    TTextCriterion edSrchNum, edSrchComment, edSrchCarterNum;
    TDateRangeCriterion valid, issued;
    QCheckBox* chkNotExpired;
    TComboBoxNew* cbSrchType;
    TTaxiDriverCriteria* frmeSrchDrivers;
    TfrmeSrchDealer *frmeSrchDealer1, *frmeSrchDealer2;
    TfrmeSrchCar* frmeSrchCar1;

protected:
    TCondition OwnConditions(TParamNamer& names, bool stopped) const override;
    void PrepareOwn() override;

private:
    std::unique_ptr<TTaxiCarCriteria> m_car;
};

} // namespace vendaria
