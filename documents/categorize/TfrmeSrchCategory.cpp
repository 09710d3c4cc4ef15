/*
 * Adds optional categorization criteria to a search over sites, as a group box that counts only
 * while ticked. QFields, QJoin and QWhere give matching parts of one statement and all return
 * nothing when the group is unticked, so a caller has to use them together. The surrounding
 * statement must supply O_ID for the join. ClearType fills most of the combos and has to run
 * before the criteria are used; ticking the group afterwards starts it with empty fields.
 */
#include "documents/categorize/TfrmeSrchCategory.h"

#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "foundation/Exception.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

namespace vendaria {

namespace {

// Digits and one decimal point; a typed "," becomes ".".
class TDecimalValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text is rewritten in place, so "12,5" becomes "12.5" and is accepted, while "1.2.3", a
    // minus sign or a letter is refused as it is typed. Empty text and a lone "." also pass;
    // whether the text is a number is decided by readBound.
    State validate(QString& input, int&) const override {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression decimal(QStringLiteral("^[0-9]*[.]?[0-9]*$"));
        return decimal.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

// A capacity (stored as text) as a number, or no value when the text is not one.
constexpr const char* kCapacityNumber = "(case when CAT_CAPACITY similar to \"[0-9]+([.][0-9]+)?\" then "
                                        "cast(CAT_CAPACITY as double precision) end)";

bool readBound(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && value >= 0;
}

// A bound that is typed but no number is marked at its field: it does not count.
void markBound(QLineEdit* edit) {
    // An empty field is an open end and stays unmarked. A lone "." gets through the validator but
    // is no number, so it turns red.
    const bool ignored =
        !edit->text().trimmed().isEmpty() && !TfrmeSrchCategory::IsCapacityBound(edit->text());
    edit->setStyleSheet(ignored ? QStringLiteral("color: red") : QString());
    edit->setToolTip(ignored ? QStringLiteral("Не е число - не се взема предвид при търсенето") : QString());
}

} // namespace

TfrmeSrchCategory::TfrmeSrchCategory(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("frmeSrchCategory"));
    setTitle(QStringLiteral("Критерии за търсене - Категоризация"));
    setCheckable(true);
    // This must come before toggled is connected at the end of the constructor: a clearing run at
    // this point would reach combos that do not exist yet.
    setChecked(false);
    auto* outer = new QVBoxLayout(this);
    m_body = new QWidget;
    outer->addWidget(m_body);
    auto* grid = new QGridLayout(m_body);
    int row = 0;
    edSrchCertTerm = AddTextCriterion(grid, row++, QStringLiteral("Временно удост.№"),
                                      QStringLiteral("edSrchCertTerm"), 50);
    cbSrchCertTermDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCertTermDate");
    edSrchCert =
        AddTextCriterion(grid, row++, QStringLiteral("Удостоверение №"), QStringLiteral("edSrchCert"), 50);
    cbSrchCertDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCertDate");
    auto* capacity = new QWidget;
    auto* capacityLayout = new QHBoxLayout(capacity);
    capacityLayout->setContentsMargins(0, 0, 0, 0);
    edSrchCapacityFrom = new QLineEdit;
    edSrchCapacityFrom->setObjectName(QStringLiteral("edSrchCapacityFrom"));
    edSrchCapacityTo = new QLineEdit;
    edSrchCapacityTo->setObjectName(QStringLiteral("edSrchCapacityTo"));
    for (QLineEdit* e : {edSrchCapacityFrom, edSrchCapacityTo}) {
        e->setValidator(new TDecimalValidator(e));
        connect(e, &QLineEdit::textChanged, e, [e] { markBound(e); });
    }
    capacityLayout->addWidget(edSrchCapacityFrom);
    capacityLayout->addWidget(new QLabel(QStringLiteral("до")));
    capacityLayout->addWidget(edSrchCapacityTo);
    AddCriterionRow(grid, row++, QStringLiteral("Капацитет"), capacity);
    cbSrchCategorize = new TComboBoxNew;
    cbSrchCategorize->setObjectName(QStringLiteral("cbSrchCategorize"));
    AddCriterionRow(grid, row++, QStringLiteral("Категория"), cbSrchCategorize);
    cbSrchCategorizeDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchCategorizeDate");
    edSrchDeloNum =
        AddTextCriterion(grid, row++, QStringLiteral("Деловодство №"), QStringLiteral("edSrchDeloNum"), 50);
    cbSrchDeloDate = AddDateRangeCriterion(grid, row++, QStringLiteral("от"), "cbSrchDeloDate");
    cbSrchStopDate = AddDateRangeCriterion(grid, row++, QStringLiteral("Прекратени"), "cbSrchStopDate");
    chkShowStopped = new QCheckBox(QStringLiteral("Не показва прекратени"));
    chkShowStopped->setObjectName(QStringLiteral("chkShowStopped"));
    grid->addWidget(chkShowStopped, row++, 1);
    // The ceased range keeps every range kind.
    FillDateRangeCombo(cbSrchStopDate.combo, false, true);
    // QWhere looks at the box first, so a range left beside a ticked box would have no effect; the
    // two handlers keep that from being shown.
    connect(cbSrchStopDate.combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > 0)
            chkShowStopped->setChecked(false);
    });
    connect(chkShowStopped, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbSrchStopDate.combo->setCurrentIndex(0);
    });
    // Ticking wipes the fields, so code that presets criteria has to tick the group first and fill
    // them afterwards. Unticking leaves the contents visible, though they no longer count.
    connect(this, &QGroupBox::toggled, this, [this](bool on) {
        if (on)
            clearFields();
    });
}

void TfrmeSrchCategory::clearFields() {
    ClearCriteria(m_body, false);
    cbSrchStopDate.combo->setCurrentIndex(0);
    chkShowStopped->setChecked(false);
}

// The payment type is ignored. The ceased range is not refilled here: it keeps the list from the
// constructor and only returns to its first entry.
void TfrmeSrchCategory::ClearType(int) {
    clearFields();
    setChecked(false);
    FillNomenCombo(*cbSrchCategorize, "KAT_KL");
    cbSrchCategorize->SetItemIndex(-1);
    FillDateRangeCombo(cbSrchCertTermDate.combo, false, true);
    FillDateRangeCombo(cbSrchCertDate.combo, false, true);
    FillDateRangeCombo(cbSrchCategorizeDate.combo, false, true);
    FillDateRangeCombo(cbSrchDeloDate.combo, true);
}

// Calling this is always an error; ClearType is the way to reset the group.
void TfrmeSrchCategory::Clear() {
    throw Exception("Error you are using wrong function. \r\nUse cleartype(paytype: integer) instead.");
}

// The text starts with a comma, so the field list before it must not end in one.
std::string TfrmeSrchCategory::QFields() const {
    return isChecked() ? " ,categorize.*, kat_kl.* " : std::string();
}

std::string TfrmeSrchCategory::QJoin() const {
    return isChecked()
               ? " left join CATEGORIZE on CAT_OBJID = O_ID  left join KAT_KL on CAT_CATEGORY = KAT_ID "
               : std::string();
}

bool TfrmeSrchCategory::IsCapacityBound(const QString& text) {
    double value = 0;
    return readBound(text, value);
}

// "10" and "50" give a range including both ends, "10" alone gives >= 10, "50" alone gives <= 50,
// and two unusable texts give an empty condition. Stored capacities are compared as numbers, since
// as text "100" would sort before "20". A stored text that is no plain number becomes null and
// fails any bound. A lower bound above the upper one finds nothing.
TCondition TfrmeSrchCategory::CapacityCondition(const QString& from, const QString& to, TParamNamer& names) {
    double low = 0, high = 0;
    const bool hasLow = readBound(from, low), hasHigh = readBound(to, high);
    TCondition c;
    const std::string number = kCapacityNumber;
    if (hasLow && hasHigh) {
        // The same base name is asked for twice and has to come back as two different parameters,
        // one for each end.
        const std::string a = names.Next("CAT_CAPACITY"), b = names.Next("CAT_CAPACITY");
        c.text = " and (" + number + " between :" + a + " and :" + b + ") ";
        c.params = {{a, Value(low)}, {b, Value(high)}};
    } else if (hasLow || hasHigh) {
        const std::string a = names.Next("CAT_CAPACITY");
        // The flags decide, not the values, so a lower bound of 0 still counts as a bound.
        c.text = " and (" + number + (hasLow ? " >= :" : " <= :") + a + ") ";
        c.params = {{a, Value(hasLow ? low : high)}};
    }
    return c;
}

TCondition TfrmeSrchCategory::QWhere(TParamNamer& names) const {
    TCondition c;
    if (!isChecked())
        return c;
    c += edSrchCertTerm.Condition("CAT_CERTTERM", names);
    c += edSrchCert.Condition("CAT_CERT", names);
    if (chkShowStopped->isChecked())
        c.text += " and (CAT_BREAKDATE is null) ";
    else
        c += cbSrchStopDate.Condition("CAT_BREAKDATE", "CAT_BREAKDATE", names);
    c += cbSrchCertTermDate.Condition("CAT_CERTTERMDATESTART", "CAT_CERTTERMDATESTOP", names);
    c += cbSrchCertDate.Condition("CAT_CERTDATESTART", "CAT_CERTDATESTOP", names);
    c += cbSrchCategorizeDate.Condition("CAT_CATEGORYDATESTART", "CAT_CATEGORYDATESTOP", names);
    c += cbSrchDeloDate.Condition("CAT_DELODATE", "CAT_DELODATE", names);
    c += CapacityCondition(edSrchCapacityFrom->text(), edSrchCapacityTo->text(), names);
    if (cbSrchCategorize->Idx() >= 0) {
        const std::string p = names.Next("CAT_CATEGORY");
        c.text += " and (CAT_CATEGORY = :" + p + ") ";
        c.params.emplace_back(p, Value(cbSrchCategorize->Idx()));
    }
    c += edSrchDeloNum.Condition("CAT_DELONUM", names);
    // This applies even when no other criterion is set. Sites without a categorization have null
    // here after the left join and drop out, so ticking the group alone limits the search to sites
    // with a categorization marked "T".
    c.text += " and (CAT_LAST=\"T\") ";
    return c;
}

} // namespace vendaria
