/*
 * Edits one vehicle, filling the fields from a stored record or for a new one and handing them to
 * TCarStore::Save. m_id and m_isNew together decide which vehicle the next write goes to. Load
 * starts with Reset and then overwrites its defaults; Save goes through Validate, FindSimilar and
 * Write, while Write alone asks nothing. The combos are filled from the lists held by Nomens(),
 * where CARMODEL is refreshed with the make's filter before cbModel is filled from it.
 */
#include "registers/vehicles/TfrmeCar.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/ShowingErrors.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "registers/NomenCombo.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/vehicles/CarStore.h"
#include "registers/vehicles/CarWindows.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/UserSetting.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vendaria {

namespace {

// New values are allowed because make, model and town are saved by their text, and one missing
// from its list is added on saving.
TComboBoxNew* combo(const char* name) {
    auto* c = new TComboBoxNew;
    c->setObjectName(QString::fromLatin1(name));
    c->SetAllowNewValues(true);
    return c;
}

QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmeCar::TfrmeCar(QWidget* parent) : QGroupBox(QStringLiteral("Информация за превозно средство"), parent) {
    setObjectName(QStringLiteral("frmeCar"));
    cbMark = combo("cbMark");
    cbModel = combo("cbModel");
    cbCity = combo("cbCity");
    edRegNum = new QLineEdit;
    edRegNum->setObjectName(QStringLiteral("edRegNum"));
    edRegNum->setMaxLength(20);
    edComment = new QLineEdit;
    edComment->setObjectName(QStringLiteral("edComment"));
    edComment->setMaxLength(240);
    seYear = new QSpinBox;
    seYear->setObjectName(QStringLiteral("seYear"));
    // A spin box pulls a value into its range, so a stored year of 0 shows as 1900.
    seYear->setRange(1900, 2100);
    frmeDealerQuick1 = new TfrmeDealerQuick;
    frmeDealerQuick1->setObjectName(QStringLiteral("frmeDealerQuick1"));
    frmeDealerQuick1->SetCaption(QStringLiteral("Собственик"));
    btnCarClear = button(QStringLiteral("Нов"), "btnCarClear");
    btnCarLoad = button(QStringLiteral("Зареди по рег. ном."), "btnCarLoad");
    btnCarReg = button(QStringLiteral("Към превозни средства"), "btnCarReg");

    auto* grid = new QGridLayout(this);
    auto row = [grid](int r, int c, const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption), r, c);
        grid->addWidget(w, r, c + 1);
    };
    row(0, 0, QStringLiteral("Марка"), cbMark);
    row(0, 2, QStringLiteral("Модел"), cbModel);
    row(1, 0, QStringLiteral("Рег. №"), edRegNum);
    row(1, 2, QStringLiteral("Нас. място"), cbCity);
    row(2, 0, QStringLiteral("Година"), seYear);
    row(2, 2, QStringLiteral("Коментар"), edComment);
    grid->addWidget(frmeDealerQuick1, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCarClear);
    buttons->addWidget(btnCarLoad);
    buttons->addWidget(btnCarReg);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(cbMark, &TComboBoxNew::Changed, this, [this] { RunShowingErrors([this] { markChanged(); }); });
    connect(btnCarClear, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { Reset(); }); });
    connect(btnCarLoad, &QPushButton::clicked, this, [this] { LoadByNumber(); });
    connect(btnCarReg, &QPushButton::clicked, this, [this] { ChooseFromRegister(); });
    connect(edRegNum, &QLineEdit::editingFinished, this, [this] { LoadByNumber(); });
}

// In m_mark, -1 matches the model list refreshed here without a filter, and the cleared m_regNum
// makes FindSimilar treat the next number typed as changed. The default town is selected after the
// town combo has been filled, as it is picked from that list.
void TfrmeCar::Reset() {
    ClearCriteria(this, false);
    frmeDealerQuick1->Init(false, false, m_popUpDelay, true,
                           QStringLiteral("Избиране собственик на превозно средство"));
    frmeDealerQuick1->Reset();
    FillNomenCombo(*cbMark, "CARMARK");
    m_mark = -1;
    Nomens().Refresh("CARMODEL");
    FillNomenCombo(*cbModel, "CARMODEL");
    FillNomenCombo(*cbCity, "CITY_KL");
    if (UserSetting().DefaultValues > 0)
        cbCity->SetIdx(UserSetting().DefaultValues);
    seYear->setValue(QDate::currentDate().year());
    m_id = 0;
    m_isNew = true;
    m_regNum.clear();
}

// Does nothing while the make is the one already filtered by, so Load can call it whether or not
// SetIdx has triggered it. Make 7 gives the filter " (CARMODEL_CARMARKID=7) "; no make gives the
// whole list. The model's text is taken before the refill and set again after it, so a typed model
// survives a change of make.
void TfrmeCar::markChanged() {
    const int mark = cbMark->Idx();
    if (mark == m_mark)
        return;
    m_mark = mark;
    const QString model = cbModel->Text();
    // The make's key is ours, never typed text.
    Nomens().Refresh("CARMODEL",
                     mark > 0 ? " (CARMODEL_CARMARKID=" + std::to_string(mark) + ") " : std::string());
    FillNomenCombo(*cbModel, "CARMODEL");
    cbModel->SetText(model);
}

// Reset comes first, so nothing of the previous vehicle is left; if Read then raises, the frame
// stays an empty one for a new vehicle.
void TfrmeCar::Load(int key) {
    Reset();
    const TCarRecord car = TCarStore::Read(key);
    m_id = key;
    m_isNew = false;
    edRegNum->setText(ToQString(car.regNum));
    // Taken from the field, not from the record, so that it is under the same 20-character limit
    // as the text it is compared with.
    m_regNum = edRegNum->text();
    edComment->setText(ToQString(car.comment));
    cbMark->SetIdx(car.mark);
    // The models must be filtered by the make before the model's key is selected among them.
    markChanged();
    cbModel->SetIdx(car.model);
    cbCity->SetIdx(car.city);
    seYear->setValue(car.year);
    if (car.owner > 0) {
        const TDealerInfo owner = TCommonDB::GetDealer(car.owner);
        if (owner.key > 0)
            frmeDealerQuick1->SetDealer(
                ToQString(TCommonDB::DealerDisplayText(owner.name, owner.number, false)), owner.key);
    }
}

bool TfrmeCar::Validate() {
    if (ClearStr(ToUtf8(edRegNum->text())).empty()) {
        Prompt().FieldWarning(edRegNum, QStringLiteral("Моля попълнете регистрациония номер"));
        return false;
    }
    return true;
}

bool TfrmeCar::FindSimilar(const QString& number) {
    const std::string clear = ClearStr(ToUtf8(number));
    // Both numbers are compared after ClearStr, so a change that it removes does not count as a
    // new number. A text that it reduces to nothing is not searched for.
    if (clear.empty() || clear == ClearStr(ToUtf8(m_regNum)))
        return false;
    // The statement's first column is the key that comes back; the captions name the five columns
    // after it.
    const int key = PickFromList(window(), QStringLiteral("Подобни превозни средства"),
                                 TCarStore::SimilarStatement(), {{"NUM", Value(clear)}},
                                 {QStringLiteral("Рег. №"), QStringLiteral("Марка"), QStringLiteral("Модел"),
                                  QStringLiteral("Собственик"), QStringLiteral("Булстат/ЕГН")},
                                 QStringLiteral("Избор"), QStringLiteral("Като нов"));
    if (key <= 0)
        return false;
    Load(key);
    return true;
}

void TfrmeCar::LoadByNumber() {
    RunShowingErrors([this] { FindSimilar(edRegNum->text()); });
}

int TfrmeCar::OwnerID() const {
    return frmeDealerQuick1->Count() > 0 ? frmeDealerQuick1->GetKey(0) : 0;
}

TCarWrite TfrmeCar::pending() const {
    TCarWrite car;
    // A frame reset for a new vehicle writes a new one, whatever key it was last given.
    car.key = m_isNew ? 0 : m_id;
    car.regNum = ToUtf8(edRegNum->text());
    car.markText = ToUtf8(cbMark->Text().trimmed());
    car.modelText = ToUtf8(cbModel->Text().trimmed());
    car.cityText = ToUtf8(cbCity->Text().trimmed());
    car.year = seYear->value();
    car.owner = OwnerID();
    car.comment = ToUtf8(edComment->text());
    return car;
}

// The frame must live until the outermost commit, as the callback writes to it. If an enclosing
// transaction is rolled back after a new vehicle got key 52, m_id holds 52 but m_isNew is still
// true, so pending sends key 0 and the next write makes a new row.
int TfrmeCar::Write() {
    const int key = TCarStore::Save(pending(), [this] { m_isNew = false; });
    // Inside an enclosing transaction the vehicle stays new until that one commits.
    m_id = key;
    m_regNum = edRegNum->text();
    return key;
}

int TfrmeCar::Save() {
    if (!Validate())
        return 0;
    FindSimilar(edRegNum->text());
    const int key = Write();
    // A make or model added on the way joins the combos.
    const int mark = Nomens().FindByClearText("CARMARK", ToUtf8(cbMark->Text().trimmed()));
    FillNomenCombo(*cbMark, "CARMARK", mark);
    // -2 equals neither a key nor -1, so markChanged cannot return early and reads the models
    // again, with one just added among them.
    m_mark = -2;
    const QString model = cbModel->Text();
    markChanged();
    cbModel->SetText(model);
    return key;
}

void TfrmeCar::ChooseFromRegister() {
    int chosen = 0;
    try {
        chosen = OpenCarRegister(window(), m_id, false);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return;
    }
    // The register returns m_id when it is cancelled. With m_id 0 that ends here; an equal key
    // above 0 is loaded anew without a question, so changes made to that vehicle in the register
    // show up.
    if (chosen <= 0)
        return;
    if (chosen != m_id && m_id > 0 &&
        !Prompt().Confirm(QStringLiteral("Искате ли да смените превозното средство с това от регистъра?")))
        return;
    try {
        Load(chosen);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
