/*
 * Builds the permit search form and turns what is filled in into SQL text with named parameters.
 * The constructor lays out two groups of criteria and embeds the firm, site and category frames;
 * PrepareOwn fills the lists to choose from; OwnConditions then joins the permit's own criteria
 * into one condition. Typed and chosen values are tied to columns that are written out here, so
 * these names must agree with PermitsDocuments().
 */
#include "documents/permits/TfrmeSrchLicence.h"

#include "controls/ComboBoxNew.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/TfrmeSrchObject.h"
#include "documents/categorize/TfrmeSrchCategory.h"
#include "documents/permits/Permits.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace vendaria {

TfrmeSrchLicence::TfrmeSrchLicence(QWidget* parent)
    : TfrmeSrchRegister(DocumentSearchShape(PermitsDocuments()), parent) {
    setObjectName(QStringLiteral("frmeSrchLicence"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Критерии за търсене - Разрешителни"));
    auto* grid = new QGridLayout(own);
    edSrchNum = AddTextCriterion(grid, 0, QStringLiteral("Номер"), QStringLiteral("edSrchNum"), 18);
    edSrchTom = AddTextCriterion(grid, 1, QStringLiteral("Том"), QStringLiteral("edSrchTom"), 50);
    // The header's cbSrchDate, dtpSrchFrom and dtpSrchTo are references to the pointers inside
    // issued, so this assignment also gives them their controls. The same holds for cbSrchDeloDate
    // and delo below.
    issued = AddDateRangeCriterion(grid, 2, QStringLiteral("Дата"), "cbSrchDate");
    cbSrchType = new TComboBoxNew;
    cbSrchType->setObjectName(QStringLiteral("cbSrchType"));
    AddCriterionRow(grid, 3, QStringLiteral("Тип"), cbSrchType);

    auto* more = new QGridLayout(AddOwnGroup(QStringLiteral("Допълнителни критерии")));
    edSrchDeloNum =
        AddTextCriterion(more, 0, QStringLiteral("Деловодство №"), QStringLiteral("edSrchDeloNum"), 50);
    delo = AddDateRangeCriterion(more, 1, QStringLiteral("Дата на деловодство"), "cbSrchDeloDate");
    edSrchSanPermit =
        AddTextCriterion(more, 2, QStringLiteral("Сан. разрешение"), QStringLiteral("edSrchSanPermit"), 100);
    edSrchFoodLaw =
        AddTextCriterion(more, 3, QStringLiteral("Рег. по ЗЗХ"), QStringLiteral("edSrchFoodLaw"), 100);
    edSrchProt = AddTextCriterion(more, 4, QStringLiteral("Протокол"), QStringLiteral("edSrchProt"), 100);
    edSrchInv = AddTextCriterion(more, 5, QStringLiteral("Фактура"), QStringLiteral("edSrchInv"), 50);
    edSrchPrice = AddTextCriterion(more, 6, QStringLiteral("Стойност"), QStringLiteral("edSrchPrice"), 12);
    edSrchComment =
        AddTextCriterion(more, 7, QStringLiteral("Коментар"), QStringLiteral("edSrchComment"), 240);

    frmeSrchDealer = new TfrmeSrchDealer;
    frmeSrchObject = new TfrmeSrchObject;
    // OwnConditions does not read the three embedded frames; Embed hands them to the base.
    Embed(frmeSrchDealer, frmeSrchDealer, 1, false);
    Embed(frmeSrchObject, frmeSrchObject, 1, true);
    frmeSrchCategory = new TfrmeSrchCategory;
    Embed(frmeSrchCategory, frmeSrchCategory, 1, false);
}

// The type list comes from LCSTYPE_NOM, so until this has run there is no type to choose.
void TfrmeSrchLicence::PrepareOwn() {
    FillDateRangeCombo(issued.combo, false, true);
    FillDateRangeCombo(delo.combo, true);
    FillNomenCombo(*cbSrchType, "LCSTYPE_NOM");
}

// The pieces written here start with " and ", so the result has to follow an existing condition in
// the query.
TCondition TfrmeSrchLicence::OwnConditions(TParamNamer& names, bool stopped) const {
    TCondition c;
    c += edSrchNum.Condition("L_NO", names);
    c += edSrchTom.Condition("L_TOM", names);
    c += edSrchDeloNum.Condition("L_DELONUM", names);
    c += edSrchSanPermit.Condition("L_SANRAZR", names);
    c += edSrchFoodLaw.Condition("L_REGZH", names);
    c += edSrchProt.Condition("L_PROT", names);
    c += edSrchInv.Condition("L_FACTNO", names);
    // The price is a number but is searched as text, hence the cast. Twenty characters hold any
    // 64-bit whole number: 19 digits and a minus sign.
    c += edSrchPrice.Condition("cast(L_PRICE as varchar(20))", names);
    c += edSrchComment.Condition("L_COMENT", names);
    // A permit without a term has no end date: for the issue-date range it ends on its issue
    // day ("Между", "Завършващи до") and never ends ("Валидни между").
    c += issued.Condition("L_DATASTART", "L_DATAEND", names, TOpenEnd::EndsOnStart);
    // The file date is a single day, so the same column serves as start and end of the range.
    c += delo.Condition("L_DELODATE", "L_DELODATE", names);
    // A negative index means no type is chosen and adds no condition; 0 is a real choice. With
    // index 3 the text compares L_KIND with the named parameter and the list gets that name with
    // the value 3. Text and list must use the same name, so Next is called once.
    if (cbSrchType->Idx() >= 0) {
        const std::string param = names.Next("L_KIND");
        c.text += " and (L_KIND = :" + param + ") ";
        c.params.emplace_back(param, Value(cbSrchType->Idx()));
    }
    // Added in either case: one search returns terminated permits or those still in force by this
    // column, not both.
    c.text += stopped ? " and (L_DTBREAK is not null) " : " and (L_DTBREAK is null) ";
    return c;
}

} // namespace vendaria
