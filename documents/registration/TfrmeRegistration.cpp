/*
 * Builds the form for one accommodation registration on top of the shared document frame and moves
 * its own fields between the controls and the RR_ columns. The base class drives the common steps,
 * and the overrides here supply this register's part of resetting, loading, saving, checking and
 * copying. Loading runs in two stages: the row's fields are read first while the notice and
 * representative keys are only remembered, then those two are fetched. Linking a notice fills and
 * locks the site and the applicant, and disbanding it unlocks them. The four dates share one table
 * of box, picker and column, which every step that handles them walks.
 */
#include "documents/registration/TfrmeRegistration.h"

#include "controls/ComboBoxNew.h"
#include "controls/Cp1251Validator.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "controls/TextEditDialog.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/notices/TfrmeNotificationConnection.h"
#include "documents/registration/Registration.h"
#include "registers/CodeLists.h"
#include "registers/NomenCombo.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace vendaria {

namespace {

TDocumentFrameTexts registrationTexts() {
    TDocumentFrameTexts t;
    t.headCaption = QStringLiteral("Регистрация");
    t.typeMissing = QStringLiteral("Изберете тип!");
    t.similarNumber = QStringLiteral("Вече има регистрация с подобен номер!!!\nИскате ли да продължите?");
    t.numberCaption = QStringLiteral("Удостоверение номер");
    t.typeCaption = QStringLiteral("Тип на място за настаняване");
    t.holderCaption = QStringLiteral("Заявител");
    return t;
}

// The caption is shown to the clerk, while the name becomes the Qt object name by which the box
// can be found.
QCheckBox* checkBox(const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A count typed as text: a whole number of 0 or more, nothing else.
std::optional<int> wholeCount(const QString& typed) {
    // Spaces around the digits are dropped first, so " 12 " gives 12, while an empty or blank text
    // gives no count at all rather than 0.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Each character is held against '0' and '9', so signs, decimal points and inner spaces are
    // refused. "+5" fails here although toInt would accept it.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone can still exceed an int: "99999999999" passes the loop, toInt reports failure
    // through ok, and the result is no count.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Gives the number column that stands beside a text column: "012" is stored as 12 here while the
// text column keeps "012". A text that is no whole count becomes NULL, so it cannot pass for a
// real 0.
Value countValue(const QLineEdit* edit) {
    const std::optional<int> count = wholeCount(edit->text());
    return count ? Value(*count) : Value::null(DataType::Integer);
}

// The frames report 0 or less when nothing is chosen. That is written as NULL, so the column never
// holds a key that belongs to no row.
Value keyOrNull(int key) {
    return key > 0 ? Value(key) : Value::null(DataType::Integer);
}

} // namespace

// The base constructor runs first with this register's description and texts, so the shared
// controls already exist when the body starts. The body then creates the own controls, places them
// in the head grid, and connects the signals last, when everything they reach has been made.
TfrmeRegistration::TfrmeRegistration(QWidget* parent)
    : TfrmeDocumentBase(RegistrationDocuments(), registrationTexts(), parent) {
    setObjectName(QStringLiteral("frmeRegistration"));
    // These shared controls are only renamed here, not created. The header offers the same
    // pointers under the matching names edCertificateNum, cbRoomReg and uiDealer.
    cbType->setObjectName(QStringLiteral("cbRoomReg"));
    edNumber->setObjectName(QStringLiteral("edCertificateNum"));
    edNumber->setMaxLength(100);
    frmeDealerQuick1->setObjectName(QStringLiteral("uiDealer"));

    edInputNum = NewEdit("edInputNum", 100);
    edRegistrationNum = NewEdit("edRegistrationNum", 100);
    edStopNum = NewEdit("edStopNum", 100);
    edCapacity = NewEdit("edCapacity", 100);
    edCapacity->setToolTip(
        QStringLiteral("Брой стаи или апаратаменти зависимост от тип на място за настаняване..."));
    edBedCount = NewEdit("edBedCount", 100);
    cbInput = checkBox(QStringLiteral("от"), "cbInput");
    cbCertificate = checkBox(QStringLiteral("от"), "cbCertificate");
    cbRegistration = checkBox(QStringLiteral("от"), "cbRegistration");
    cbStop = checkBox(QStringLiteral("от"), "cbStop");
    dtpInput = NewPicker("dtpInput");
    dtpCertificateDate = NewPicker("dtpCertificateDate");
    dtpRegistrationDate = NewPicker("dtpRegistrationDate");
    dtpStop = NewPicker("dtpStop");
    cbSeason = new TComboBoxNew;
    cbSeason->setObjectName(QStringLiteral("cbSeason"));
    // A season missing from the list may be typed. Save refreshes the list afterwards so that the
    // new one is offered.
    cbSeason->SetAllowNewValues(true);
    edComment = new QPlainTextEdit;
    edComment->setObjectName(QStringLiteral("edComment"));
    edComment->setMaximumHeight(60);
    btnEditComment = new QToolButton;
    btnEditComment->setObjectName(QStringLiteral("btnEditComment"));
    btnEditComment->setText(QStringLiteral("..."));
    btnEditComment->setToolTip(QStringLiteral("Редакция на коментара"));

    // The certificate's date under its number (the rows between hold the shared head's
    // controls this register does not use), then the other numbers with their dates.
    QGridLayout* head = HeadGrid();
    head->addWidget(cbCertificate, 5, 0);
    head->addWidget(dtpCertificateDate, 5, 1);
    const std::pair<QString, std::pair<QLineEdit*, std::pair<QCheckBox*, TSLDateTimePicker*>>> numbers[] = {
        {QStringLiteral("Входящ номер"), {edInputNum, {cbInput, dtpInput}}},
        {QStringLiteral("Регистрация номер"), {edRegistrationNum, {cbRegistration, dtpRegistrationDate}}},
        {QStringLiteral("Прекратяване номер"), {edStopNum, {cbStop, dtpStop}}}};
    // The three numbers take rows 6, 7 and 8, with the date box in column 2 and its picker in
    // column 3. The loop leaves row at 9, which capacity and beds share; season then goes to row
    // 10 and the comment to row 11, its button beside it in column 4.
    int row = 6;
    for (const auto& [caption, fields] : numbers) {
        AddRow(head, row, 0, caption, fields.first);
        head->addWidget(fields.second.first, row, 2);
        head->addWidget(fields.second.second, row, 3);
        ++row;
    }
    AddRow(head, row, 0, QStringLiteral("Капацитет"), edCapacity);
    AddRow(head, row, 2, QStringLiteral("Брой легла"), edBedCount);
    AddRow(head, ++row, 0, QStringLiteral("Сезонност"), cbSeason);
    AddRow(head, ++row, 0, QStringLiteral("Коментар"), edComment, 3);
    head->addWidget(btnEditComment, row, 4, Qt::AlignTop);

    // The notice link and the representative sit in a panel of their own, so that clearing
    // the frame's groups leaves the link's read-only fields as the link frame keeps them.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlLinks"));
    auto* links = new QVBoxLayout(panel);
    links->setContentsMargins(0, 0, 0, 0);
    frmeNotificationConnection1 = new TfrmeNotificationConnection;
    frmeNotificationConnection1->setObjectName(QStringLiteral("frmeNotificationConnection1"));
    links->addWidget(frmeNotificationConnection1);
    auto* gbManager = new QGroupBox(QStringLiteral("Представител"));
    gbManager->setObjectName(QStringLiteral("gbManager"));
    auto* managerLayout = new QVBoxLayout(gbManager);
    uiManager = new TfrmeDealerQuick;
    uiManager->setObjectName(QStringLiteral("uiManager"));
    uiManager->SetCaption(QStringLiteral("Име"));
    managerLayout->addWidget(uiManager);
    links->addWidget(gbManager);
    AddWidget(panel);

    // Ticking a box opens its picker and clearing it closes the picker. The picker is copied out
    // of the entry because datedBoxes() returns a temporary vector that is gone once the loop
    // ends, while the lambda lives on with the connection.
    for (const DatedBox& d : datedBoxes()) {
        TSLDateTimePicker* picker = d.picker;
        connect(d.box, &QCheckBox::toggled, picker, [picker](bool on) { picker->setEnabled(on); });
    }
    // The editor starts with the present comment, and whatever it returns replaces the whole text.
    connect(btnEditComment, &QToolButton::clicked, this,
            [this] { edComment->setPlainText(EditLongText(window(), edComment->toPlainText())); });
    frmeNotificationConnection1->SetOnLinked([this](TfrmeNotificationConnection&) { linked(); });
    frmeNotificationConnection1->SetOnDisband([this](TfrmeNotificationConnection&) { unlinked(); });
}

// The order matters as well as the content: the incoming application must stay first, because
// CopyOwnFrom skips index 0 and copies the rest. A new date added at the end is reset, loaded,
// saved and copied without further changes.
std::vector<TfrmeRegistration::DatedBox> TfrmeRegistration::datedBoxes() const {
    return {{cbInput, dtpInput, "RR_INPUTDATE"},
            {cbCertificate, dtpCertificateDate, "RR_CERTDATE"},
            {cbRegistration, dtpRegistrationDate, "RR_REGDATE"},
            {cbStop, dtpStop, "RR_STOPDATE"}};
}

// Refilling the list must not cost the clerk the text in the box, so it is taken before the fill
// and put back after it. ResetOwn empties the box first, so there the empty text is what returns.
void TfrmeRegistration::fillSeasons() {
    const QString typed = cbSeason->Text();
    FillNomenCombo(*cbSeason, "ROOMREG_SEASON");
    cbSeason->SetText(typed);
}

// Brings the own controls to the state of a new registration: no dates ticked, pickers on today
// but disabled, and no notice or representative.
void TfrmeRegistration::ResetOwn() {
    for (const DatedBox& d : datedBoxes()) {
        d.box->setChecked(false);
        d.picker->SetDate(QDate::currentDate());
        // Said outright because setChecked(false) emits toggled only when the box was ticked. A
        // box that was already clear would leave its picker as it stood.
        d.picker->setEnabled(false);
    }
    cbSeason->SetText(QString());
    fillSeasons();
    edComment->clear();
    frmeNotificationConnection1->Reset();
    // Each registration has its own representative: none carries over to the next one.
    uiManager->Init(false, false, RegisterHooks().popUpDelayMs, true,
                    QStringLiteral("Избиране на представител"));
    uiManager->Reset();
    uiManager->SetEnabledAll(true);
    // Zero means none. Load acts only on keys above 0, so keys of an earlier registration cannot
    // bring back its notice or representative.
    m_loadedNotice = 0;
    m_loadedManager = 0;
}

// Everything is cleared first, so nothing of the registration shown before can mix with the new
// one. The base then reads the row, with LoadOwn keeping the two keys that the lines below use.
void TfrmeRegistration::Load(int key) {
    Reset();
    TfrmeDocumentBase::Load(key);
    // The notice and the representative are read once the registration's row is closed.
    if (m_loadedNotice > 0)
        frmeNotificationConnection1->Link(m_loadedNotice);
    if (m_loadedManager > 0)
        uiManager->LoadDealer(m_loadedManager);
}

void TfrmeRegistration::LoadOwn(TSimpleQuery& q) {
    auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
    // A NULL key column becomes 0, the value Load takes as nothing to fetch.
    auto key = [&](const char* name) {
        TSimpleField f = q.FieldByName(name);
        return f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
    };
    edInputNum->setText(text("RR_INPUTNUM"));
    edRegistrationNum->setText(text("RR_REGNUM"));
    edStopNum->setText(text("RR_STOPNUM"));
    for (const DatedBox& d : datedBoxes()) {
        TSimpleField f = q.FieldByName(d.column);
        // A date present in the row ticks its box, and NULL clears it. The picker is enabled
        // explicitly since an unchanged box sends no signal, and it shows today when there is no
        // date, as a starting point should the box be ticked later.
        d.box->setChecked(!f.IsNull());
        d.picker->setEnabled(!f.IsNull());
        d.picker->SetDate(f.IsNull() ? QDate::currentDate() : ToQDate(f.AsDate()));
    }
    edCapacity->setText(text("RR_CAPACITY"));
    edBedCount->setText(text("RR_BEDS"));
    cbSeason->SetText(text("RR_SEASON"));
    edComment->setPlainText(text("RR_COMMENT"));
    // The keys are only noted here because the row's query is still open. Load follows them up
    // after the base has finished.
    m_loadedNotice = key("RR_NOTICE");
    m_loadedManager = key("RR_MANAGER");
}

// Capacity and beds are written twice, as typed and as a number. The search compares the text
// columns in one set of criteria and the _INT columns in its number ranges, so both must be kept
// in step.
TColumnValues TfrmeRegistration::OwnValues() const {
    TColumnValues values = {{"RR_NOTICE", keyOrNull(GetNoticeID())},
                            {"RR_MANAGER", keyOrNull(GetManagerID())},
                            {"RR_INPUTNUM", Value(Trimmed(edInputNum))},
                            {"RR_REGNUM", Value(Trimmed(edRegistrationNum))},
                            {"RR_STOPNUM", Value(Trimmed(edStopNum))},
                            {"RR_CAPACITY", Value(Trimmed(edCapacity))},
                            {"RR_CAPACITY_INT", countValue(edCapacity)},
                            {"RR_BEDS", Value(Trimmed(edBedCount))},
                            {"RR_BEDS_INT", countValue(edBedCount)},
                            {"RR_SEASON", Value(ToUtf8(cbSeason->Text().trimmed()))},
                            {"RR_COMMENT", Value::memo(ToUtf8(edComment->toPlainText().trimmed()))}};
    // The box decides, not the picker: with the box clear, NULL is written even though the picker
    // still holds a date.
    for (const DatedBox& d : datedBoxes())
        values.emplace_back(d.column, d.box->isChecked() ? Value(FromQDate(d.picker->Date()))
                                                         : Value::null(DataType::Date));
    return values;
}

// A key above 0 is taken as a completed save. Otherwise the season list stays as it was, and the
// base's result is passed on unchanged either way.
int TfrmeRegistration::Save() {
    const int key = TfrmeDocumentBase::Save();
    if (key > 0) {
        // A season typed for the first time is offered from now on.
        Nomens().Refresh("ROOMREG_SEASON");
        fillSeasons();
    }
    return key;
}

int TfrmeRegistration::GetNoticeID() const {
    return frmeNotificationConnection1->GetNoticeKey();
}

int TfrmeRegistration::GetManagerID() const {
    return uiManager->GetKey(0);
}

// Runs when the notice link is made. The site is locked even when the notice names none, in which
// case the one already shown is left in place. The applicant is loaded from the notice and then
// disabled.
void TfrmeRegistration::linked() {
    const int site = frmeNotificationConnection1->GetSiteKey();
    frmeObject1->SetReadOnlyRecord(true);
    if (site > 0)
        frmeObject1->Load(site);
    frmeDealerQuick1->LoadDealer(frmeNotificationConnection1->GetDealerKey());
    frmeDealerQuick1->SetEnabledAll(false);
}

// Both keys are read before anything is reset, since they are needed to load the same site and
// applicant again once the frames are unlocked.
void TfrmeRegistration::unlinked() {
    // The site and the applicant stay as the notice gave them, editable again.
    const int site = frmeObject1->ObjID();
    const int party = frmeDealerQuick1->GetKey(0);
    frmeDealerQuick1->SetEnabledAll(true);
    frmeDealerQuick1->Reset();
    if (party > 0)
        frmeDealerQuick1->LoadDealer(party);
    frmeObject1->SetReadOnlyRecord(false);
    if (site > 0)
        frmeObject1->Load(site);
}

// With a notice given, the site and holder passed in are ignored, because the linked notice
// supplies both. Only without one does the base fill them in, with 0 as the notice.
void TfrmeRegistration::FillFromNotice(int notice, int site, int holder) {
    if (notice > 0) {
        frmeNotificationConnection1->Link(notice);
        return;
    }
    TfrmeDocumentBase::FillFromNotice(0, site, holder);
}

// Number 15 gives ", №15 " while the certificate's date box is clear, and ", №15/" followed by the
// date when it is ticked. Without a number the text is empty, even if a date is set.
QString TfrmeRegistration::PaymentDescription() const {
    const QString number = edNumber->text().trimmed();
    if (number.isEmpty())
        return {};
    if (!cbCertificate->isChecked())
        return QStringLiteral(", №%1 ").arg(number);
    return QStringLiteral(", №%1/%2 ").arg(number, DateText(dtpCertificateDate->Date()));
}

QString TfrmeRegistration::PaymentDocumentText() const {
    return DocumentTextOfSuffix();
}

// The applicant is required, the representative is not: an empty representative box passes, and
// only text without a chosen party is refused.
bool TfrmeRegistration::ValidateParties() {
    if (GetDealerID() <= 0) {
        Prompt().FieldWarning(frmeDealerQuick1->DealerCombo(), QStringLiteral("Въведете заявител!"));
        return false;
    }
    // A name typed but never chosen would be lost without a word.
    if (GetManagerID() <= 0 && !uiManager->DealerCombo()->currentText().trimmed().isEmpty()) {
        Prompt().FieldWarning(uiManager->DealerCombo(), QStringLiteral("Въведете представител!"));
        return false;
    }
    return true;
}

// Stops at the first field that fails, so the clerk sees one warning at a time. Capacity and beds
// must both be filled in, though 0 is accepted, and the comment's character check gives the final
// answer.
bool TfrmeRegistration::ValidateOwn() {
    if (cbType->Idx() <= 0) {
        Prompt().FieldWarning(cbType, QStringLiteral("Изберете тип!"));
        return false;
    }
    if (!wholeCount(edCapacity->text())) {
        Prompt().FieldWarning(edCapacity, QStringLiteral("Невалидна стойност за капацитет!"));
        return false;
    }
    if (!wholeCount(edBedCount->text())) {
        Prompt().FieldWarning(edBedCount, QStringLiteral("Невалидна стойност за брой легла!"));
        return false;
    }
    return CheckCp1251(edComment, edComment->toPlainText());
}

// Takes over what a following registration usually shares with the source. The incoming number,
// the season and the notice link are not copied here, and a source frame of another type copies
// nothing.
void TfrmeRegistration::CopyOwnFrom(const TfrmeDocumentBase& other) {
    const auto* source = dynamic_cast<const TfrmeRegistration*>(&other);
    if (!source)
        return;
    uiManager->Reset();
    // Each party goes in under the same position and key it has in the source.
    for (int i = 0; i < source->uiManager->Count(); ++i)
        uiManager->SetDealer(source->uiManager->Items().at(i), source->uiManager->GetKey(i));
    const std::pair<QLineEdit*, const QLineEdit*> edits[] = {{edRegistrationNum, source->edRegistrationNum},
                                                             {edStopNum, source->edStopNum},
                                                             {edCapacity, source->edCapacity},
                                                             {edBedCount, source->edBedCount}};
    for (const auto& [to, from] : edits)
        to->setText(from->text());
    // Both lists come from the same method, so equal positions mean the same date in the two
    // frames.
    const std::vector<DatedBox> mine = datedBoxes(), theirs = source->datedBoxes();
    // The incoming application is the new registration's own; the other dates are copied.
    for (std::size_t i = 1; i < mine.size(); ++i) {
        // Changing the tick fires the constructor's connection, which enables or disables the
        // picker to match.
        mine[i].box->setChecked(theirs[i].box->isChecked());
        mine[i].picker->SetDate(theirs[i].picker->Date());
    }
    edComment->setPlainText(source->edComment->toPlainText());
}

} // namespace vendaria
