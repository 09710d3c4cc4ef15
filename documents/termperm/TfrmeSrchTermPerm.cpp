/*
 * Supplies the temporary-permit part of the register search: the fixed pieces of the SQL
 * statement, the criteria fields and the conditions made from them. The shape goes to the base
 * class on construction, PrepareOwn fills the lists of the combos, and OwnConditions turns the
 * user's choices into text and parameters. The conditions begin with "and", so they can only
 * follow one of the shape's where clauses. Two embedded dealer frames cover the holder and the
 * person carrying out the activity.
 */
#include "documents/termperm/TfrmeSrchTermPerm.h"

#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmeSrchDealer.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

namespace vendaria {

namespace {

TSearchShape termPermShape() {
    TSearchShape s;
    // The notice details have two sources. With TP_NOTICE null or 0 they are the number, volume
    // and date stored in the permit itself; with a key such as 25 they come from the
    // OBJECTREGISTER row with OR_ID 25. The list ends in a comma, so further columns must follow
    // it.
    s.columns =
        "select TP_ID DOCID, TP_NOMTXT NUM, TP_DTSTART NUMDATE, "
        " (case coalesce(tp_notice, 0) when 0 then tp_noticenum else notice.OR_NOMTXT END) OR_NOMTXT, "
        " (case coalesce(tp_notice, 0) when 0 then tp_noticetom else notice.OR_RTOM END) OR_RTOM, "
        " (case coalesce(tp_notice, 0) when 0 then tp_noticedate else notice.OR_DTSTART END) OR_DTSTART, "
        " termperm.*, tp_kl.*, ";
    s.from = " from termperm ";
    // Left joins keep permits that have no notice or no type; an inner join would drop them from
    // the results.
    s.baseJoins =
        " left join OBJECTREGISTER NOTICE on notice.or_id = TP_NOTICE left join tp_kl on tk_id = tp_type ";
    // A permit whose erased flag was never set counts as live, as it does in the duplicate test
    // for new periods.
    s.whereLive = " where ((TP_ERASED=\"F\") or (TP_ERASED is null)) ";
    s.whereDeleted = " where (TP_ERASED=\"T\") ";
    s.order = " order by TP_DTSTART desc";
    // Both codes repeat those in the register's description and must change together with them.
    s.payType = 2;
    s.columnSetCode = 4;
    return s;
}

} // namespace

TfrmeSrchTermPerm::TfrmeSrchTermPerm(QWidget* parent) : TfrmeSrchRegister(termPermShape(), parent) {
    setObjectName(QStringLiteral("frmeSrchTermPerm"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Критерии за търсене - Временни разрешения"));
    auto* grid = new QGridLayout(own);
    edSrchNum = AddTextCriterion(grid, 0, QStringLiteral("Разр №"), QStringLiteral("edSrchNum"), 30);
    cbSrchType = new TComboBoxNew;
    cbSrchType->setObjectName(QStringLiteral("cbSrchType"));
    AddCriterionRow(grid, 1, QStringLiteral("Тип"), cbSrchType);
    valid = AddDateRangeCriterion(grid, 2, QStringLiteral("Важи"), "cbSrchValid");
    edSrchStock = AddTextCriterion(grid, 3, QStringLiteral("Стока"), QStringLiteral("edSrchStock"), 200);
    edSrchPlace = AddTextCriterion(grid, 4, QStringLiteral("Място"), QStringLiteral("edSrchPlace"), 200);
    edSrchStatObj =
        AddTextCriterion(grid, 5, QStringLiteral("Стац. обект"), QStringLiteral("edSrchStatObj"), 240);
    edSrchArea = AddTextCriterion(grid, 6, QStringLiteral("Площ"), QStringLiteral("edSrchArea"), 50);
    edSrchDeloNum =
        AddTextCriterion(grid, 7, QStringLiteral("Деловодство №"), QStringLiteral("edSrchDeloNum"), 50);
    delo = AddDateRangeCriterion(grid, 8, QStringLiteral("Деловодство от"), "cbSrchDeloDate");
    edSrchComment =
        AddTextCriterion(grid, 9, QStringLiteral("Коментар"), QStringLiteral("edSrchComment"), 50);
    ceased = AddDateRangeCriterion(grid, 10, QStringLiteral("Прекратени"), "cbSrchCeased");
    chkNoCeased = new QCheckBox(QStringLiteral("Не показва прекратени"));
    chkNoCeased->setObjectName(QStringLiteral("chkNoCeased"));
    grid->addWidget(chkNoCeased, 11, 1);
    // A termination range and "Не показва прекратени" exclude each other.
    connect(ceased.combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > 0)
            chkNoCeased->setChecked(false);
    });
    // The two handlers cannot call each other in a loop: clearing the box sends false and setting
    // the combo sends index 0, and neither handler acts on those.
    connect(chkNoCeased, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ceased.combo->setCurrentIndex(0);
    });

    frmeSrchDealer = new TfrmeSrchDealer;
    frmeSrchManager = new TfrmeSrchDealer;
    // The second frame is of the same class as the first, so it needs a name and a prefix of its
    // own to be told apart from it.
    frmeSrchManager->setObjectName(QStringLiteral("frmeSrchManager"));
    frmeSrchManager->setTitle(QStringLiteral("Критерии за търсене - Извършващ търговската дейност"));
    frmeSrchManager->SetPrefix("tpmanager");
    Embed(frmeSrchDealer, frmeSrchDealer, 2, false);
    Embed(frmeSrchManager, frmeSrchManager, 6, false);
}

// Fills the choices apart from the constructor, so that building the frame does not load them.
// Until it has run, there is no type or date range to choose.
void TfrmeSrchTermPerm::PrepareOwn() {
    FillNomenCombo(*cbSrchType, "TP_KL");
    FillDateRangeCombo(valid.combo, false, true);
    FillDateRangeCombo(delo.combo, true);
    FillDateRangeCombo(ceased.combo, true);
}

// Joins the criteria into one condition, all of them required together. Values chosen by the user
// travel as parameters, and the namer is passed to each part so that their names come from one
// source.
TCondition TfrmeSrchTermPerm::OwnConditions(TParamNamer& names, bool rejected) const {
    const std::pair<const TTextCriterion*, const char*> texts[] = {
        {&edSrchNum, "TP_NOMTXT"},     {&edSrchStock, "TP_STOCK"},
        {&edSrchPlace, "TP_PLACE"},    {&edSrchStatObj, "TP_STATIONARYOBJECT"},
        {&edSrchArea, "TP_AREA"},      {&edSrchDeloNum, "TP_DELONUM"},
        {&edSrchComment, "TP_COMMENT"}};
    TCondition c;
    for (const auto& [criterion, column] : texts)
        c += criterion->Condition(column, names);
    // A negative index means no type is chosen, while 0 is a valid one. The value is compared with
    // TP_TYPE itself, so it is the type's key: for key 3 the text gains one comparison and 3 is
    // bound to its parameter.
    if (cbSrchType->Idx() >= 0) {
        const std::string param = names.Next("TP_TYPE");
        c.text += " and (TP_TYPE = :" + param + ") ";
        c.params.emplace_back(param, Value(cbSrchType->Idx()));
    }
    // The filing date is a single day, so its column is given for both ends; the validity below
    // runs from one column to another.
    c += delo.Condition("TP_DELODATE", "TP_DELODATE", names);
    c += valid.Condition("TP_DTSTART", "TP_DTSTOP", names);
    // The box wins over the range. Asking for both would find nothing, since an empty termination
    // date lies in no range.
    if (chkNoCeased->isChecked())
        c.text += " and (TP_BREAKDATE is null) ";
    else
        c += ceased.Condition("TP_BREAKDATE", "TP_BREAKDATE", names);
    // A search gives either rejected permits or the others, never both; a missing flag counts as
    // not rejected.
    c.text += rejected ? " and (TP_REJECTED=\"T\") " : " and ((TP_REJECTED=\"F\") or (TP_REJECTED is null)) ";
    return c;
}

} // namespace vendaria
