/*
 * Edits the part of a notice that goes beyond the shared document frame. The constructor adds its
 * groups below the common head, LoadOwn copies a database row into the controls, and OwnValues
 * turns the controls back into column values. Two parts live outside that row mapping: the
 * responsible person, whose key LoadOwn parks in m_managerKey until Load can fetch the person, and
 * the characteristics, which have their own load and save. A column added to LoadOwn normally
 * needs its counterpart in OwnValues, or edits to it are not stored.
 */
#include "documents/notices/TfrmeNotice.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/notices/Notices.h"
#include "documents/notices/TfrmeCheckList.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// Supplies the notice wording for the questions, messages and hints of the shared document frame,
// which receives it once through the constructor.
TDocumentFrameTexts noticeTexts() {
    TDocumentFrameTexts t;
    t.headCaption = QStringLiteral("Номер от регистъра");
    t.typeMissing = QStringLiteral("Изберете вид на уведомлението");
    t.similarNumber = QStringLiteral("Вече има уведомление с подобен номер!!!\nИскате ли да продължите?");
    t.similarCaption = QStringLiteral("Подобни уведомления");
    t.terminateQuestion = QStringLiteral("Сигурни ли сте, че искате да прекратите уведомлението?");
    t.terminated = QStringLiteral("Уведомление беше прекратено успешно!");
    t.eraseQuestion = QStringLiteral("Сигурни ли сте, че искате да изтриете уведомлението?");
    t.erased = QStringLiteral("Уведомлението беше изтрито успешно!");
    t.uneraseQuestion = QStringLiteral("Сигурни ли сте, че искате да възстановите уведомлението?");
    t.unerased = QStringLiteral("Уведомлението беше възстановено успешно!");
    t.terminateHint = QStringLiteral("Прекратяване на уведомление");
    t.eraseHint = QStringLiteral("Изтриване на уведомление");
    t.uneraseHint = QStringLiteral("Възстановяване на изтрито уведомление");
    return t;
}

// A date picker that can show no date: its earliest date stands for "none" and shows blank.
const QDate kNoDate(1900, 1, 1);

// Builds on Qt's special value text, which replaces the date while the picker stands at its
// minimum. The text is a single space because an empty string would switch the feature off.
// SetDate(kNoDate) therefore blanks the picker, and LoadOwn does this for a null column.
TSLDateTimePicker* optionalPicker(const char* name) {
    auto* p = new TSLDateTimePicker;
    p->setObjectName(QString::fromLatin1(name));
    p->SetMinDate(kNoDate);
    p->setSpecialValueText(QStringLiteral(" "));
    return p;
}

QCheckBox* checkBox(const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The database keeps these flags as the letters T and F. LoadOwn compares with "T", so any other
// content loads as unticked.
std::string flag(const QCheckBox* box) {
    return box->isChecked() ? "T" : "F";
}

} // namespace

// Widgets are created without a parent and get one when they are added to a layout, so the frame
// owns them all through Qt. Length limits are given to NewEdit together with the object name; a
// longer limit has to fit the column the field is written to in OwnValues.
TfrmeNotice::TfrmeNotice(QWidget* parent) : TfrmeDocumentBase(NoticesDocuments(), noticeTexts(), parent) {
    // The volume belongs to the notice but sits in the head grid of the shared frame, next to the
    // register number. VolumeField hands this same edit back to the base class.
    edRegTom = NewEdit("edRegTom", 50);
    AddRow(HeadGrid(), 2, 0, QStringLiteral("Том:"), edRegTom);
    chkTerm->setText(QStringLiteral("Крайна дата"));

    gbDelo = AddGroup(QStringLiteral("Данни от деловодството"), "gbDelo");
    auto* delo = new QGridLayout(gbDelo);
    edNoticeDeloNum = NewEdit("edNoticeDeloNum", 50);
    dtpNoticeDeloDate = optionalPicker("dtpNoticeDeloDate");
    edNoticeDeloComment = new QPlainTextEdit;
    edNoticeDeloComment->setObjectName(QStringLiteral("edNoticeDeloComment"));
    edNoticeDeloComment->setMaximumHeight(60);
    AddRow(delo, 0, 0, QStringLiteral("Деловодство №"), edNoticeDeloNum);
    AddRow(delo, 0, 2, QStringLiteral("от"), dtpNoticeDeloDate);
    AddRow(delo, 1, 0, QStringLiteral("Бележки"), edNoticeDeloComment, 3);

    gbAdd = AddGroup(QStringLiteral("Допълнителни данни за обекта"), "gbAdd");
    auto* add = new QGridLayout(gbAdd);
    edNoticeActivity = NewEdit("edNoticeActivity", 240);
    chkNoticeSpirt = checkBox(QStringLiteral("АЛКОХОЛ"), "chkNoticeSpirt");
    chkNoticeTobacco = checkBox(QStringLiteral("ТЮТЮН"), "chkNoticeTobacco");
    edNoticeWTFrom = NewEdit("edNoticeWTFrom", 50);
    edNoticeWTTo = NewEdit("edNoticeWTTo", 50);
    edNoticeSupplyTime = NewEdit("edNoticeSupplyTime", 100);
    edObjFreeDays = NewEdit("edObjFreeDays", 240);
    frmeDealerDeputy = new TfrmeDealerQuick;
    frmeDealerDeputy->setObjectName(QStringLiteral("frmeDealerDeputy"));
    frmeDealerDeputy->SetCaption(QStringLiteral("Отговорник за обекта"));
    AddRow(add, 0, 0, QStringLiteral("Дейност:"), edNoticeActivity);
    add->addWidget(chkNoticeSpirt, 0, 2);
    add->addWidget(chkNoticeTobacco, 0, 3);
    AddRow(add, 1, 0, QStringLiteral("Работно време от"), edNoticeWTFrom);
    AddRow(add, 1, 2, QStringLiteral("до"), edNoticeWTTo);
    AddRow(add, 2, 0, QStringLiteral("Зареждане от"), edNoticeSupplyTime);
    AddRow(add, 2, 2, QStringLiteral("Почивни дни"), edObjFreeDays);
    add->addWidget(frmeDealerDeputy, 3, 0, 1, 4);

    gbAddCert = AddGroup(QStringLiteral("Допълнителна информация към регистъра"), "gbAddCert");
    auto* cert = new QGridLayout(gbAddCert);
    edNoticeZZH = NewEdit("edNoticeZZH", 50);
    edNoticeZZZ = NewEdit("edNoticeZZZ", 50);
    edNoticeMD = NewEdit("edNoticeMD", 50);
    chkNoticeInBuilding = checkBox(QStringLiteral("Обектът е в жилищна сграда"), "chkNoticeInBuilding");
    chkNoticeNotIn30 = checkBox(QStringLiteral("Обектът e на повече от 30м. от сграда"), "chkNoticeNotIn30");
    edCertOper = NewEdit("edCertOper", 50);
    dtpCertOperDate = optionalPicker("dtpCertOperDate");
    AddRow(cert, 0, 0, QStringLiteral("Закон за храните"), edNoticeZZH);
    AddRow(cert, 0, 2, QStringLiteral("Закон за занаятите"), edNoticeZZZ);
    AddRow(cert, 1, 0, QStringLiteral("Mайсторското свидетелство"), edNoticeMD);
    cert->addWidget(chkNoticeInBuilding, 2, 0, 1, 2);
    cert->addWidget(chkNoticeNotIn30, 2, 2, 1, 2);
    AddRow(cert, 3, 0, QStringLiteral("Удостоверение за експлоатация"), edCertOper);
    AddRow(cert, 3, 2, QStringLiteral("от"), dtpCertOperDate);

    // The characteristics go below the groups, straight into the frame's own layout, because
    // TCheckListGroup is already a group box with its own title.
    frmeCheckList1 = new TfrmeCheckList;
    layout()->addWidget(frmeCheckList1);
}

// Puts the notice's own parts into their starting state. The responsible-person frame is
// initialised before it is reset, and the characteristics get the notice register type here, which
// their later Load and Save depend on.
void TfrmeNotice::ResetOwn() {
    frmeDealerDeputy->Init(false, false, RegisterHooks().popUpDelayMs, true,
                           QStringLiteral("Избиране отговорник за обекта"));
    frmeDealerDeputy->Reset();
    frmeCheckList1->Init(kNoticeCheckListType);
    // The user setting just hides the group. LoadOwn and OwnValues handle its fields regardless of
    // visibility, so a notice saved while the group is hidden keeps the certificate data it was
    // loaded with.
    gbAddCert->setVisible(UserSetting().NoticeAdditionFieldsForLicence);
    // The certificate has no date until one is given.
    dtpCertOperDate->SetDate(kNoDate);
}

void TfrmeNotice::Load(int key) {
    // Clearing the key first keeps the previous notice's person from being loaded again if the
    // base load never gets as far as LoadOwn.
    m_managerKey = 0;
    TfrmeDocumentBase::Load(key);
    // The responsible person is read once the notice's row is closed.
    if (m_managerKey > 0)
        frmeDealerDeputy->LoadDealer(m_managerKey);
    else
        frmeDealerDeputy->Reset();
    // This replaces all ticks, so those of the notice shown before do not survive.
    frmeCheckList1->Load(key);
    // A deleted notice cannot be terminated.
    if (Deleted())
        bCease->hide();
}

// Fills the controls from the current row of the query and runs no query of its own. The person's
// key is merely remembered in m_managerKey for Load to use afterwards. The lambdas hold the null
// rules: a null date becomes kNoDate and shows blank, and a null number becomes 0.
void TfrmeNotice::LoadOwn(TSimpleQuery& q) {
    auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
    auto date = [&](const char* name, TSLDateTimePicker* picker) {
        TSimpleField f = q.FieldByName(name);
        picker->SetDate(f.IsNull() ? kNoDate : ToQDate(f.AsDate()));
    };
    edRegTom->setText(text("OR_RTOM"));
    edNoticeDeloNum->setText(text("OR_INDOCNOM"));
    date("OR_DATE", dtpNoticeDeloDate);
    edNoticeDeloComment->setPlainText(text("OR_NOTES"));
    edNoticeActivity->setText(text("OR_ACTIVITY"));
    chkNoticeTobacco->setChecked(text("OR_TOBACCO") == QLatin1String("T"));
    chkNoticeSpirt->setChecked(text("OR_SPIRT") == QLatin1String("T"));
    edNoticeWTFrom->setText(text("OR_WTFROM"));
    edNoticeWTTo->setText(text("OR_WTTO"));
    edNoticeSupplyTime->setText(text("OR_CHARGETIME"));
    edObjFreeDays->setText(text("OR_FREEDAYS"));
    edNoticeMD->setText(text("OR_MD"));
    edNoticeZZH->setText(text("OR_ZZH"));
    edNoticeZZZ->setText(text("OR_ZZZ"));
    edCertOper->setText(text("OR_CERTOPER"));
    date("OR_CERTOPERDATE", dtpCertOperDate);
    auto number = [&](const char* name) {
        TSimpleField f = q.FieldByName(name);
        return f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
    };
    // These two flags are stored as the numbers 1 and 0, unlike alcohol and tobacco, which are
    // letters. Null reads as 0 and so as unticked.
    chkNoticeInBuilding->setChecked(number("OR_INBUILDING") == 1);
    chkNoticeNotIn30->setChecked(number("OR_NOTIN30M") == 1);
    m_managerKey = number("OR_MANAGERID");
}

// Collects the notice's columns for the save, the reverse of LoadOwn. Every column read there is
// written here under the same name; OR_LASTFLAG is the one extra, always written as "T" and not
// read back.
TColumnValues TfrmeNotice::OwnValues() const {
    auto day = [](const TSLDateTimePicker* picker) {
        const QDate d = picker->Date();
        // A date earlier than FirstValidDate() is written as null rather than as a real day, so
        // that an unset date is not stored as one. Any later date goes out unchanged.
        return d >= FirstValidDate() ? Value(FromQDate(d)) : Value::null(DataType::Date);
    };
    // Text is stored exactly as typed, spaces included. OR_MD, OR_ZZH and OR_ZZZ do not use this
    // helper and are trimmed instead.
    auto typed = [](const QLineEdit* edit) { return Value(ToUtf8(edit->text())); };
    return {{"OR_RTOM", typed(edRegTom)},
            {"OR_INDOCNOM", typed(edNoticeDeloNum)},
            {"OR_DATE", day(dtpNoticeDeloDate)},
            {"OR_NOTES", Value::text(ToUtf8(edNoticeDeloComment->toPlainText()), DataType::Memo)},
            {"OR_CERTOPER", typed(edCertOper)},
            {"OR_CERTOPERDATE", day(dtpCertOperDate)},
            {"OR_ACTIVITY", typed(edNoticeActivity)},
            {"OR_TOBACCO", Value(flag(chkNoticeTobacco))},
            {"OR_SPIRT", Value(flag(chkNoticeSpirt))},
            {"OR_WTFROM", typed(edNoticeWTFrom)},
            {"OR_WTTO", typed(edNoticeWTTo)},
            {"OR_CHARGETIME", typed(edNoticeSupplyTime)},
            {"OR_FREEDAYS", typed(edObjFreeDays)},
            {"OR_MANAGERID", Value(frmeDealerDeputy->GetKey(0))},
            {"OR_LASTFLAG", Value(std::string("T"))},
            {"OR_MD", Value(Trimmed(edNoticeMD))},
            {"OR_ZZH", Value(Trimmed(edNoticeZZH))},
            {"OR_ZZZ", Value(Trimmed(edNoticeZZZ))},
            {"OR_INBUILDING", Value(chkNoticeInBuilding->isChecked() ? 1 : 0)},
            {"OR_NOTIN30M", Value(chkNoticeNotIn30->isChecked() ? 1 : 0)}};
}

// Refuses the save when the person box holds text but no person is selected behind it, for example
// typed letters with key 0. An empty or blank box passes, since the responsible person is
// optional, and so does any positive key whatever the text says.
bool TfrmeNotice::ValidateOwn() {
    // A name typed but never chosen would be lost without a word.
    if (frmeDealerDeputy->GetKey(0) <= 0 &&
        !frmeDealerDeputy->DealerCombo()->currentText().trimmed().isEmpty()) {
        Prompt().FieldWarning(frmeDealerDeputy->DealerCombo(),
                              QStringLiteral("Въведете отговорник за обекта"));
        return false;
    }
    return true;
}

// The characteristics are rows of their own, so they need the document's key and are written apart
// from OwnValues. An exception from Save is deliberately not caught here, because it has to reach
// the caller that owns the transaction.
void TfrmeNotice::SaveOwnRows(int key, int) {
    frmeCheckList1->Save(key);
}

// After the shared part is filled from the other notice, the characteristics are rebuilt with
// nothing ticked, so the source notice's ticks are not taken over.
void TfrmeNotice::FillFromNotice(int notice, int site, int holder) {
    TfrmeDocumentBase::FillFromNotice(notice, site, holder);
    frmeCheckList1->Refill();
}

// Copies from another notice frame on screen, not from the database, so unsaved edits in the
// source come along. A frame of another document type fails the cast and leaves this one
// unchanged. The certificate group and the characteristics are not part of the copy.
void TfrmeNotice::CopyOwnFrom(const TfrmeDocumentBase& other) {
    const auto* source = dynamic_cast<const TfrmeNotice*>(&other);
    if (!source)
        return;
    const std::pair<QLineEdit*, const QLineEdit*> edits[] = {{edRegTom, source->edRegTom},
                                                             {edNoticeDeloNum, source->edNoticeDeloNum},
                                                             {edNoticeActivity, source->edNoticeActivity},
                                                             {edNoticeWTFrom, source->edNoticeWTFrom},
                                                             {edNoticeWTTo, source->edNoticeWTTo},
                                                             {edNoticeSupplyTime, source->edNoticeSupplyTime},
                                                             {edObjFreeDays, source->edObjFreeDays}};
    for (const auto& [to, from] : edits)
        to->setText(from->text());
    edNoticeDeloComment->setPlainText(source->edNoticeDeloComment->toPlainText());
    dtpNoticeDeloDate->SetDate(source->dtpNoticeDeloDate->Date());
    chkNoticeSpirt->setChecked(source->chkNoticeSpirt->isChecked());
    chkNoticeTobacco->setChecked(source->chkNoticeTobacco->isChecked());
    // Resetting first makes a source without a person clear the person here as well. Otherwise the
    // first item and its key are taken over together, so the text shown and the key saved by
    // OwnValues agree.
    frmeDealerDeputy->Reset();
    if (source->frmeDealerDeputy->Count() > 0)
        frmeDealerDeputy->SetDealer(source->frmeDealerDeputy->Items().at(0),
                                    source->frmeDealerDeputy->GetKey(0));
}

} // namespace vendaria
