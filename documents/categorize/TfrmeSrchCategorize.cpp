/*
 * Turns the categorization register's search controls into SQL text with bound parameters, over
 * either of two tables. Normally the base register composes the statement from the shape given to
 * it; with the history box ticked, Compose builds its own statement over categorize_hist. Both
 * tables carry the alias cat, so OwnConditions serves both paths unchanged. LoadHistoryList reuses
 * the history select for a single categorization, without the search criteria.
 */
#include "documents/categorize/TfrmeSrchCategorize.h"

#include "controls/ComboBoxNew.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/TfrmeSrchObject.h"
#include "documents/categorize/TfrmeSrchHistoryType.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"
#include "search/SelectComposer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace vendaria {

namespace {

constexpr int kCategorizations = 4; // the kind of the embedded panels and the payment type

// The order of the first columns matters: "order by 4" counts to CAT_CERTSORT, the sort form of
// the certificate number. A column put before it would silently change the sorting, here and in
// historySelect, which is ordered by the same position. The text ends in a comma because further
// fields are to follow.
const char* const kColumns = "select cat.cat_ID DOCID,cat.cat_cert NUM, cat.CAT_CERTDATESTART NUMDATE, \r\n"
                             " ALeftIDSort(cat.CAT_CERT) CAT_CERTSORT, ALeftIDSort(cat.CAT_CERTTERM) "
                             "CAT_CERTTERMSORT,cat.*, kat_kl.*,\r\n"
                             " notice.OR_NOMTXT, notice.OR_RTOM, notice.OR_DTSTART, \r\n";

TSearchShape shape() {
    TSearchShape s;
    s.columns = kColumns;
    s.from = " from categorize cat\r\n";
    s.baseJoins = " left join OBJECTREGISTER NOTICE on notice.or_id = cat.CAT_NOTICEID\r\n"
                  " left join kat_kl on kat_id = cat.CAT_CATEGORY \r\n";
    // Live and deleted searches share one condition, so the choice between them changes nothing in
    // this part. A row whose CAT_LAST is null drops out too, since comparing null with "E" is not
    // true in SQL.
    s.whereLive = s.whereDeleted = " where (cat.CAT_LAST<>\"E\") ";
    s.order = " order by 4 \r\n";
    s.payType = kCategorizations;
    return s;
}

} // namespace

TfrmeSrchCategorize::TfrmeSrchCategorize(QWidget* parent) : TfrmeSrchRegister(shape(), parent) {
    setObjectName(QStringLiteral("frmeSrchCategorize"));
    QGroupBox* own = OwnGroup();
    own->setTitle(QStringLiteral("Критерии за търсене"));
    auto* grid = new QGridLayout(own);
    int row = 0;
    edSrchCertTerm = AddTextCriterion(grid, row++, QStringLiteral("Временно удост.№"),
                                      QStringLiteral("edSrchCertTerm"), 50);
    cbSrchCertTermDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCertTermDate");
    edSrchCert =
        AddTextCriterion(grid, row++, QStringLiteral("Удостоверение №"), QStringLiteral("edSrchCert"), 50);
    cbSrchCertDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCertDate");
    edSrchCapacity =
        AddTextCriterion(grid, row++, QStringLiteral("Капацитет"), QStringLiteral("edSrchCapacity"), 50);
    cbSrchCategorize = new TComboBoxNew;
    cbSrchCategorize->setObjectName(QStringLiteral("cbSrchCategorize"));
    AddCriterionRow(grid, row++, QStringLiteral("Категория"), cbSrchCategorize);
    cbSrchCategorizeDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCategorizeDate");
    edSrchDeloNum =
        AddTextCriterion(grid, row++, QStringLiteral("Деловодство №"), QStringLiteral("edSrchDeloNum"), 50);
    cbSrchDeloDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchDeloDate");
    edSrchComment =
        AddTextCriterion(grid, row++, QStringLiteral("Коментар"), QStringLiteral("edSrchComment"), 240);
    cbSrchStopDate = AddDateRangeCriterion(grid, row++, QStringLiteral("Прекратени"), "cbSrchStopDate");
    chkShowStopped = new QCheckBox(QStringLiteral("Не показва прекратени"));
    chkShowStopped->setObjectName(QStringLiteral("chkShowStopped"));
    grid->addWidget(chkShowStopped, row++, 1);
    // The ceased range and the box that hides ceased records exclude each other. Choosing a range,
    // say index 2, unticks the box; ticking the box sets the range to index 0, which the test for
    // above 0 ignores. Without that test, going back to index 0 would untick the box just ticked.
    connect(cbSrchStopDate.combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > 0)
            chkShowStopped->setChecked(false);
    });
    connect(chkShowStopped, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbSrchStopDate.combo->setCurrentIndex(0);
    });

    frmeSrchDealer = new TfrmeSrchDealer;
    frmeSrchObject = new TfrmeSrchObject;
    Embed(frmeSrchDealer, frmeSrchDealer, kCategorizations, false);
    Embed(frmeSrchObject, frmeSrchObject, kCategorizations, true);
    frmeSrchHistoryType = new TfrmeSrchHistoryType;
    // The history panel goes directly below the search fields. Its place is looked up instead of
    // fixed, so widgets the base class puts above do not shift it.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertWidget(v->indexOf(SearchFields()) + 1, frmeSrchHistoryType);
}

void TfrmeSrchCategorize::PrepareOwn() {
    // The prefix must be the alias that historySelect gives to categorize_hist, because the
    // panel's condition is appended to that statement.
    frmeSrchHistoryType->Setup("cat.", false, false, false);
    FillNomenCombo(*cbSrchCategorize, "KAT_KL");
    // No category is selected after the list is filled, so Idx() stays below 0 and OwnConditions
    // adds no category condition until the user picks one.
    cbSrchCategorize->SetItemIndex(-1);
    FillDateRangeCombo(cbSrchCertDate.combo, false, true);
    FillDateRangeCombo(cbSrchCategorizeDate.combo, false, true);
    FillDateRangeCombo(cbSrchCertTermDate.combo, false, true);
    FillDateRangeCombo(cbSrchDeloDate.combo, true);
    FillDateRangeCombo(cbSrchStopDate.combo, true);
}

// Each piece written here starts with " and (", so the result can only follow an existing WHERE
// condition, such as the CAT_LAST test in the shape. The unnamed flag is not used: whether ceased
// records are found depends on this panel's own box and range.
TCondition TfrmeSrchCategorize::OwnConditions(TParamNamer& names, bool) const {
    TCondition c;
    c += edSrchCertTerm.Condition("cat.CAT_CERTTERM", names);
    if (chkShowStopped->isChecked())
        c.text += " and (cat.cat_breakdate is null) ";
    else
        c += cbSrchStopDate.Condition("cat.CAT_BREAKDATE", "cat.CAT_BREAKDATE", names);
    // Validity periods pass their start and stop columns; criteria with a single date, such as the
    // file date, pass the same column twice.
    c += cbSrchCertTermDate.Condition("cat.CAT_CERTTERMDATESTART", "cat.CAT_CERTTERMDATESTOP", names);
    c += edSrchComment.Condition("cat.CAT_COMMENT", names);
    c += edSrchCert.Condition("cat.CAT_CERT", names);
    c += cbSrchCertDate.Condition("cat.CAT_CERTDATESTART", "cat.CAT_CERTDATESTOP", names);
    c += edSrchCapacity.Condition("cat.CAT_CAPACITY", names);
    // Zero counts as a chosen category; only a negative Idx() means none. The value is compared
    // with CAT_CATEGORY, which the joins match to kat_id, so it has to be the category's key and
    // not its position in the list.
    if (cbSrchCategorize->Idx() >= 0) {
        const std::string p = names.Next("CAT_CATEGORY");
        c.text += " and (cat.CAT_CATEGORY = :" + p + ") ";
        c.params.emplace_back(p, Value(cbSrchCategorize->Idx()));
    }
    c += cbSrchCategorizeDate.Condition("cat.CAT_CATEGORYDATESTART", "cat.CAT_CATEGORYDATESTOP", names);
    c += edSrchDeloNum.Condition("cat.CAT_DELONUM", names);
    c += cbSrchDeloDate.Condition("cat.CAT_DELODATE", "cat.CAT_DELODATE", names);
    return c;
}

std::string TfrmeSrchCategorize::historySelect() const {
    // The category's own columns by name: its history row's key and history columns must not
    // take the place of the categorization record's.
    std::string fields =
        "select cat.cat_ID DOCID,cat.cat_cert NUM, cat.CAT_CERTDATESTART NUMDATE, \r\n"
        " ALeftIDSort(cat.CAT_CERT) CAT_CERTSORT, ALeftIDSort(cat.CAT_CERTTERM) "
        "CAT_CERTTERMSORT, kat_kl_hist.KAT_TEXT, kat_kl_hist.KAT_NUMKIND, cat.*, cat.ID HIST_ID,\r\n"
        " cat.HISTORY_DATE HIST_DATE, HISTORY_TYPES.HT_TEXT HIST_TYPE, USERS.USER_RNM HIST_USER ,\r\n"
        " notice.OR_NOMTXT, notice.OR_RTOM, notice.OR_DTSTART, \r\n";
    // The list so far ends in a comma, ready for the panels' fields. The second strip below still
    // matters if the site panel adds nothing, because the comma before it would then stand
    // directly in front of FROM.
    fields += frmeSrchDealer->QHistoryFields();
    fields += StripTrailingComma(frmeSrchObject->QHistoryFields());
    // The notice and the category are joined on history_group as well as on their key, which picks
    // the version belonging to this history record. On the key alone, each record would be
    // repeated for every stored version of its notice or category. The left joins keep records
    // that have no notice, category, user or type.
    return StripTrailingComma(fields) + " from categorize_hist cat\r\n" +
           " left join users on users.user_id = cat.user_id \r\n"
           " left join HISTORY_TYPES on HISTORY_TYPES.ID = cat.HISTORY_TYPE \r\n"
           " left join OBJECTREGISTER_HIST NOTICE on (notice.or_id = cat.CAT_NOTICEID) and "
           "(notice.history_group=cat.history_group)\r\n"
           " left join kat_kl_hist on (kat_kl_hist.kat_id = cat.CAT_CATEGORY) and "
           "(kat_kl_hist.history_group=cat.history_group)\r\n" +
           frmeSrchDealer->QHistoryJoin() + frmeSrchObject->QHistoryJoin();
}

TCondition TfrmeSrchCategorize::Compose(bool stopped, bool deleted, TCondition* whereOut) const {
    if (!frmeSrchHistoryType->isChecked())
        return TfrmeSrchRegister::Compose(stopped, deleted, whereOut);
    // One namer serves the panel, the firm and the site, so that parameters for the same column
    // get different names within the statement.
    TParamNamer names;
    TCondition conditions = OwnConditions(names, stopped);
    conditions += frmeSrchDealer->QHistoryWhere(names);
    conditions += frmeSrchObject->QHistoryWhere(names);
    conditions.text += frmeSrchHistoryType->Condition();
    TCondition where;
    where.text = Shape().whereLive + conditions.text + Shape().order;
    where.params = conditions.params;
    // The parameters travel with the text: the select list and joins above bind none of their own,
    // so those of the WHERE part are enough. The caller's optional whereOut gets the WHERE part
    // with its ordering, without the select or the payment join.
    TCondition statement{historySelect() + where.text, where.params};
    if (!IsPaymentPrepareChecked())
        statement = AddLastPaymentHistoryJoin(statement, kCategorizations);
    if (whereOut)
        *whereOut = where;
    return statement;
}

void TfrmeSrchCategorize::RunSearch(TResultStream& stream, TSimpleMemData& results, bool stopped,
                                    bool deleted, const std::set<std::string>& show) {
    // The box is read before the search and the flag stored after it. If the base search throws,
    // the flag still describes the previous results, and ticking the box later does not change
    // what the shown rows are taken for.
    const bool history = frmeSrchHistoryType->isChecked();
    TfrmeSrchRegister::RunSearch(stream, results, stopped, deleted, show);
    m_historyResult = history;
}

void TfrmeSrchCategorize::LoadHistoryList(TSimpleMemData& data, int key, int type) {
    // Rows marked "E" are left out here as in the search. The type condition and its parameter are
    // added under the same test, because a name bound without its text, or the reverse, would not
    // match: type 3 uses CATLAST, HTYPE and CATID, type 0 only CATLAST and CATID.
    std::string statement = historySelect() + " where (cat.CAT_LAST<>:CATLAST) ";
    if (type != 0)
        statement += " and (cat.HISTORY_TYPE=:HTYPE) \r\n";
    statement += " and (cat.CAT_ID=:CATID) \r\n order by cat.history_date \r\n";
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("CATLAST").SetAsString("E");
    if (type != 0)
        q.Params().ParamByName("HTYPE").SetAsInteger(type);
    q.Params().ParamByName("CATID").SetAsInteger(key);
    q.Execute(statement, true);
    // The old fields are cleared before loading, so the list takes its columns from this query and
    // not from an earlier result.
    data.ClearFields();
    data.LoadFrom(q);
    data.First();
}

} // namespace vendaria
