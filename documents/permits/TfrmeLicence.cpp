/*
 * Adds the permit's own fields to the shared document frame and carries them between the controls
 * and the database columns. The constructor hands the permit description and texts to the base,
 * then builds the extra rows; the base works with them through the overrides that reset, load,
 * collect and copy. Number, type and term stay with the base. A new field needs a control in the
 * constructor and an entry in LoadOwn, OwnValues and CopyOwnFrom, and the compiler does not report
 * one left out.
 */
#include "documents/permits/TfrmeLicence.h"

#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleQuery.h"
#include "documents/permits/Permits.h"
#include "shell/UserSetting.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace vendaria {

namespace {

// Terminating and erasing are two separate states, each with its own question, result and hint in
// both directions: terminated goes with restored, erased with unerased. The typeMissing text also
// stands in PermitsDocuments(), so a new wording belongs in both places.
TDocumentFrameTexts permitTexts() {
    TDocumentFrameTexts t;
    t.headCaption = QStringLiteral("Разрешително");
    t.typeMissing = QStringLiteral("Изберете тип на разрешително");
    t.numberMissing = QStringLiteral("Няма въведен номер за разрешителното!!!");
    t.futureDate = QStringLiteral("Не може да избирате бъдещата дата за разрешителното");
    t.similarNumber = QStringLiteral("Вече има разрешително с подобен номер!!!\nИскате ли да продължите?");
    t.similarCaption = QStringLiteral("Подобни разрешителни");
    t.terminateQuestion = QStringLiteral("Сигурни ли сте, че искате да прекратите разрешителното?");
    t.terminated = QStringLiteral("Разрешителното беше прекратено успешно!");
    t.restoreQuestion =
        QStringLiteral("Сигурни ли сте, че искате да възстановите прекратено разрешителното?");
    t.restored =
        QStringLiteral("Rазрешителното беше възстановено успешно!"); // a Latin R, as the clerks know it
    t.eraseQuestion = QStringLiteral("Сигурни ли сте, че искате да изтриете разрешителното?");
    t.erased = QStringLiteral("Разрешителното беше изтрито успешно!");
    t.uneraseQuestion = QStringLiteral("Сигурни ли сте, че искате да възстановите разрешителното?");
    t.unerased = QStringLiteral("Разрешителното беше възстановено успешно!");
    t.terminateHint = QStringLiteral("Прекратяване на разрешително");
    t.restoreHint = QStringLiteral("Възстановяване на прекратено разрешително");
    t.eraseHint = QStringLiteral("Изтриване на разрешително");
    t.uneraseHint = QStringLiteral("Възстановяване на изтрито разрешително");
    return t;
}

// The value field read as a whole number; NULL when it is not one, and for -1.
Value priceValue(const QString& text) {
    // toLongLong returns 0 on failure, so without the flag an empty or wordy field would be stored
    // as a price of 0.
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // " 150 " gives 150 and "0" gives 0, while "", "12.50" and "-1" give NULL.
    if (!ok || v == -1)
        return Value::null(DataType::Integer);
    // qlonglong is long long, which on some platforms is a different type from std::int64_t; the
    // cast picks the intended Value constructor.
    return Value(static_cast<std::int64_t>(v));
}

} // namespace

// The base is constructed first, so HeadGrid() and AddGroup() can be used in the body. The
// reference members of the header, such as edLicNum for edNumber, are bound to the base's pointers
// before the body runs and add no controls of their own.
TfrmeLicence::TfrmeLicence(QWidget* parent) : TfrmeDocumentBase(PermitsDocuments(), permitTexts(), parent) {
    edLicTom = NewEdit("edLicTom", 50);
    edLicPage = NewEdit("edLicPage", 20);
    AddRow(HeadGrid(), 2, 0, QStringLiteral("Том"), edLicTom);
    AddRow(HeadGrid(), 2, 2, QStringLiteral("Стр."), edLicPage);

    QGroupBox* gbMore = AddGroup(QStringLiteral("Допълнителна информация"), "gbMore");
    auto* m = new QGridLayout(gbMore);
    edLicDeloNum = NewEdit("edLicDeloNum", 50);
    // Created without a parent, unlike a widget given one in its constructor; it comes under
    // gbMore when it is placed in that group's grid below.
    dtpLicDelo = new TSLDateTimePicker;
    dtpLicDelo->setObjectName(QStringLiteral("dtpLicDelo"));
    edLicSanPermit = NewEdit("edLicSanPermit", 100);
    edLicFoodLaw = NewEdit("edLicFoodLaw", 100);
    edLicProt = NewEdit("edLicProt", 100);
    edLicInv = NewEdit("edLicInv", 50);
    edLicPrice = NewEdit("edLicPrice", 12);
    edComment = NewEdit("edComment", 1000);
    AddRow(m, 0, 0, QStringLiteral("Деловодство №"), edLicDeloNum);
    AddRow(m, 0, 2, QStringLiteral("Дата"), dtpLicDelo);
    AddRow(m, 1, 0, QStringLiteral("Сан. разрешение"), edLicSanPermit);
    AddRow(m, 1, 2, QStringLiteral("Рег. по ЗЗХ"), edLicFoodLaw);
    AddRow(m, 2, 0, QStringLiteral("Протокол"), edLicProt);
    AddRow(m, 2, 2, QStringLiteral("Фактура"), edLicInv);
    AddRow(m, 3, 0, QStringLiteral("Стойност"), edLicPrice);
    AddRow(m, 3, 2, QStringLiteral("Коментар"), edComment);
}

// Asks the user settings at each call and keeps no copy, so the answer follows the setting while
// the frame exists.
bool TfrmeLicence::NumberRequired() const {
    return UserSetting().LicenceNumberCheck;
}

bool TfrmeLicence::TermShown() const {
    return UserSetting().PeriodForLicences;
}

// Only the clerk's file date needs a starting value of its own, today; the text fields are not
// touched here.
void TfrmeLicence::ResetOwn() {
    dtpLicDelo->SetDate(QDate::currentDate());
}

void TfrmeLicence::LoadOwn(TSimpleQuery& q) {
    // Captures the query by reference and is used only within this call. L_PRICE goes through it
    // as well: the number is shown as text and turned back by priceValue on saving.
    auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
    edLicPage->setText(text("L_STR"));
    edLicTom->setText(text("L_TOM"));
    edComment->setText(text("L_COMENT"));
    edLicDeloNum->setText(text("L_DELONUM"));
    if (!q.FieldByName("L_DELODATE").IsNull())
        dtpLicDelo->SetDate(ToQDate(q.FieldByName("L_DELODATE").AsDate()));
    edLicFoodLaw->setText(text("L_REGZH"));
    edLicSanPermit->setText(text("L_SANRAZR"));
    edLicProt->setText(text("L_PROT"));
    edLicInv->setText(text("L_FACTNO"));
    edLicPrice->setText(text("L_PRICE"));
}

// Returns the same ten columns that LoadOwn reads. The texts are trimmed here, on the way out, so
// the controls keep what the user typed.
TColumnValues TfrmeLicence::OwnValues() const {
    // An empty QDate sorts before every valid one, so the single comparison below sends both an
    // empty date and one before FirstValidDate() to NULL.
    const QDate delo = dtpLicDelo->Date();
    return {{"L_TOM", Value(Trimmed(edLicTom))},
            {"L_STR", Value(Trimmed(edLicPage))},
            {"L_DELONUM", Value(Trimmed(edLicDeloNum))},
            {"L_DELODATE", delo >= FirstValidDate() ? Value(FromQDate(delo)) : Value::null(DataType::Date)},
            {"L_REGZH", Value(Trimmed(edLicFoodLaw))},
            {"L_SANRAZR", Value(Trimmed(edLicSanPermit))},
            {"L_PROT", Value(Trimmed(edLicProt))},
            {"L_FACTNO", Value(Trimmed(edLicInv))},
            {"L_PRICE", priceValue(edLicPrice->text())},
            {"L_COMENT", Value(Trimmed(edComment))}};
}

void TfrmeLicence::CopyOwnFrom(const TfrmeDocumentBase& other) {
    // A frame of another document kind gives null here, and this frame then keeps its own values
    // unchanged.
    const auto* source = dynamic_cast<const TfrmeLicence*>(&other);
    if (!source)
        return;
    // Target first, source second; the const on the source side makes a swapped pair fail to
    // compile. The permit number is not in the list, since it belongs to the base.
    const std::pair<QLineEdit*, const QLineEdit*> edits[] = {
        {edLicDeloNum, source->edLicDeloNum}, {edLicFoodLaw, source->edLicFoodLaw},
        {edLicInv, source->edLicInv},         {edComment, source->edComment},
        {edLicPage, source->edLicPage},       {edLicPrice, source->edLicPrice},
        {edLicProt, source->edLicProt},       {edLicSanPermit, source->edLicSanPermit},
        {edLicTom, source->edLicTom}};
    for (const auto& [to, from] : edits)
        to->setText(from->text());
    // Copied apart from the list because the picker is not a QLineEdit.
    dtpLicDelo->SetDate(source->dtpLicDelo->Date());
}

} // namespace vendaria
