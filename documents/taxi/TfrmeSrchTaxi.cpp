/*
 * Builds the search form for taxi permits and turns what the user entered into SQL conditions. The
 * constructor creates the permit's own fields and then embeds the criteria for drivers, holder,
 * tax-liable person and vehicle. PrepareOwn fills the combos, and OwnConditions reads the controls
 * and returns condition text together with the values of its named parameters. Text and values are
 * built side by side, so a name taken from the TParamNamer has to appear in both.
 */
#include "documents/taxi/TfrmeSrchTaxi.h"

#include "controls/ComboBoxNew.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/taxi/Taxi.h"
#include "documents/taxi/TaxiCriteria.h"
#include "registers/NomenCombo.h"
#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/CriteriaWidgets.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>

namespace vendaria {

namespace {

TSearchShape taxiShape() {
    TSearchShape shape = DocumentSearchShape(TaxiDocuments());
    // Replaces whatever order the shared document shape carries, so results come sorted by permit
    // number.
    shape.order = " order by TAXI_REGNUM";
    return shape;
}

} // namespace

TfrmeSrchTaxi::TfrmeSrchTaxi(QWidget* parent) : TfrmeSrchRegister(taxiShape(), parent) {
    setObjectName(QStringLiteral("frmeSrchTaxi"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Разрешително за таксиметров превоз"));
    auto* grid = new QGridLayout(own);
    edSrchNum = AddTextCriterion(grid, 0, QStringLiteral("№"), QStringLiteral("edSrchNum"), 50);
    edSrchCarterNum =
        AddTextCriterion(grid, 1, QStringLiteral("Превозвач №"), QStringLiteral("edSrchCarterNum"), 50);
    edSrchComment =
        AddTextCriterion(grid, 2, QStringLiteral("Коментар"), QStringLiteral("edSrchComment"), 240);
    valid = AddDateRangeCriterion(grid, 3, QStringLiteral("Валидност"), "cbSrchValid");
    issued = AddDateRangeCriterion(grid, 4, QStringLiteral("Издаване"), "cbSrchIssue");
    chkNotExpired = new QCheckBox(QStringLiteral("Не включва изтекли разрешителни"));
    chkNotExpired->setObjectName(QStringLiteral("chkNotExpired"));
    grid->addWidget(chkNotExpired, 5, 1, 1, 2);
    cbSrchType = new TComboBoxNew;
    cbSrchType->setObjectName(QStringLiteral("cbSrchType"));
    AddCriterionRow(grid, 6, QStringLiteral("Вид"), cbSrchType);

    frmeSrchDrivers = new TTaxiDriverCriteria;
    frmeSrchDealer1 = new TfrmeSrchDealer;
    frmeSrchDealer1->setObjectName(QStringLiteral("frmeSrchDealer1"));
    frmeSrchDealer2 = new TTaxiDutyCriteria;
    frmeSrchCar1 = new TfrmeSrchCar;
    frmeSrchCar1->setObjectName(QStringLiteral("frmeSrchCar1"));
    // The adapter holds a reference to the vehicle frame, so the frame has to be created first.
    // Embed below gets both: the adapter for the criteria and the frame as the widget to show.
    m_car = std::make_unique<TTaxiCarCriteria>(*frmeSrchCar1);
    Embed(frmeSrchDrivers, frmeSrchDrivers, 5, false);
    Embed(frmeSrchDealer1, frmeSrchDealer1, 5, false);
    Embed(frmeSrchDealer2, frmeSrchDealer2, 5, false);
    // The vehicle's columns come last: its list ends without a comma.
    Embed(m_car.get(), frmeSrchCar1, 5, true);
}

// Defined here because the unique_ptr member needs the complete TTaxiCarCriteria to delete it, and
// the header only declares that class.
TfrmeSrchTaxi::~TfrmeSrchTaxi() = default;

void TfrmeSrchTaxi::PrepareOwn() {
    FillDateRangeCombo(valid.combo, false, true);
    FillDateRangeCombo(issued.combo, true);
    FillNomenCombo(*cbSrchType, "TAXITYPE");
    chkNotExpired->setEnabled(true);
}

// The fragments written out here start with " and ", so the result fits only after an existing
// condition.
TCondition TfrmeSrchTaxi::OwnConditions(TParamNamer& names, bool stopped) const {
    TCondition c;
    c += edSrchNum.Condition("TAXI_REGNUM", names);
    c += edSrchComment.Condition("TAXI_COMMENT", names);
    c += edSrchCarterNum.Condition("TAXI_CARTERNUM", names);
    c += valid.Condition("TAXI_DATESTART", "TAXI_DATESTOP", names);
    // The issue date is a single day, so one column serves as both ends of the range.
    c += issued.Condition("TAXI_ISSUEDATE", "TAXI_ISSUEDATE", names);
    // A ticked but disabled box is ignored. The comparison includes today, so a permit ending
    // today still counts as not expired.
    if (chkNotExpired->isChecked() && chkNotExpired->isEnabled()) {
        // A permit without an end date never expires.
        const std::string param = names.Next("TAXI_DATESTOP");
        c.text += " and ((TAXI_DATESTOP >= :" + param + ") or (TAXI_DATESTOP is null)) ";
        c.params.emplace_back(param, Value(FromQDate(QDate::currentDate())));
    }
    // The index itself is the stored type value; with nothing chosen it is negative and the type
    // is not restricted.
    if (cbSrchType->Idx() >= 0) {
        const std::string param = names.Next("TAXI_TYPE");
        c.text += " and (TAXI_TYPE = :" + param + ") ";
        c.params.emplace_back(param, Value(cbSrchType->Idx()));
    }
    c.text += stopped ? " and (TAXI_BREAK is not null) " : " and (TAXI_BREAK is null) ";
    return c;
}

} // namespace vendaria
