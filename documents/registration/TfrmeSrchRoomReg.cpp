/*
 * Builds the search panel for registrations and turns what the clerk enters into SQL conditions
 * with named parameters. The constructor hands the base class the fixed parts of the statement,
 * then lays out the own criteria and embeds the panels for applicant, representative and site.
 * PrepareOwn fills the lists and zeroes the number ranges, and OwnConditions collects one
 * condition after another into a single text with its parameters.
 */
#include "documents/registration/TfrmeSrchRoomReg.h"

#include "controls/ComboBoxNew.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/TfrmeSrchObject.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpinBox>

namespace vendaria {

namespace {

// Every column of the registration and its kind; the embedded panels add theirs. No row is
// deleted, so every registration is live.
TSearchShape roomRegShape() {
    // The pieces are meant to be joined into one statement, which is why they carry spaces at
    // their ends. The left join keeps registrations whose kind has no match in roomreg_type. The
    // where clause is present from the start, so every further condition can simply begin with
    // "and".
    TSearchShape shape;
    shape.columns = "select RR_ID DOCID, RR_CERTNUM NUM, RR_CERTDATE NUMDATE, roomreg.*, roomreg_type.*, ";
    shape.from = " from roomreg ";
    shape.baseJoins = " left join roomreg_type on roomreg_type.rrt_id = roomreg.rr_type ";
    shape.whereLive = shape.whereDeleted = " where (RR_ID > 0) ";
    shape.order = " order by RR_CERTNUM";
    return shape;
}

} // namespace

TfrmeSrchRoomReg::TfrmeSrchRoomReg(QWidget* parent) : TfrmeSrchRegister(roomRegShape(), parent) {
    setObjectName(QStringLiteral("frmeSrchRoomReg"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Критерии за търсене - Регистрация"));
    auto* grid = new QGridLayout(own);
    edSrchCertNum = AddTextCriterion(grid, 0, QStringLiteral("Удостоверение номер"),
                                     QStringLiteral("edSrchCertNum"), 100);
    // The certificate number is matched as typed, without a match-mode button.
    edSrchCertNum.mode->hide();
    // Cleared only after the hide call, which still needs the pointer. From here on the criterion
    // has no mode button to consult.
    edSrchCertNum.mode = nullptr;
    certDate = AddDateRangeCriterion(grid, 1, QStringLiteral("Дата на удостоверение"), "cbSrchCertDate");
    edSrchRegNum =
        AddTextCriterion(grid, 2, QStringLiteral("Регистрация номер"), QStringLiteral("edSrchRegNum"), 100);
    regDate = AddDateRangeCriterion(grid, 3, QStringLiteral("Дата на регистрация"), "cbSrchRegDate");
    edSrchStopNum =
        AddTextCriterion(grid, 4, QStringLiteral("Прекратяване номер"), QStringLiteral("edSrchStopNum"), 100);
    stopDate = AddDateRangeCriterion(grid, 5, QStringLiteral("Дата на прекратяване"), "cbSrchStopDate");
    edSrchCapacity =
        AddTextCriterion(grid, 6, QStringLiteral("Капацитет"), QStringLiteral("edSrchCapacity"), 100);
    // Capacity can be searched in two ways: the row above works on the text as typed, this one on
    // the number column. Beds follow the same pattern below.
    capacity = AddNumberRangeCriterion(grid, 7, QStringLiteral("Капацитет (брой)"), "cbSrchCapacity");
    edSrchBeds = AddTextCriterion(grid, 8, QStringLiteral("Брой легла"), QStringLiteral("edSrchBeds"), 100);
    beds = AddNumberRangeCriterion(grid, 9, QStringLiteral("Брой легла (брой)"), "cbSrchBeds");
    edSrchSeason =
        AddTextCriterion(grid, 10, QStringLiteral("Сезонност"), QStringLiteral("edSrchSeason"), 100);
    cbSrchType = new TComboBoxNew;
    cbSrchType->setObjectName(QStringLiteral("cbSrchType"));
    AddCriterionRow(grid, 11, QStringLiteral("Тип на място за настаняване"), cbSrchType);

    frmeSrchDealer = new TfrmeSrchDealer;
    frmeSrchDealer->setTitle(QStringLiteral("Критерии за търсене - Заявител"));
    // The same panel class serves applicant and representative, so the second one needs its own
    // object name, title and prefix to be told apart.
    frmeSrchManager = new TfrmeSrchDealer;
    frmeSrchManager->setObjectName(QStringLiteral("frmeSrchManager"));
    frmeSrchManager->setTitle(QStringLiteral("Критерии за търсене - Представител"));
    // The representative's party joins under names of its own.
    frmeSrchManager->SetPrefix("manager");
    frmeSrchObject = new TfrmeSrchObject;
    Embed(frmeSrchDealer, frmeSrchDealer, 7, false);
    Embed(frmeSrchManager, frmeSrchManager, 8, false);
    Embed(frmeSrchObject, frmeSrchObject, 7, true);
}

void TfrmeSrchRoomReg::PrepareOwn() {
    for (QComboBox* combo : {certDate.combo, regDate.combo, stopDate.combo})
        FillDateRangeCombo(combo, true);
    FillNumberRangeCombo(capacity.combo);
    FillNumberRangeCombo(beds.combo);
    // Both bounds of both ranges start at 0, so no figures from an earlier search remain.
    for (QSpinBox* s : {capacity.low, capacity.high, beds.low, beds.high})
        s->setValue(0);
    FillNomenCombo(*cbSrchType, "ROOMREG_TYPE");
}

// The flag is left unnamed because it changes nothing here. All criteria add to the same text and
// parameter list, and names hands out the parameter names so that one statement does not use a
// name twice.
TCondition TfrmeSrchRoomReg::OwnConditions(TParamNamer& names, bool) const {
    TCondition c;
    c += edSrchCertNum.Condition("RR_CERTNUM", names);
    // The column is passed twice because the criterion takes two columns, and a registration has a
    // single date to compare.
    c += certDate.Condition("RR_CERTDATE", "RR_CERTDATE", names);
    c += edSrchRegNum.Condition("RR_REGNUM", names);
    c += regDate.Condition("RR_REGDATE", "RR_REGDATE", names);
    c += edSrchStopNum.Condition("RR_STOPNUM", names);
    c += stopDate.Condition("RR_STOPDATE", "RR_STOPDATE", names);
    c += edSrchCapacity.Condition("RR_CAPACITY", names);
    c += capacity.Condition("RR_CAPACITY_INT", names);
    c += edSrchBeds.Condition("RR_BEDS", names);
    c += beds.Condition("RR_BEDS_INT", names);
    c += edSrchSeason.Condition("RR_SEASON", names);
    // The generated name goes into the text and the parameter list alike, since the value is bound
    // by that name. A negative index means no kind was picked and adds no condition.
    if (cbSrchType->Idx() >= 0) {
        const std::string param = names.Next("RR_TYPE");
        c.text += " and (RR_TYPE = :" + param + ") ";
        c.params.emplace_back(param, Value(cbSrchType->Idx()));
    }
    return c;
}

} // namespace vendaria
