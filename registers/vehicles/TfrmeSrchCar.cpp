/*
 * Holds the vehicle search criteria and turns them into pieces of SQL for a statement that the
 * caller puts together. QFields, OwnJoins and QWhere belong together: the fields and conditions
 * use aliases such as carowner that the joins bring in. Chosen keys and years travel as parameters
 * whose names come from the caller's TParamNamer. Prepare has to run before the first use, as it
 * fills the combos and sets the state of the year fields.
 */
#include "registers/vehicles/TfrmeSrchCar.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/ShowingErrors.h"
#include "registers/CodeLists.h"
#include "registers/NomenCombo.h"
#include "search/CriteriaWidgets.h"
#include "search/PersonBlock.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace vendaria {

namespace {

TComboBoxNew* combo(const char* name) {
    auto* c = new TComboBoxNew;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QSpinBox* year(const char* name) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1900, 2100);
    return s;
}

// A key of 0 or below means no choice and adds nothing. Key 7 on CAR_MARK with the parameter name
// p gives " and (CAR_MARK = :p) " and p bound to 7. The name comes from names so that conditions
// in one statement do not clash.
TCondition keyCondition(int key, const char* column, TParamNamer& names) {
    TCondition c;
    if (key <= 0)
        return c;
    const std::string param = names.Next(column);
    c.text = std::string(" and (") + column + " = :" + param + ") ";
    c.params.emplace_back(param, Value(key));
    return c;
}

} // namespace

TfrmeSrchCar::TfrmeSrchCar(QWidget* parent)
    : QGroupBox(QStringLiteral("Критерии за търсене на превозно средство"), parent) {
    setObjectName(QStringLiteral("frmeSrchCar"));
    cbSrchMark = combo("cbSrchMark");
    cbSrchModel = combo("cbSrchModel");
    cbSrchCity = combo("cbSrchCity");
    chkYearFrom = new QCheckBox(QStringLiteral("Година"));
    chkYearFrom->setObjectName(QStringLiteral("chkYearFrom"));
    chkYearTo = new QCheckBox(QStringLiteral("до"));
    chkYearTo->setObjectName(QStringLiteral("chkYearTo"));
    seYearFrom = year("seYearFrom");
    seYearTo = year("seYearTo");
    // Field and mode button are handed back through the reference parameters; QWhere later passes
    // the button's state along with the text to MakeTextCondition.
    auto text = [this](QLineEdit*& edit, TNewB*& mode, const char* name, int maxLength) {
        edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);
        mode = new TNewB(this);
    };
    text(edSrchRegNum, nbSrchRegNum, "edSrchRegNum", 20);
    text(edSrchOwner, nbSrchOwner, "edSrchOwner", 100);
    text(edSrchOwnerEGN, nbSrchOwnerEGN, "edSrchOwnerEGN", 20);
    text(edSrchComment, nbSrchComment, "edSrchComment", 240);

    auto* grid = new QGridLayout(this);
    auto place = [grid](int r, int c, const QString& caption, QWidget* field, TNewB* mode = nullptr) {
        grid->addWidget(new QLabel(caption), r, c);
        auto* pair = new QHBoxLayout;
        if (mode)
            pair->addWidget(mode);
        pair->addWidget(field, 1);
        grid->addLayout(pair, r, c + 1);
    };
    place(0, 0, QStringLiteral("Марка"), cbSrchMark);
    place(0, 2, QStringLiteral("Модел"), cbSrchModel);
    place(1, 0, QStringLiteral("Рег. №"), edSrchRegNum, nbSrchRegNum);
    place(1, 2, QStringLiteral("Нас. място"), cbSrchCity);
    auto* years = new QHBoxLayout;
    years->addWidget(chkYearFrom);
    years->addWidget(seYearFrom, 1);
    years->addWidget(chkYearTo);
    years->addWidget(seYearTo, 1);
    grid->addLayout(years, 2, 1);
    place(2, 2, QStringLiteral("Коментар"), edSrchComment, nbSrchComment);
    place(3, 0, QStringLiteral("Собственик:"), edSrchOwner, nbSrchOwner);
    place(3, 2, QStringLiteral("ЕГН"), edSrchOwnerEGN, nbSrchOwnerEGN);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The toggled signal fires on a change alone, so Prepare sets the first state of the two year
    // fields itself.
    connect(chkYearFrom, &QCheckBox::toggled, seYearFrom, &QWidget::setEnabled);
    connect(chkYearTo, &QCheckBox::toggled, seYearTo, &QWidget::setEnabled);
    connect(cbSrchMark, &TComboBoxNew::Changed, this,
            [this] { RunShowingErrors([this] { markChanged(); }); });
}

void TfrmeSrchCar::Prepare() {
    ClearCriteria(this, false);
    FillNomenCombo(*cbSrchMark, "CARMARK");
    FillNomenCombo(*cbSrchCity, "CITY_KL");
    // The vehicle frame puts its own make filter on CARMODEL, so the list is refreshed without one
    // right before the combo is filled.
    Nomens().Refresh("CARMODEL");
    FillNomenCombo(*cbSrchModel, "CARMODEL");
    m_mark = -1;
    seYearFrom->setValue(QDate::currentDate().year());
    seYearTo->setValue(QDate::currentDate().year());
    seYearFrom->setEnabled(chkYearFrom->isChecked());
    seYearTo->setEnabled(chkYearTo->isChecked());
}

// An unchanged make returns early, so the chosen model is not disturbed. Unlike in the vehicle
// frame, the model's text is not put back after a refill.
void TfrmeSrchCar::markChanged() {
    const int mark = cbSrchMark->Idx();
    if (mark == m_mark)
        return;
    m_mark = mark;
    Nomens().Refresh("CARMODEL",
                     mark > 0 ? " (CARMODEL_CARMARKID=" + std::to_string(mark) + ") " : std::string());
    FillNomenCombo(*cbSrchModel, "CARMODEL");
}

// The aliases are the field names that the register's grid looks up, and CARCITY needs the join of
// that name from OwnJoins.
std::string TfrmeSrchCar::QFields() const {
    return " CAR_ID,CAR_MARK,CAR_MODEL,CAR_CITY,CAR_OWNER,CAR_REGNUM,CAR_YEAR,CAR_COMMENT, \r\n"
           " CARMARK_TEXT CAR_MARKTEXT, CARMODEL_TEXT CAR_MODELTEXT, CARCITY.CK_TEXT CAR_CITYTEXT, \r\n" +
           PersonBlockFields("carowner");
}

// Left joins keep a vehicle whose owner, make, model or town is not set or not found. The cars
// table must already stand before this text in the statement.
std::string TfrmeSrchCar::OwnJoins() {
    return PersonBlockJoins("carowner", "cars.car_owner") +
           " left join carmark on carmark_id = car_mark \r\n left join carmodel on carmodel_id = car_model "
           "\r\n"
           " left join city_kl carcity on carcity.ck_id = car_city \r\n";
}

// Serves a statement about something else that holds a vehicle's key. carColumn enters the SQL as
// it stands, so it must be a column name, never typed text; cars is joined first because OwnJoins
// refers to it.
std::string TfrmeSrchCar::QJoin(const std::string& carColumn) const {
    return " left join cars on car_id = " + carColumn + " \r\n" + OwnJoins();
}

// The key and year conditions begin with "and", so the caller needs a condition before them, such
// as the (1=1) in the register's Search.
TCondition TfrmeSrchCar::QWhere(TParamNamer& names) const {
    TCondition c;
    c += keyCondition(cbSrchMark->Idx(), "CAR_MARK", names);
    c += keyCondition(cbSrchModel->Idx(), "CAR_MODEL", names);
    c += keyCondition(cbSrchCity->Idx(), "CAR_CITY", names);
    // Both ends count: 2005 to 2010 finds vehicles of 2005 and of 2010 too. Each end asks for its
    // own parameter name, as CAR_YEAR can occur twice.
    if (chkYearFrom->isChecked()) {
        const std::string param = names.Next("CAR_YEAR");
        c.text += " and (CAR_YEAR >= :" + param + ") ";
        c.params.emplace_back(param, Value(seYearFrom->value()));
    }
    if (chkYearTo->isChecked()) {
        const std::string param = names.Next("CAR_YEAR");
        c.text += " and (CAR_YEAR <= :" + param + ") ";
        c.params.emplace_back(param, Value(seYearTo->value()));
    }
    auto text = [&](const QLineEdit* edit, const TNewB* mode, const char* column) {
        const TSrcCond state = mode->sc3State();
        c += MakeTextCondition(ToUtf8(edit->text()), column, &state, names);
    };
    text(edSrchRegNum, nbSrchRegNum, "CAR_REGNUM");
    text(edSrchOwner, nbSrchOwner, "CAROWNER.F_NAME");
    text(edSrchOwnerEGN, nbSrchOwnerEGN, "CAROWNER.F_BULSTAT");
    text(edSrchComment, nbSrchComment, "CAR_COMMENT");
    return c;
}

} // namespace vendaria
