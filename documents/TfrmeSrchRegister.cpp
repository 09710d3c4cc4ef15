#include "documents/TfrmeSrchRegister.h"

#include "controls/WaitCursor.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmeSearchFields.h"
#include "foundation/TextUtils.h"
#include "search/CriteriaWidgets.h"
#include "search/ResultStream.h"
#include "search/SelectComposer.h"
#include "search/SelectList.h"

#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>
#include <map>

namespace vendaria {

// For the categorizations the list starts "select CAT_ID DOCID, CAT_CERTTERM NUM,
// CAT_CERTDATESTART NUMDATE,CATEGORIZE.*,KAT_KL.*, ". The column-set code is not filled here;
// UseRegister can set it.
TSearchShape DocumentSearchShape(const TDocumentDescription& d) {
    TSearchShape shape;
    shape.columns = "select " + d.keyColumn + " DOCID, " + d.numberColumn + " NUM, " + d.dateColumn +
                    " NUMDATE," + d.table + ".*,";
    if (!d.typeList.empty())
        shape.columns += d.typeList + ".*, ";
    if (!d.noticeColumn.empty())
        shape.columns += "notice.OR_NOMTXT, notice.OR_RTOM, notice.OR_DTSTART, ";
    // Needed when there is neither a type list nor a notice: the text then ends in "," and the
    // space gives it the same ending as the other cases.
    if (shape.columns.back() == ',')
        shape.columns += ' ';
    shape.from = " from " + d.table + " ";
    if (!d.noticeColumn.empty())
        shape.baseJoins += " left join OBJECTREGISTER NOTICE on notice.or_id = " + d.noticeColumn;
    if (!d.typeList.empty())
        shape.baseJoins += " left join " + d.typeList + " on " + d.typeColumn + "=" + d.typeKeyColumn;
    shape.baseJoins += " ";
    if (!d.erasedColumn.empty()) {
        shape.whereLive = " where (" + d.erasedColumn + "=" + d.ErasedLiteral(false) + ") ";
        shape.whereDeleted = " where (" + d.erasedColumn + "=" + d.ErasedLiteral(true) + ") ";
    } else {
        // A table without an erased column still needs a WHERE, because the conditions appended
        // later begin with " and". Live and deleted searches then select the same rows.
        shape.whereLive = shape.whereDeleted = " where (1 = 1) ";
    }
    shape.order = " order by " + d.dateColumn;
    shape.payType = d.payType;
    return shape;
}

// The from argument brings its own "from" keyword and must hold no WHERE, as one is added after
// it.
std::vector<std::string> StarColumns(const std::string& star, const std::string& from) {
    // The columns of a table do not change while the program runs: asked once per database.
    static std::map<std::string, std::vector<std::string>> known;
    TSimpleManager* manager = SharedManager();
    if (!manager)
        return {};
    // The database is part of the key, so connecting to another one asks again.
    const std::string key = manager->Database().Database() + '\n' + star + '\n' + from;
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    std::vector<std::string> names;
    try {
        TSimpleQuery& q = manager->NewQuery();
        TSimpleRelease release(q);
        // The condition is false for every row, so the query returns column descriptions without
        // data.
        q.Execute("select " + star + ".* " + from + " where 1=0", true);
        for (const ColumnInfo& column : q.Columns())
            names.push_back(UpperCase(column.name));
    } catch (const std::exception&) {
        return {}; // not told: the item is fetched whole
    }
    // Only a successful answer is remembered; after a failure the next call asks again.
    known.emplace(key, names);
    return names;
}

TfrmeSrchRegister::TfrmeSrchRegister(TSearchShape shape, QWidget* parent)
    : QWidget(parent), m_shape(std::move(shape)), m_layout(new QVBoxLayout(this)), m_own(new QGroupBox),
      m_fields(new TfrmeSearchFields) {
    m_own->setObjectName(QStringLiteral("gbOwnCriteria"));
    m_ownGroups.push_back(m_own);
    m_layout->addWidget(m_own);
    m_layout->addWidget(m_fields);
    m_layout->addStretch(1);
}

// Inserting before the column-set panel keeps groups and embedded panels in the order they were
// added, with that panel and the stretch last.
QGroupBox* TfrmeSrchRegister::AddOwnGroup(const QString& caption) {
    auto* group = new QGroupBox(caption);
    m_ownGroups.push_back(group);
    m_layout->insertWidget(m_layout->indexOf(m_fields), group);
    return group;
}

// The panel pointer is kept without ownership, so the panel must live as long as this frame is
// used.
void TfrmeSrchRegister::Embed(IDataSearch* panel, QWidget* widget, int kind, bool stripComma) {
    m_embedded.push_back({panel, kind, stripComma});
    m_layout->insertWidget(m_layout->indexOf(m_fields), widget);
}

void TfrmeSrchRegister::EmbedPaymentPrepare(IDataSearch* panel, QWidget* widget,
                                            std::function<bool()> checked) {
    m_layout->insertWidget(m_layout->indexOf(m_fields), widget);
    m_paymentPanel = panel;
    m_paymentPrepare = std::move(checked);
}

void TfrmeSrchRegister::Prepare(int userId) {
    for (QGroupBox* group : m_ownGroups)
        ClearCriteria(group, false);
    for (const Embedded& e : m_embedded)
        e.panel->ClearType(e.kind);
    // The payments' panel takes its kind from the shape, so UseRegister must be called before
    // Prepare.
    if (m_paymentPanel)
        m_paymentPanel->ClearType(m_shape.payType);
    // Runs after the clearing, so defaults set by the register survive.
    PrepareOwn();
    m_fields->Setup(m_shape.columnSetCode, userId);
}

TCondition TfrmeSrchRegister::Compose(bool stopped, bool deleted, TCondition* whereOut) const {
    // One namer serves all the panels, since their parameters end up in a single statement.
    TParamNamer names;
    TCondition conditions = OwnConditions(names, stopped);
    for (const Embedded& e : m_embedded)
        conditions += e.panel->QWhere(names);
    if (m_paymentPanel)
        conditions += m_paymentPanel->QWhere(names);
    TCondition where;
    where.text = (deleted ? m_shape.whereDeleted : m_shape.whereLive) + conditions.text + m_shape.order;
    where.params = conditions.params;

    std::string fields = m_shape.columns;
    std::string joins = m_shape.baseJoins;
    for (const Embedded& e : m_embedded) {
        fields += e.stripComma ? StripTrailingComma(e.panel->QFields()) : e.panel->QFields();
        joins += e.panel->QJoin();
    }
    // The payments' panel comes last, whatever the panels before it leave at the list's end.
    if (m_paymentPanel && IsPaymentPrepareChecked()) {
        // Stripping first and then adding one comma gives exactly one separator, whether or not
        // the last panel left its own.
        fields = StripTrailingComma(fields) + ", " + m_paymentPanel->QFields();
        joins += m_paymentPanel->QJoin();
    }
    // A select list must not end in a comma before " from ".
    TCondition statement;
    statement.text = StripTrailingComma(fields) + m_shape.from + joins + where.text;
    statement.params = where.params;
    // The last payment is joined only when the payments' panel does not contribute its own joins.
    if (!IsPaymentPrepareChecked())
        statement = AddLastPaymentJoin(statement, m_shape.payType);
    if (whereOut)
        *whereOut = where;
    return statement;
}

void TfrmeSrchRegister::RunSearch(TResultStream& stream, TSimpleMemData& results, bool stopped, bool deleted,
                                  const std::set<std::string>& show) {
    TCondition where;
    TCondition statement = Compose(stopped, deleted, &where);
    TCondition fetched = statement;
    if (!show.empty())
        fetched.text = KeepSelectColumns(statement.text, show, StarColumns);
    // The same rows, in an order of joins that lets the first screen come before the rest.
    fetched.text = LatestPaymentJoinLast(fetched.text, where.text, m_shape.payType);
    {
        WaitCursor wait;
        stream.Start(*SharedManager(), fetched, results);
    }
    m_lastSql = std::move(statement);
    m_lastWhere = std::move(where);
}

} // namespace vendaria
