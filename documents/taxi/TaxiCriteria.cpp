/*
 * Supplies the pieces of SQL that the driver, tax-liable person and vehicle panels add to the taxi
 * search: columns, joins and conditions. The pieces depend on each other, since columns and
 * conditions use table aliases that only the matching QJoin brings in. The driver panel
 * contributes its columns and join only while it is active, the tax-liable panel reuses the firm
 * criteria under its own alias, and the vehicle panel forwards to the frame it was given.
 */
#include "documents/taxi/TaxiCriteria.h"

#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/CriteriaWidgets.h"
#include "search/PersonBlock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace vendaria {

TTaxiDriverCriteria::TTaxiDriverCriteria(QWidget* parent)
    : QGroupBox(QStringLiteral("Критерии за търсене - Водачи"), parent) {
    setObjectName(QStringLiteral("frmeSrchDrivers"));
    auto* grid = new QGridLayout(this);
    edSrchDriver = AddTextCriterion(grid, 0, QStringLiteral("Име"), QStringLiteral("edSrchDriver"), 100);
    edSrchDriverEGN = AddTextCriterion(grid, 1, QStringLiteral("ЕГН"), QStringLiteral("edSrchDriverEGN"), 20);
    cbDealerDriverInclude =
        new QCheckBox(QStringLiteral("Включва информацич за водачите на МПС в справката"));
    cbDealerDriverInclude->setObjectName(QStringLiteral("cbDealerDriverInclude"));
    grid->addWidget(cbDealerDriverInclude, 2, 0, 1, 3);
}

// A filled name or number is enough without the tick, because the conditions in QWhere refer to
// DRIVER and would fail without its join. Spaces alone do not count as filled.
bool TTaxiDriverCriteria::Active() const {
    return cbDealerDriverInclude->isChecked() || !edSrchDriver.edit->text().trimmed().isEmpty() ||
           !edSrchDriverEGN.edit->text().trimmed().isEmpty();
}

// The text ends in a comma, so the statement must have another column after it.
std::string TTaxiDriverCriteria::QFields() const {
    return Active() ? PersonColumns("driver") + ", \r\n" : std::string();
}

// The removal test stands in the join and not in the where clause, so a permit whose drivers are
// all removed still appears, with empty driver columns. A permit with three remaining drivers
// gives three rows.
std::string TTaxiDriverCriteria::QJoin() const {
    if (!Active())
        return {};
    return " left join CARDRIVERS on ((TAXI_ID=CARDRIVER_ID) and ((CARDRIVERS.CARDRIVER_ERASED = 0) or "
           "(CARDRIVERS.CARDRIVER_ERASED is null))) \r\n left join FIRMS DRIVER on "
           "(CARDRIVER_PERSON=DRIVER.F_ID) "
           "\r\n left join city_kl drivercity on drivercity.ck_id = driver.f_city \r\n";
}

TCondition TTaxiDriverCriteria::QWhere(TParamNamer& names) const {
    TCondition c;
    c += edSrchDriver.Condition("DRIVER.F_NAME", names);
    c += edSrchDriverEGN.Condition("DRIVER.F_BULSTAT", names);
    return c;
}

// The tick is set after the clearing, so a cleared panel always ends up active and the report
// lists the drivers.
void TTaxiDriverCriteria::ClearType(int) {
    ClearCriteria(this, false);
    cbDealerDriverInclude->setChecked(true);
}

TTaxiDutyCriteria::TTaxiDutyCriteria(QWidget* parent) : TfrmeSrchDealer(parent) {
    setObjectName(QStringLiteral("frmeSrchDealer2"));
    setTitle(QStringLiteral("Критерии за търсене - Данъчно задължено лице"));
    SetPrefix("taxiduty");
}

// The alias has to match the prefix set in the constructor. It also keeps this person's tables
// apart from those of the permit's holder in the same statement.
std::string TTaxiDutyCriteria::QJoin() const {
    return PersonBlockJoins("taxiduty", "taxi.taxi_dutypersonid");
}

std::string TTaxiCarCriteria::QFields() const {
    return m_frame.QFields();
}

// Joins on the permit's car column, which is all that ties the general vehicle criteria to taxi
// permits.
std::string TTaxiCarCriteria::QJoin() const {
    return m_frame.QJoin("taxi.taxi_car");
}

TCondition TTaxiCarCriteria::QWhere(TParamNamer& names) const {
    return m_frame.QWhere(names);
}

void TTaxiCarCriteria::ClearType(int) {
    m_frame.Prepare();
}

} // namespace vendaria
