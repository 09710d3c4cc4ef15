#pragma once
// The panels the taxi criteria embed besides the firm criteria: the drivers (name, ЕГН and
// whether the report lists them), the tax-liable person (the firm criteria joined on the
// permit's tax-liable column) and the vehicle criteria of the vehicles register.

#include "documents/CriteriaLayout.h"
#include "documents/DataSearch.h"
#include "documents/TfrmeSrchDealer.h"

#include <QGroupBox>

class QCheckBox;

namespace vendaria {

class TfrmeSrchCar;

class TTaxiDriverCriteria : public QGroupBox, public IDataSearch {
    Q_OBJECT
public:
    explicit TTaxiDriverCriteria(QWidget* parent = nullptr);

    // Whether the drivers join the statement: asked for, or a driver looked for.
    bool Active() const;
    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override { return {}; }
    void ClearType(int payType) override;

    TTextCriterion edSrchDriver, edSrchDriverEGN;
    QCheckBox* cbDealerDriverInclude;
};

class TTaxiDutyCriteria : public TfrmeSrchDealer {
    Q_OBJECT
public:
    explicit TTaxiDutyCriteria(QWidget* parent = nullptr);

    std::string QJoin() const override;
    std::string QHistoryJoin() const override { return {}; }
};

// The vehicle criteria as a panel of a document register's criteria.
class TTaxiCarCriteria : public IDataSearch {
public:
    explicit TTaxiCarCriteria(TfrmeSrchCar& frame) : m_frame(frame) {}

    std::string QFields() const override;
    std::string QJoin() const override;
    TCondition QWhere(TParamNamer& names) const override;
    std::string QHistoryJoin() const override { return {}; }
    void ClearType(int payType) override;

private:
    TfrmeSrchCar& m_frame;
};

} // namespace vendaria
