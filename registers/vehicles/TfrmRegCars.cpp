/*
 * Runs the modal window that searches stored vehicles, edits one and hands a key back to its
 * opener. Search takes the field list, joins and conditions from the criteria frame, runs the
 * statement and keeps the rows in m_results, which the grid shows. FocusedKey turns the grid's
 * current record into a CAR_ID, which EditFocused loads into the vehicle tab and ChooseFocused
 * closes the window with. The grid points at m_results, so it is detached before the rows are
 * replaced and before the window is destroyed.
 */
#include "registers/vehicles/TfrmRegCars.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/ShowingErrors.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "registers/vehicles/CarStore.h"
#include "registers/vehicles/CarWindows.h"
#include "registers/vehicles/TfrmeCar.h"
#include "registers/vehicles/TfrmeSrchCar.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/UserRights.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

namespace {

constexpr int kRightsLevel = 8;

struct GridColumn {
    const char* field;
    const char* title;
};
// The fields are result names of the statement built in Search, some of them aliases such as
// CAR_MARKTEXT from QFields. An alias renamed there but not here loses its column without an
// error, as Search skips a field it cannot find.
constexpr GridColumn kColumns[] = {
    {"CAR_MARKTEXT", "Марка"},       {"CAR_MODELTEXT", "Модел"},          {"CAR_REGNUM", "Рег. №"},
    {"CAROWNER_NAME", "Собственик"}, {"CAROWNER_BULSTAT", "БУЛСТАТ/ЕГН"}, {"CAR_YEAR", "Година"},
    {"CAR_CITYTEXT", "Нас. място"},  {"CAR_COMMENT", "Коментар"},
};

// Auto-default is off because Enter in a field of a QDialog could otherwise click one of its
// buttons.
QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmRegCars::TfrmRegCars(QWidget* parent, int key, bool registerMode, int popUpDelayMs)
    : TSimpleForm(parent), m_registerMode(registerMode), m_chosenKey(key) {
    setObjectName(QStringLiteral("frmRegCars"));
    setWindowTitle(QStringLiteral("Регистър превозните средства"));
    resize(820, 560);
    pcMain = new QTabWidget(this);
    auto* tsRegister = new QWidget;
    auto* tsCar = new QWidget;
    pcMain->addTab(tsRegister, QStringLiteral("Регистър"));
    pcMain->addTab(tsCar, QStringLiteral("Превозно средство"));

    frmeSrchCar = new TfrmeSrchCar;
    btnSearch = button(QStringLiteral("Търси"), "btnSearch");
    btnClear = button(QStringLiteral("Изчистване"), "btnClear");
    dbgCars = new TDBHintGrid(tsRegister);
    dbgCars->setObjectName(QStringLiteral("dbgCars"));
    dbgCars->installEventFilter(this);
    bbAdd = button(QStringLiteral("Добавяне"), "bbAdd");
    bbEdit = button(QStringLiteral("Редактиране"), "bbEdit");
    bbOK = button(QStringLiteral("OK"), "bbOK");
    bbCancel = button(QStringLiteral("Отказ"), "bbCancel");
    bbOffice = button(QStringLiteral("MS Office"), "bbOffice");
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(btnSearch);
    searchButtons->addWidget(btnClear);
    auto* registerButtons = new QHBoxLayout;
    for (QPushButton* b : {bbAdd, bbEdit, bbOK, bbCancel, bbOffice})
        registerButtons->addWidget(b);
    registerButtons->addStretch();
    auto* registerLayout = new QVBoxLayout(tsRegister);
    registerLayout->addWidget(frmeSrchCar);
    registerLayout->addLayout(searchButtons);
    registerLayout->addWidget(dbgCars, 1);
    registerLayout->addLayout(registerButtons);

    uiCar = new TfrmeCar;
    // The delay has to be set before the Reset below, which passes it on to the owner chooser.
    uiCar->SetPopUpDelay(popUpDelayMs);
    // The register does not open itself again from its own vehicle.
    uiCar->btnCarReg->hide();
    bbNew = button(QStringLiteral("Нов"), "bbNew");
    bbSave = button(QStringLiteral("Запис"), "bbSave");
    bbSaveOK = button(QStringLiteral("ОК"), "bbSaveOK");
    bbCancel2 = button(QStringLiteral("Отказ"), "bbCancel2");
    auto* carButtons = new QHBoxLayout;
    for (QPushButton* b : {bbNew, bbSave, bbSaveOK, bbCancel2})
        carButtons->addWidget(b);
    carButtons->addStretch();
    auto* carLayout = new QVBoxLayout(tsCar);
    carLayout->addWidget(uiCar);
    carLayout->addStretch();
    carLayout->addLayout(carButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);

    // Search, EditFocused and SaveCar show their own errors; ClearAll, AddCar and the frame's
    // Reset do not, so their slots run inside RunShowingErrors.
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { ClearAll(); }); });
    connect(bbAdd, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { AddCar(); }); });
    connect(bbEdit, &QPushButton::clicked, this, &TfrmRegCars::EditFocused);
    connect(bbOK, &QPushButton::clicked, this, &TfrmRegCars::ChooseFocused);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbCancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbOffice, &QPushButton::clicked, this, [this] { ExportDBGrid(*dbgCars, this); });
    connect(bbNew, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { uiCar->Reset(); }); });
    connect(bbSave, &QPushButton::clicked, this, [this] { SaveCar(); });
    connect(bbSaveOK, &QPushButton::clicked, this, &TfrmRegCars::SaveAndClose);
    connect(dbgCars, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_registerMode)
            EditFocused();
        else
            ChooseFocused();
    });

    frmeSrchCar->Prepare();
    m_results.ClearFields();
    dbgCars->SetDataSet(nullptr);
    setResultButtons();
    uiCar->Reset();
    // A key that cannot be read makes Load raise out of the constructor, and the error reaches the
    // caller of OpenCarRegister. Without a key the vehicle tab stays hidden until showCarTab
    // reveals it.
    if (key > 0) {
        uiCar->Load(key);
        pcMain->setCurrentIndex(kCarTab);
    } else {
        pcMain->setTabVisible(kCarTab, false);
        pcMain->setCurrentIndex(kRegisterTab);
    }
    CentreOnScreen();
}

// m_results is destroyed before the base class deletes the child widgets, so the grid must let go
// of it here or it would outlive the data it points at.
TfrmRegCars::~TfrmRegCars() {
    dbgCars->SetDataSet(nullptr);
}

// An error during the check is shown and counts as a refusal.
bool TfrmRegCars::allowed(int action) {
    try {
        return CheckRight(kRightsLevel, action);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    return false;
}

void TfrmRegCars::setResultButtons() {
    const bool rows = dbgCars->DataSet() && m_results.RecordCount() > 0;
    bbOK->setEnabled(rows);
    bbEdit->setEnabled(rows);
    bbOffice->setEnabled(rows);
}

// True means that the statement ran, even when it found nothing; false follows a database error,
// which leaves m_results empty and the result buttons disabled.
bool TfrmRegCars::Search() {
    TParamNamer names;
    const TCondition where = frmeSrchCar->QWhere(names);
    // With (1=1) in front, criteria that begin with "and" fit on, and the statement stays valid
    // when none is set. The columns after QFields bring no comma of their own, so QFields has to
    // end with one.
    const std::string statement =
        "select \r\n" + frmeSrchCar->QFields() + " carcity.*,carmark.*,carmodel.* " + " from cars \r\n" +
        TfrmeSrchCar::OwnJoins() + " where (1=1) \r\n" + where.text + " order by car_regnum";
    dbgCars->SetDataSet(nullptr);
    bool ok = true;
    try {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        where.BindTo(q.Params());
        q.Execute(statement, true);
        m_results.ClearFields();
        m_results.LoadFrom(q);
    } catch (const std::exception& e) {
        m_results.ClearFields();
        Prompt().Error(ToQString(e.what()));
        ok = false;
    }
    dbgCars->SetDataSet(&m_results);
    TMemDataModel* model = dbgCars->Model();
    model->ClearColumns();
    for (const GridColumn& column : kColumns)
        if (m_results.FieldIndex(column.field) >= 0)
            model->AddColumn(column.field, QString::fromUtf8(column.title));
    // Focusing the first record lets FocusedKey find a vehicle straight after the search, without
    // a click in the grid.
    if (m_results.RecordCount() > 0)
        dbgCars->SetCurrentRecord(0, 0);
    setResultButtons();
    return ok;
}

void TfrmRegCars::ClearAll() {
    frmeSrchCar->Prepare();
    dbgCars->SetDataSet(nullptr);
    dbgCars->Model()->ClearColumns();
    m_results.ClearFields();
    setResultButtons();
}

// The grid's record is a position in the view, which ViewRow turns into the row of m_results to
// read. 0 stands for no vehicle: nothing bound, no CAR_ID field, a position outside the rows or a
// null key.
int TfrmRegCars::FocusedKey() const {
    const int position = dbgCars->CurrentRecord();
    const int field = m_results.FieldIndex("CAR_ID");
    if (!dbgCars->DataSet() || field < 0 || position < 0 || position >= m_results.RecordCount())
        return 0;
    const int row = m_results.ViewRow(position);
    return m_results.IsNull(row, field) ? 0 : static_cast<int>(m_results.Int(row, field));
}

void TfrmRegCars::showCarTab() {
    pcMain->setTabVisible(kCarTab, true);
    pcMain->setCurrentIndex(kCarTab);
}

void TfrmRegCars::AddCar() {
    if (!allowed(TCarStore::kActionAdd))
        return;
    uiCar->Reset();
    showCarTab();
}

// m_chosenKey changes after the load has succeeded: in a window opened with 15, a failed load of
// 40 leaves 15 as the key to return.
void TfrmRegCars::EditFocused() {
    if (!allowed(TCarStore::kActionChange))
        return;
    const int key = FocusedKey();
    if (key <= 0)
        return;
    try {
        uiCar->Load(key);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return;
    }
    m_chosenKey = key;
    showCarTab();
}

// Choosing asks for the same right as editing. The key is stored before accept, since
// OpenCarRegister reads it once exec returns.
void TfrmRegCars::ChooseFocused() {
    if (!allowed(TCarStore::kActionChange))
        return;
    const int key = FocusedKey();
    if (key <= 0)
        return;
    m_chosenKey = key;
    accept();
}

bool TfrmRegCars::SaveCar() {
    // Writing a vehicle needs the right to add one or to change it.
    if (!allowed(uiCar->IsNew() ? TCarStore::kActionAdd : TCarStore::kActionChange))
        return false;
    int key = 0;
    try {
        key = uiCar->Save();
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    // 0 means that Validate refused the number and has already shown its warning, so no further
    // message is given.
    if (key <= 0)
        return false;
    Prompt().Information(QStringLiteral("Данните бяха записани."));
    return true;
}

void TfrmRegCars::SaveAndClose() {
    if (SaveCar())
        accept();
}

// Returning true swallows the key before the grid sees it: Insert with or without modifiers,
// Delete when Ctrl is held. Plain Delete goes on to the base class.
bool TfrmRegCars::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgCars && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert ||
            (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)))
            return true;
    }
    return TSimpleForm::eventFilter(watched, event);
}

// Cancel drops whatever m_chosenKey holds: opened with 15, then 40 edited and saved, the cancelled
// window returns 15. Errors from the constructor are passed on to the caller.
int OpenCarRegister(QWidget* parent, int key, bool registerMode, int popUpDelayMs) {
    TfrmRegCars window(parent, key, registerMode, popUpDelayMs);
    if (window.exec() == QDialog::Accepted)
        return window.ChosenKey();
    return key;
}

void OpenVehiclesRegister(QWidget* parent, int popUpDelayMs) {
    try {
        OpenCarRegister(parent, 0, true, popUpDelayMs);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
