/*
 * Shows and edits one taxi permit: its own fields, its vehicle, its drivers and the tax-liable
 * person. The base frame runs loading and saving and calls the overrides here for the taxi part:
 * LoadOwn and ResetOwn fill the controls, ValidateOwn, PrepareOwn, OwnValues and SaveOwnRows take
 * them to the database. Drivers are edited in m_drivers, and the table is merely a picture of it
 * that showDrivers redraws after a change. Table rows and list rows share their indexes, which is
 * how a selected row reaches the driver actions.
 */
#include "documents/taxi/TfrmeTaxi.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ShowingErrors.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/taxi/Taxi.h"
#include "registers/parties/PartyWindows.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/vehicles/TfrmeCar.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

namespace {

// A free function because its result goes to the base constructor, before the members of this
// frame exist.
TDocumentFrameTexts taxiTexts() {
    TDocumentFrameTexts t;
    t.headCaption = QStringLiteral("Разрешително");
    t.typeMissing = QStringLiteral("Изберете вид на разрешителното");
    t.numberMissing = QStringLiteral("Няма въведен номер за разрешителното!!!");
    t.terminateQuestion = QStringLiteral("Сигурни ли сте, че искате да прекратите разрешителното?");
    t.terminated = QStringLiteral("Разрешителното беше прекратено успешно!");
    t.eraseQuestion = QStringLiteral("Сигурни ли сте, че искате да изтриете разрешителното?");
    t.erased = QStringLiteral("Разрешителното беше изтрито успешно!");
    t.uneraseQuestion = QStringLiteral("Сигурни ли сте, че искате да възстановите разрешителното?");
    t.unerased = QStringLiteral("Разрешителното беше възстановено успешно!");
    t.terminateHint = QStringLiteral("Прекратяване на разрешително");
    t.eraseHint = QStringLiteral("Изтриване на разрешително");
    t.uneraseHint = QStringLiteral("Възстановяване на изтрито разрешително");
    return t;
}

QPushButton* button(const QString& caption, const QString& hint, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Inside a dialog an auto-default button would react to Enter pressed in an edit field, for
    // example by opening the driver picker.
    b->setAutoDefault(false);
    return b;
}

// A null column becomes an invalid QDate, which LoadOwn recognises with isValid.
QDate dateOf(TSimpleQuery& q, const char* column) {
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? QDate() : ToQDate(f.AsDate());
}

// Null reads as 0, which Load takes as no key.
int intOf(TSimpleQuery& q, const char* column) {
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
}

// A day before first is stored as null. With first at 1 January 2000, 31 December 1999 gives null
// and 1 January 2000 is kept.
Value dayOrNull(const QDate& day, const QDate& first) {
    return day.isValid() && day >= first ? Value(FromQDate(day)) : Value::null(DataType::Date);
}

// Only 1 reads as yes; other values, 0 included, read as no.
QString yesNo(int value) {
    return value == 1 ? QStringLiteral("Да") : QStringLiteral("Не");
}

} // namespace

TfrmeTaxi::TfrmeTaxi(QWidget* parent) : TfrmeDocumentBase(TaxiDocuments(), taxiTexts(), parent) {
    setObjectName(QStringLiteral("frmeTaxi"));
    edCarterNum = NewEdit("edCarterNum", 50);
    dtpIssue = NewPicker("dtpIssue");
    chkDateTo = new QCheckBox(QStringLiteral("до"));
    chkDateTo->setObjectName(QStringLiteral("chkDateTo"));
    dtpTaxiTo = NewPicker("dtpTaxiTo");
    edDeloNum = NewEdit("edDeloNum", 50);
    dtpDeloDate = NewPicker("dtpDeloDate");
    edHologramSticker = NewEdit("edHologramSticker", 50);
    edComment = NewEdit("edComment", 1000);
    QGridLayout* head = HeadGrid();
    AddRow(head, 2, 0, QStringLiteral("Превозвач №"), edCarterNum);
    AddRow(head, 2, 2, QStringLiteral("Издаване"), dtpIssue);
    head->addWidget(chkDateTo, 4, 0);
    head->addWidget(dtpTaxiTo, 4, 1);
    AddRow(head, 4, 2, QStringLiteral("Деловодство №"), edDeloNum);
    head->addWidget(dtpDeloDate, 4, 4);
    AddRow(head, 5, 0, QStringLiteral("Холограмен стикер"), edHologramSticker);
    AddRow(head, 5, 2, QStringLiteral("Коментар"), edComment, 3);

    frmeCar1 = new TfrmeCar;
    frmeCar1->setObjectName(QStringLiteral("frmeCar1"));
    AddWidget(frmeCar1);

    QGroupBox* gbDrivers = AddGroup(QStringLiteral("Водачи"), "gbDrivers");
    auto* drivers = new QVBoxLayout(gbDrivers);
    btnAdd = button(QStringLiteral("Добави"), QStringLiteral("Добавя водач към списъка"), "btnAdd");
    btnDel = button(QStringLiteral("Премахни"), QStringLiteral("Премахва водач от списъка"), "btnDel");
    btnEdit = button(QStringLiteral("Смени"), QStringLiteral("Редактиране на водач"), "btnEdit");
    btnActive =
        button(QStringLiteral("Активен"), QStringLiteral("Сменя дали е активен дадения водач"), "btnActive");
    btnComment = button(QStringLiteral("Коментар"), QStringLiteral("Сменя на коментар"), "btnComment");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnDel, btnEdit, btnActive, btnComment})
        buttons->addWidget(b);
    buttons->addStretch();
    drivers->addLayout(buttons);
    // The seven columns have to match the labels below and the cells array in showDrivers, in
    // number and in order.
    dbgDrivers = new QTableWidget(0, 7);
    dbgDrivers->setObjectName(QStringLiteral("dbgDrivers"));
    dbgDrivers->setHorizontalHeaderLabels(
        {QStringLiteral("Активен"), QStringLiteral("Изтриване"), QStringLiteral("Име"), QStringLiteral("ЕГН"),
         QStringLiteral("Нас. място"), QStringLiteral("Адрес"), QStringLiteral("Коментар")});
    // Typing into a cell would change the table but not m_drivers, so changes go through the
    // buttons.
    dbgDrivers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDrivers->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDrivers->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDrivers->verticalHeader()->hide();
    dbgDrivers->horizontalHeader()->setStretchLastSection(true);
    dbgDrivers->setMinimumHeight(120);
    drivers->addWidget(dbgDrivers);

    QGroupBox* gbDuty = AddGroup(QStringLiteral("Данъчно задължено лице"), "gbDuty");
    auto* duty = new QVBoxLayout(gbDuty);
    frmeDealerQuick2 = new TfrmeDealerQuick;
    frmeDealerQuick2->setObjectName(QStringLiteral("frmeDealerQuick2"));
    frmeDealerQuick2->SetCaption(QStringLiteral("Име"));
    duty->addWidget(frmeDealerQuick2);

    // Programmatic changes of the box fire this too, and they put today into the picker. Code that
    // restores a stored end date therefore has to set the box first and the date second.
    connect(chkDateTo, &QCheckBox::toggled, this, [this](bool on) {
        dtpTaxiTo->setEnabled(on);
        dtpTaxiTo->SetDate(QDate::currentDate());
    });
    // Opening the register happens outside the try block of AddDriver, so the wrapper is what
    // keeps an exception from leaving the Qt slot. The replacement picker is wrapped for the same
    // reason.
    connect(btnAdd, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { pickDriver(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { RemoveDriver(CurrentDriverRow()); });
    connect(btnEdit, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { pickReplacement(); }); });
    connect(btnActive, &QPushButton::clicked, this, [this] { ToggleDriverActive(CurrentDriverRow()); });
    connect(btnComment, &QPushButton::clicked, this, [this] { ChangeDriverComment(CurrentDriverRow()); });
}

// Brings the taxi part to the state of a new permit: no end date, issue and file dates of today,
// no drivers, no vehicle.
void TfrmeTaxi::ResetOwn() {
    frmeDealerQuick2->Init(false, false, RegisterHooks().popUpDelayMs, true,
                           QStringLiteral("Избиране данъчно задължено лице"));
    frmeDealerQuick2->Reset();
    frmeDealerQuick2->SetEnabledAll(true);
    frmeCar1->SetPopUpDelay(RegisterHooks().popUpDelayMs);
    frmeCar1->Reset();
    chkDateTo->setChecked(false);
    // The toggled signal comes only when the state changes. A box that was already clear would
    // leave the picker as it was, so it is disabled explicitly.
    dtpTaxiTo->setEnabled(false);
    dtpIssue->SetDate(QDate::currentDate());
    dtpDeloDate->SetDate(QDate::currentDate());
    m_drivers.Clear();
    // Load opens a vehicle or person for a key above 0, so keys of the permit shown before must
    // not survive.
    m_loadedCar = 0;
    m_loadedDuty = 0;
    showDrivers();
}

// Fills the controls from the permit's row. The vehicle and the tax-liable person are just noted
// by key; Load opens them once the base load has returned.
void TfrmeTaxi::LoadOwn(TSimpleQuery& q) {
    auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
    edCarterNum->setText(text("TAXI_CARTERNUM"));
    edHologramSticker->setText(text("TAXI_HOLOGRAMSTICKER"));
    edDeloNum->setText(text("TAXI_DELONUM"));
    edComment->setText(text("TAXI_COMMENT"));
    const QDate delo = dateOf(q, "TAXI_DELODATE"), issued = dateOf(q, "TAXI_ISSUEDATE"),
                end = dateOf(q, "TAXI_DATESTOP");
    // No date shows as the picker's earliest day, which is stored as no date again.
    dtpDeloDate->SetDate(delo.isValid() ? delo : dtpDeloDate->minimumDate());
    dtpIssue->SetDate(issued.isValid() ? issued : dtpIssue->minimumDate());
    // Ticking the box puts today into the picker, so the stored end date has to be set afterwards.
    chkDateTo->setChecked(end.isValid());
    if (end.isValid())
        dtpTaxiTo->SetDate(end);
    m_loadedCar = intOf(q, "TAXI_CAR");
    m_loadedDuty = intOf(q, "TAXI_DUTYPERSONID");
}

// Resets first so that nothing of the previous permit remains where the new one has no vehicle or
// person. The base load comes before the key tests because LoadOwn supplies the keys. Drivers live
// in rows of their own and are read last by the permit's key.
void TfrmeTaxi::Load(int key) {
    Reset();
    TfrmeDocumentBase::Load(key);
    if (m_loadedCar > 0)
        frmeCar1->Load(m_loadedCar);
    if (m_loadedDuty > 0)
        frmeDealerQuick2->LoadDealer(m_loadedDuty);
    m_drivers.Load(key);
    showDrivers();
}

// A key of 0 or less means the permit was not saved. The driver list then stays as edited and the
// user can try again.
int TfrmeTaxi::Save() {
    const int key = TfrmeDocumentBase::Save();
    if (key > 0) {
        // Committed: the list shows what the database holds, with the drivers' numbers.
        m_drivers.Load(key);
        showDrivers();
    }
    return key;
}

// The first entry of the quick frame is the tax-liable person; ValidateOwn treats 0 or less as
// none chosen.
int TfrmeTaxi::GetDutyPersonID() const {
    return frmeDealerQuick2->GetKey(0);
}

// ValidateOwn reads the same setting and then demands a tax-liable person, so a permit that passed
// it has a payer under that setting.
int TfrmeTaxi::GetPayerID() const {
    return UserSetting().TaxiUseMOL ? GetDutyPersonID() : GetDealerID();
}

QString TfrmeTaxi::PaymentDescription() const {
    const QString number = edNumber->text().trimmed();
    // A permit may be saved without a number, and then there is nothing to describe. Number 15
    // gives ", №15/", the start date and a space, ready to be put in the middle of a sentence.
    if (number.isEmpty())
        return {};
    // The two-argument form of arg replaces both places in one pass, so a number that itself
    // contains "%2" is not filled in again.
    return QStringLiteral(", №%1/%2 ").arg(number, DateText(dtpDateFrom->Date()));
}

QString TfrmeTaxi::PaymentDocumentText() const {
    return DocumentTextOfSuffix();
}

// Collects the permit's own columns. TAXI_CAR is missing on purpose: its key may not exist until
// PrepareOwn has written the vehicle.
TColumnValues TfrmeTaxi::OwnValues() const {
    const QDate first = FirstValidDate();
    return {{"TAXI_DUTYPERSONID", Value(GetDutyPersonID())},
            {"TAXI_CARTERNUM", Value(Trimmed(edCarterNum))},
            {"TAXI_DATESTOP",
             chkDateTo->isChecked() ? Value(FromQDate(dtpTaxiTo->Date())) : Value::null(DataType::Date)},
            {"TAXI_COMMENT", Value(ToUtf8(edComment->text()))},
            {"TAXI_DELONUM", Value(Trimmed(edDeloNum))},
            {"TAXI_DELODATE", dayOrNull(dtpDeloDate->Date(), first)},
            {"TAXI_ISSUEDATE", dayOrNull(dtpIssue->Date(), first)},
            {"TAXI_HOLOGRAMSTICKER", Value(Trimmed(edHologramSticker))}};
}

// Stops at the first problem and returns false. The vehicle frame judges its own fields, and the
// search for a similar vehicle starts only when they passed.
bool TfrmeTaxi::ValidateOwn() {
    if (dtpIssue->Date() < FirstValidDate()) {
        Prompt().FieldWarning(dtpIssue, QStringLiteral("Невалидна дата"));
        return false;
    }
    if (!frmeCar1->Validate())
        return false;
    // A stored vehicle with a number like the typed one is offered before anything is written.
    frmeCar1->FindSimilar(frmeCar1->edRegNum->text());
    // The person is optional unless the setting makes that person the payer.
    if (UserSetting().TaxiUseMOL && GetDutyPersonID() <= 0) {
        Prompt().FieldWarning(frmeDealerQuick2->DealerCombo(), QStringLiteral("Данъчно задължено лице!"));
        return false;
    }
    return true;
}

// Writes the vehicle before the permit because the permit's row refers to it by key. Without a
// valid key it throws, so the save does not go on with a permit that points to no vehicle.
void TfrmeTaxi::PrepareOwn(int, TColumnValues& values) {
    const int car = frmeCar1->Write();
    if (car <= 0)
        throw Exception("Превозното средство не беше записано.");
    values.emplace_back("TAXI_CAR", Value(car));
}

// Driver rows need the permit's key, so they are written when it is known.
void TfrmeTaxi::SaveOwnRows(int key, int) {
    m_drivers.Save(key);
}

// Takes over the contents of another taxi permit as the start of a new one. A frame of another
// kind is left alone and nothing is copied.
void TfrmeTaxi::CopyOwnFrom(const TfrmeDocumentBase& other) {
    const auto* source = dynamic_cast<const TfrmeTaxi*>(&other);
    if (!source)
        return;
    if (source->frmeCar1->GetID() > 0)
        frmeCar1->Load(source->frmeCar1->GetID());
    frmeDealerQuick2->Reset();
    // Name and key are copied together, so entry i refers to the same person in both frames.
    for (int i = 0; i < source->frmeDealerQuick2->Count(); ++i)
        frmeDealerQuick2->SetDealer(source->frmeDealerQuick2->Items().at(i),
                                    source->frmeDealerQuick2->GetKey(i));
    m_drivers.Clear();
    // Works on copies, so the source list is not touched. Erased drivers are skipped, and the rest
    // become unsaved rows with number 0, no longer tied to the source's stored rows. Three drivers
    // with one erased give two new rows.
    for (TDriverRow row : source->m_drivers.Rows()) {
        if (row.erased != 0)
            continue;
        row.number = 0;
        row.status = TTaxiDrivers::kNew;
        m_drivers.Rows().push_back(std::move(row));
    }
    showDrivers();
    edCarterNum->setText(source->edCarterNum->text());
    edComment->setText(source->edComment->text());
    edDeloNum->setText(source->edDeloNum->text());
    dtpDeloDate->SetDate(source->dtpDeloDate->Date());
    // The box goes first for the same reason as in LoadOwn: its signal overwrites the date.
    chkDateTo->setChecked(source->chkDateTo->isChecked());
    dtpTaxiTo->SetDate(source->dtpTaxiTo->Date());
}

// Redraws the whole table from m_drivers. Row i of the table is row i of the list, and the driver
// actions rely on it, so the table must not be sorted or filtered by itself. Erased drivers that
// are still in the list are shown too, marked in the second column.
void TfrmeTaxi::showDrivers() {
    const auto& rows = m_drivers.Rows();
    dbgDrivers->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TDriverRow& r = rows[static_cast<std::size_t>(i)];
        const QString cells[] = {yesNo(r.active),     yesNo(r.erased),   ToQString(r.name),
                                 ToQString(r.egn),    ToQString(r.city), ToQString(r.address),
                                 ToQString(r.comment)};
        // The table owns its items and deletes the one a new item replaces, so nothing has to be
        // freed here.
        for (int c = 0; c < 7; ++c)
            dbgDrivers->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Selects the first driver when none is current, so the buttons have a row to work on; an
    // existing selection is kept.
    if (!rows.empty() && dbgDrivers->currentRow() < 0)
        dbgDrivers->setCurrentCell(0, 0);
}

// Gives -1 when no row is current; hasRow then rejects it in the actions.
int TfrmeTaxi::CurrentDriverRow() const {
    return dbgDrivers->currentRow();
}

// A person of 0 or less means nobody was picked. A failure while checking or appending is shown as
// a warning, and the method returns false.
bool TfrmeTaxi::AddDriver(int person) {
    if (person <= 0)
        return false;
    try {
        const auto& rows = m_drivers.Rows();
        // A driver already listed here and not erased skips the question about other permits and
        // goes straight to Append. An erased entry does not count as listed.
        const bool listed = std::any_of(rows.begin(), rows.end(), [person](const TDriverRow& r) {
            return r.person == person && r.erased == 0;
        });
        // The user is asked only when the driver is registered under a permit other than this one,
        // and declining leaves the list unchanged.
        if (!listed && TTaxiDrivers::DrivesForAnother(person, GetID()) &&
            !Prompt().Confirm(
                QStringLiteral("Водачът вече е записан в друго разрешително!!!\r\nИскате ли да продължите?")))
            return false;
        m_drivers.Append(person);
    } catch (const std::exception& e) {
        Prompt().Warning(ToQString(e.what()));
        return false;
    }
    showDrivers();
    // The appended driver is the last row, so it becomes current and the next button press applies
    // to it.
    dbgDrivers->setCurrentCell(static_cast<int>(m_drivers.Rows().size()) - 1, 0);
    return true;
}

// Guards the row-based actions: it refuses -1 from an empty selection and an index past the end,
// so the list is not accessed out of range.
bool TfrmeTaxi::hasRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_drivers.Rows().size());
}

// Whether the row disappears or stays marked as erased is up to the list, so row indexes held from
// before the call may no longer fit.
bool TfrmeTaxi::RemoveDriver(int row) {
    if (!hasRow(row))
        return false;
    m_drivers.Remove(row);
    showDrivers();
    return true;
}

bool TfrmeTaxi::ToggleDriverActive(int row) {
    if (!hasRow(row))
        return false;
    m_drivers.ToggleActive(row);
    showDrivers();
    return true;
}

bool TfrmeTaxi::ChangeDriverComment(int row) {
    if (!hasRow(row))
        return false;
    // The box edits a copy, so cancelling leaves the driver's comment as it was.
    QString text = ToQString(m_drivers.Rows()[static_cast<std::size_t>(row)].comment);
    if (!Prompt().InputBox(QStringLiteral("Смяна на коментар"), QStringLiteral("Коментар"), text, 240))
        return false;
    // A blank answer counts as no change and the old comment stays.
    if (text.trimmed().isEmpty())
        return false;
    m_drivers.SetComment(row, ToUtf8(text.trimmed()));
    showDrivers();
    return true;
}

// The list may refuse the new person by throwing; the reason is shown and the table is not
// redrawn.
bool TfrmeTaxi::ReplaceDriver(int row, int person) {
    if (!hasRow(row) || person <= 0)
        return false;
    try {
        m_drivers.Replace(row, person);
    } catch (const std::exception& e) {
        Prompt().Warning(ToQString(e.what()));
        return false;
    }
    showDrivers();
    return true;
}

// Closing the register without a choice needs no handling here, because AddDriver refuses a person
// of 0 or less.
void TfrmeTaxi::pickDriver() {
    const int person = OpenRegister(window(), false, false, true, 0, QStringLiteral("Избиране на шофъор"));
    AddDriver(person);
}

void TfrmeTaxi::pickReplacement() {
    // The row is fixed before the register opens and is checked here because the driver's current
    // person is read from it.
    const int row = CurrentDriverRow();
    if (!hasRow(row))
        return;
    const int current = m_drivers.Rows()[static_cast<std::size_t>(row)].person;
    const int person =
        OpenRegister(window(), false, true, true, current, QStringLiteral("Избиране на шофъор"));
    // Choosing the same person again changes nothing, so the row is not touched.
    if (person != current)
        ReplaceDriver(row, person);
}

} // namespace vendaria
