/*
 * Searches the notices register by the criteria the user fills in. NoticeSearchShape gives the
 * fixed parts of the SQL, and OwnConditions adds a condition for each criterion in use. The
 * characteristics, trader and site criteria are embedded frames that contribute their own parts.
 * All of them rely on the table alias "notice", so renaming it would break conditions built
 * elsewhere, such as the characteristics' notice.or_id.
 */
#include "documents/notices/TfrmeSrchNotice.h"

#include "controls/ComboBoxNew.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/TfrmeSrchObject.h"
#include "documents/notices/Notices.h"
#include "documents/notices/TfrmeSrchCheckList.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"
#include "search/PersonBlock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace vendaria {

namespace {

QCheckBox* checkBox(const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

// Describes the select statement in pieces. The leading aliases DOCID, NUM and NUMDATE give the
// key, number and start date names that do not depend on this table's columns. Left joins keep a
// notice in the result even when its kind or responsible person is not found.
TSearchShape NoticeSearchShape() {
    TSearchShape shape;
    shape.columns = "select notice.OR_ID DOCID, notice.OR_NOMTXT NUM, notice.OR_DTSTART NUMDATE, notice.*, "
                    "noticetype.NOTICETYPE_TEXT, " +
                    PersonBlockFields("dealerdeputy");
    shape.from = " from OBJECTREGISTER notice ";
    // The alias "dealerdeputy" must be the same here and in the column list above, as those
    // columns are read from this join.
    shape.baseJoins = " left join NOTICETYPE noticetype on noticetype.NOTICETYPE_ID = notice.OR_KIND \r\n" +
                      PersonBlockJoins("dealerdeputy", "notice.or_managerid");
    // Both variants already contain "where", which is why every condition added later starts with
    // " and ".
    shape.whereLive = " where (notice.OR_ERASED=\"F\") ";
    shape.whereDeleted = " where (notice.OR_ERASED=\"T\") ";
    shape.order = " order by notice.OR_ID";
    shape.payType = NoticesDocuments().payType;
    return shape;
}

TfrmeSrchNotice::TfrmeSrchNotice(QWidget* parent) : TfrmeSrchRegister(NoticeSearchShape(), parent) {
    setObjectName(QStringLiteral("frmeSrchNotice"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Критерии за търсене - Уведомление"));
    auto* grid = new QGridLayout(own);
    edSrchRegNum = AddTextCriterion(grid, 0, QStringLiteral("№ от рег."), QStringLiteral("edSrchRegNum"), 50);
    edSrchTom = AddTextCriterion(grid, 1, QStringLiteral("Том"), QStringLiteral("edSrchTom"), 50);
    regDate = AddDateRangeCriterion(grid, 2, QStringLiteral("Дата от регистъра"), "cbSrchRegDate");
    cbSrchType = new TComboBoxNew;
    cbSrchType->setObjectName(QStringLiteral("cbSrchType"));
    AddCriterionRow(grid, 3, QStringLiteral("Вид"), cbSrchType);
    edSrchDeloNum =
        AddTextCriterion(grid, 4, QStringLiteral("№ от деловодство"), QStringLiteral("edSrchDeloNum"), 50);
    deloDate = AddDateRangeCriterion(grid, 5, QStringLiteral("Дата от деловодство"), "cbSrchDeloDate");
    edSrchActivity =
        AddTextCriterion(grid, 6, QStringLiteral("Дейност"), QStringLiteral("edSrchActivity"), 240);
    edSrchCertOper = AddTextCriterion(grid, 7, QStringLiteral("Удостоверение за експлоатация"),
                                      QStringLiteral("edSrchCertOper"), 50);
    // The certificate date is built by hand because it has a single picker, which serves as both
    // start and end of the range. OwnConditions likewise passes one date twice.
    auto* certBox = new QWidget;
    auto* certLine = new QHBoxLayout(certBox);
    certLine->setContentsMargins(0, 0, 0, 0);
    cbSrchCertDate = new QComboBox;
    cbSrchCertDate->setObjectName(QStringLiteral("cbSrchCertDate"));
    dtpSrchCertDate = new TSLDateTimePicker;
    dtpSrchCertDate->setObjectName(QStringLiteral("dtpSrchCertDate"));
    certLine->addWidget(cbSrchCertDate, 1);
    certLine->addWidget(dtpSrchCertDate);
    AddCriterionRow(grid, 8, QStringLiteral("Дата на удостоверението"), certBox);
    ConnectDateRange(cbSrchCertDate, dtpSrchCertDate, dtpSrchCertDate);
    auto* flags = new QWidget;
    auto* flagLine = new QHBoxLayout(flags);
    flagLine->setContentsMargins(0, 0, 0, 0);
    chkSrchSpirt = checkBox(QStringLiteral("АЛКОХОЛ"), "chkSrchSpirt");
    chkSrchTobacco = checkBox(QStringLiteral("ТЮТЮН"), "chkSrchTobacco");
    chkSrchStopped = checkBox(QStringLiteral("Прекратени"), "chkSrchStopped");
    chkSrchStopped->setToolTip(QStringLiteral("Показва прекратени"));
    flagLine->addWidget(chkSrchSpirt);
    flagLine->addWidget(chkSrchTobacco);
    flagLine->addWidget(chkSrchStopped);
    AddCriterionRow(grid, 9, QString(), flags);
    breakDate = AddDateRangeCriterion(grid, 10, QStringLiteral("Дата на прекратяване"), "cbSrchBreakDate");
    // A termination range means terminated notices; no box, no range.
    connect(breakDate.combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > 0)
            chkSrchStopped->setChecked(true);
    });
    // The two handlers do not chase each other. Choosing a range ticks the box, and ticking does
    // nothing further; unticking moves the combo to 0, which the first handler ignores.
    connect(chkSrchStopped, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && breakDate.combo->count() > 0)
            breakDate.combo->setCurrentIndex(0);
    });

    frmeSrchCheckList = new TfrmeSrchCheckList;
    frmeSrchDealer = new TfrmeSrchDealer;
    frmeSrchObject = new TfrmeSrchObject;
    // The characteristics are selected by the check-list type, whereas the trader and site
    // criteria take the register's payType. These are separate numbers and should not be swapped.
    Embed(frmeSrchCheckList, frmeSrchCheckList, kNoticeCheckListType, false);
    Embed(frmeSrchDealer, frmeSrchDealer, NoticesDocuments().payType, false);
    Embed(frmeSrchObject, frmeSrchObject, NoticesDocuments().payType, true);
}

// Fills the choices of the date combos and the kinds of notice, which the constructor leaves
// empty.
void TfrmeSrchNotice::PrepareOwn() {
    FillDateRangeCombo(regDate.combo, false);
    FillDateRangeCombo(deloDate.combo, true);
    FillDateRangeCombo(breakDate.combo, true);
    FillDateRangeCombo(cbSrchCertDate, true);
    FillNomenCombo(*cbSrchType, "NOTICETYPE");
}

// Joins the conditions of the notice's own fields with "and". Text and parameters are gathered in
// the same TCondition, and parameter names come from the shared namer so that they do not clash
// with those of the embedded frames.
TCondition TfrmeSrchNotice::OwnConditions(TParamNamer& names, bool) const {
    TCondition c;
    c += edSrchRegNum.Condition("notice.OR_NOMTXT", names);
    c += edSrchTom.Condition("notice.OR_RTOM", names);
    c += edSrchDeloNum.Condition("notice.OR_INDOCNOM", names);
    c += edSrchActivity.Condition("notice.OR_ACTIVITY", names);
    c += edSrchCertOper.Condition("notice.OR_CERTOPER", names);
    // Idx() is compared with OR_KIND directly, so it has to be the key of the kind. Zero or less
    // means no kind was chosen and adds nothing.
    if (cbSrchType->Idx() > 0) {
        const std::string param = names.Next("notice.OR_KIND");
        c.text += " and (notice.OR_KIND=:" + param + ") ";
        c.params.emplace_back(param, Value(cbSrchType->Idx()));
    }
    // An unticked box puts no limit on the search; it does not ask for notices without alcohol.
    // Tobacco works the same way.
    if (chkSrchSpirt->isChecked())
        c.text += " and (notice.OR_SPIRT=\"T\") ";
    if (chkSrchTobacco->isChecked())
        c.text += " and (notice.OR_TOBACCO=\"T\") ";
    c += deloDate.Condition("notice.OR_DATE", "notice.OR_DATE", names);
    const Date cert = FromQDate(dtpSrchCertDate->Date());
    c += MakeDateCondition(cbSrchCertDate, "notice.OR_CERTOPERDATE", "notice.OR_CERTOPERDATE", cert, cert,
                           names);
    // The register date is matched against two columns, the start and the stop of the notice,
    // while the other date criteria name one column twice.
    c += regDate.Condition("notice.OR_DTSTART", "notice.OR_DTSTOP", names);
    // There are three cases. With the box unticked, terminated notices are left out; ticked
    // without a range, just terminated ones are found; ticked with a range, the termination date
    // must also satisfy it.
    if (!chkSrchStopped->isChecked())
        c.text += " and (notice.OR_BREAKDATE is null) ";
    else if (breakDate.combo->currentIndex() <= 0)
        c.text += " and (notice.OR_BREAKDATE is not null) ";
    else
        c += breakDate.Condition("notice.OR_BREAKDATE", "notice.OR_BREAKDATE", names);
    return c;
}

} // namespace vendaria
