/*
 * Builds and runs the part of a document form that registers share: number, type, dates and term,
 * holder, site, notice link, termination and deletion. The description held by m_store decides
 * which columns exist, and an empty column or list name switches the matching controls, checks and
 * values off. Reset prepares the form for a new document and Load fills it from a stored row. Save
 * validates, asks about similar documents, collects column values and hands them to the store
 * together with callbacks for the site and the register's own data. Terminating, deleting and
 * undoing either go through granted and runLifeChange, and the form's state changes only once the
 * store has succeeded. m_id is 0 for an unsaved document, and m_notice above 0 means that site and
 * holder come from a notice and are locked.
 */
#include "documents/TfrmeDocumentBase.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmDateEditDlg.h"
#include "documents/store/NoticeLookup.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "registers/NomenCombo.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/UserRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

namespace {

TSLDateTimePicker* picker(const char* name) {
    auto* p = new TSLDateTimePicker;
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An empty column name and a NULL both give an invalid QDate, so callers can read optional columns
// without testing first and then use isValid() as the sign that a date is stored.
QDate dateOf(TSimpleQuery& q, const std::string& column) {
    if (column.empty())
        return {};
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? QDate() : ToQDate(f.AsDate());
}

// An empty column name and a NULL both read as 0, which the callers treat as "no key". Where 0
// must stay distinct from NULL, the caller has to test IsNull itself, as Load does for the type.
int intOf(TSimpleQuery& q, const std::string& column) {
    if (column.empty())
        return 0;
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
}

} // namespace

// Creates the controls for every kind of register and hides those whose column or list the
// description lacks, so the other methods can use the pointers without null checks. The type list
// is not filled here; Reset does that.
TfrmeDocumentBase::TfrmeDocumentBase(TDocumentDescription kind, TDocumentFrameTexts texts, QWidget* parent)
    : TfrmeDocument(parent), m_store(std::move(kind)), m_texts(std::move(texts)) {
    m_layout = new QVBoxLayout(this);
    const TDocumentDescription& k = m_store.Kind();

    auto* head = new QGroupBox(m_texts.headCaption);
    head->setObjectName(QStringLiteral("gbHead"));
    m_headGrid = new QGridLayout(head);
    edNumber = NewEdit("edNumber", 18);
    cbType = new TComboBoxNew;
    cbType->setObjectName(QStringLiteral("cbType"));
    dtpDateFrom = picker("dtpDateFrom");
    chkTerm = new QCheckBox(QStringLiteral("Срок (дни)"));
    chkTerm->setObjectName(QStringLiteral("chkTerm"));
    seTermDays = new QSpinBox;
    seTermDays->setObjectName(QStringLiteral("seTermDays"));
    seTermDays->setRange(1, 100000);
    dtpDateTo = picker("dtpDateTo");
    lblDateTo = new QLabel(QStringLiteral("до"));
    lCeased = new QLabel;
    lCeased->setObjectName(QStringLiteral("lCeased"));
    lCeased->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    bCease = button(QStringLiteral("Прекратяване"), "bCease");
    bbErase = button(QStringLiteral("Изтриване"), "bbErase");
    AddRow(m_headGrid, 0, 0, m_texts.numberCaption, edNumber);
    if (!k.typeList.empty())
        AddRow(m_headGrid, 0, 2, m_texts.typeCaption, cbType, 3);
    else
        cbType->hide();
    AddRow(m_headGrid, 1, 0, QStringLiteral("от"), dtpDateFrom);
    // A register without an issue date keeps its dates among its own fields.
    if (k.dateColumn.empty()) {
        // The caption label was created inside AddRow and no member keeps it, so it is fetched
        // back by its grid cell. Moving the date row means changing this position too.
        m_headGrid->itemAtPosition(1, 0)->widget()->hide();
        dtpDateFrom->hide();
    }
    m_headGrid->addWidget(chkTerm, 1, 2);
    m_headGrid->addWidget(seTermDays, 1, 3);
    m_headGrid->addWidget(lblDateTo, 1, 4);
    m_headGrid->addWidget(dtpDateTo, 1, 5);
    m_headGrid->addWidget(bCease, 2, 4);
    m_headGrid->addWidget(bbErase, 2, 5);
    m_headGrid->addWidget(lCeased, 3, 0, 1, 6);
    lDeleted = new QLabel(QStringLiteral("ИЗТРИТ ДОКУМЕНТ"));
    lDeleted->setObjectName(QStringLiteral("lDeleted"));
    lDeleted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lDeleted->hide();
    m_headGrid->addWidget(lDeleted, 4, 0, 1, 6);
    // Termination and deletion are optional per register: without a column to record them there is
    // no button. showTermination later decides again about the terminate button.
    bCease->setVisible(!k.breakDateColumn.empty());
    bbErase->setVisible(!k.erasedColumn.empty());
    m_layout->addWidget(head);

    auto* gbDealer = new QGroupBox(m_texts.holderCaption);
    gbDealer->setObjectName(QStringLiteral("gbDealer"));
    auto* dealerLayout = new QVBoxLayout(gbDealer);
    frmeDealerQuick1 = new TfrmeDealerQuick;
    frmeDealerQuick1->setObjectName(QStringLiteral("frmeDealerQuick1"));
    frmeDealerQuick1->SetCaption(QStringLiteral("Име"));
    dealerLayout->addWidget(frmeDealerQuick1);
    m_layout->addWidget(gbDealer);

    frmeObject1 = new TfrmeObject;
    frmeObject1->setObjectName(QStringLiteral("frmeObject1"));
    m_layout->addWidget(frmeObject1);

    auto* gbNotice = new QGroupBox(QStringLiteral("Връзка с уведомления"));
    gbNotice->setObjectName(QStringLiteral("gbNotice"));
    auto* n = new QGridLayout(gbNotice);
    edNoticeRegNum = NewEdit("edNoticeRegNum");
    edNoticeTom = NewEdit("edNoticeTom");
    dtpNoticeDate = picker("dtpNoticeDate");
    bbNotice = button(QStringLiteral("Уведомление"), "bbNotice");
    bbDisband = button(QStringLiteral("Прекъсва връзката с уведомленията"), "bbDisband");
    AddRow(n, 0, 0, QStringLiteral("Номер:"), edNoticeRegNum);
    AddRow(n, 0, 2, QStringLiteral("Том:"), edNoticeTom);
    AddRow(n, 0, 4, QStringLiteral("от"), dtpNoticeDate);
    n->addWidget(bbNotice, 1, 0, 1, 2);
    n->addWidget(bbDisband, 1, 2, 1, 4);
    gbNotice->setVisible(!k.noticeColumn.empty());
    frmeObject1->setVisible(!k.siteColumn.empty());
    m_layout->addWidget(gbNotice);

    frmeObject1->Setup(RegisterHooks().popUpDelayMs);
    frmeObject1->setVisible(!k.siteColumn.empty());
    // Ticking the term recalculates the end date from the days at once. Code that sets the tick
    // together with a known end date must raise m_termUpdating first, or that date is overwritten.
    connect(chkTerm, &QCheckBox::toggled, this, [this](bool on) {
        seTermDays->setEnabled(on);
        dtpDateTo->setEnabled(on);
        if (on)
            TermDaysChanged();
    });
    connect(seTermDays, &QSpinBox::valueChanged, this, [this] { TermDaysChanged(); });
    connect(dtpDateFrom, &QDateEdit::dateChanged, this, [this] { TermDaysChanged(); });
    // Days and start date react to each change, but the end date only to the end of editing, so a
    // half-typed date does not rewrite the number of days.
    connect(dtpDateTo, &QDateEdit::editingFinished, this, [this] { TermEndChanged(); });
    // One button serves both directions. The flag is read at the moment of the click, so the
    // action follows the current state and not the one at construction.
    connect(bCease, &QPushButton::clicked, this, [this] { m_terminated ? Reinstate() : Terminate(); });
    connect(bbErase, &QPushButton::clicked, this, [this] { m_deleted ? Undelete() : Delete(); });
    connect(bbNotice, &QPushButton::clicked, this, &TfrmeDocumentBase::findNotice);
    connect(bbDisband, &QPushButton::clicked, this, &TfrmeDocumentBase::Disband);
}

QGroupBox* TfrmeDocumentBase::AddGroup(const QString& caption, const char* name) {
    auto* group = new QGroupBox(caption);
    group->setObjectName(QString::fromLatin1(name));
    m_layout->addWidget(group);
    return group;
}

void TfrmeDocumentBase::AddWidget(QWidget* widget) {
    m_layout->addWidget(widget);
}

// A maxLength of 0 or less leaves the line edit's own default limit in place.
QLineEdit* TfrmeDocumentBase::NewEdit(const char* name, int maxLength) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

TSLDateTimePicker* TfrmeDocumentBase::NewPicker(const char* name) {
    return picker(name);
}

// The caption takes one cell and the widget starts in the next one. The type field, placed at
// column 2 with a span of 3, therefore has its label in column 2 and fills columns 3 to 5.
void TfrmeDocumentBase::AddRow(QGridLayout* grid, int row, int column, const QString& caption,
                               QWidget* widget, int span) {
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(widget, row, column + 1, 1, span);
}

// Places the fields two to a row, each taking a caption and a widget column. With firstRow 1 the
// field at index 3 lands in row 1 + 3 / 2 = 2 with its caption in column 3 % 2 * 2 = 2.
void TfrmeDocumentBase::AddRows(QGridLayout* grid, const std::vector<std::pair<QString, QWidget*>>& fields,
                                int firstRow) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        AddRow(grid, firstRow + static_cast<int>(i / 2), static_cast<int>(i % 2) * 2, fields[i].first,
               fields[i].second);
}

// The lower bound for the issue date in Validate. The test there is a strict "less than", so
// 01.01.1920 itself is accepted.
QDate TfrmeDocumentBase::FirstValidDate() {
    return {1920, 1, 1};
}

QString TfrmeDocumentBase::DateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

std::string TfrmeDocumentBase::Trimmed(const QLineEdit* edit) {
    return ToUtf8(edit->text().trimmed());
}

// Brings the form to the state of an unsaved document: fields emptied, dates set to today, keys
// and flags cleared, and the buttons that need a stored document disabled. The register's own part
// follows through ResetOwn at the very end, so it can still change what was set here.
void TfrmeDocumentBase::Reset() {
    // Only group boxes directly under the form are cleared, those added with AddGroup included.
    // The holder's box is left out because its frame is reset through its own calls below.
    for (QGroupBox* group : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (group->objectName() != QLatin1String("gbDealer"))
            ClearCriteria(group, false);
    frmeDealerQuick1->Init(false, false, RegisterHooks().popUpDelayMs, true);
    frmeDealerQuick1->Reset();
    frmeDealerQuick1->SetEnabledAll(true);
    frmeObject1->SetReadOnlyRecord(false);
    frmeObject1->Clear();
    for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #ffffe1"));
    }
    dtpNoticeDate->setReadOnly(true);
    dtpDateFrom->SetDate(QDate::currentDate());
    dtpDateTo->SetDate(QDate::currentDate());
    m_id = 0;
    m_notice = 0;
    m_terminated = false;
    m_deleted = false;
    // confirmSimilar compares the typed number with this one. Empty means that whatever number is
    // entered for a new document counts as changed.
    m_number.clear();
    const TDocumentDescription& k = m_store.Kind();
    if (!k.typeList.empty()) {
        FillNomenCombo(*cbType, k.typeList);
        // Preselects the first type; with an empty list the index is -1, no selection, because
        // there is no item 0 to choose.
        cbType->SetItemIndex(cbType->Count() > 0 ? 0 : -1);
    }
    lCeased->hide();
    lCeased->clear();
    showTermination({}, {});
    showDeleted();
    // There is nothing stored yet to delete or terminate, so both buttons stay disabled until Load
    // enables them.
    bbErase->setEnabled(false);
    bCease->setEnabled(false);
    // Without a registered search function the button could do nothing, so it is enabled only when
    // the hook is set.
    bbNotice->setEnabled(static_cast<bool>(RegisterHooks().findNotice));
    bbDisband->setEnabled(false);
    const bool term = TermShown() && !k.endDateColumn.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{chkTerm, lblDateTo, dtpDateTo, seTermDays})
        w->setVisible(term);
    // The days box needs one more condition than the rest of the term: a register may show an end
    // date without counting it in days. This line must follow the loop, which shows all four
    // controls alike.
    seTermDays->setVisible(term && TermDaysShown());
    chkTerm->setChecked(false);
    // Set explicitly because toggled is not emitted when the box was already unticked, and the
    // handler that disables these fields would then not run.
    seTermDays->setEnabled(false);
    dtpDateTo->setEnabled(false);
    ResetOwn();
}

// The holder frame can keep several dealers; the one at index 0 is the document's holder, and this
// is the key Save writes.
int TfrmeDocumentBase::GetDealerID() const {
    return frmeDealerQuick1->GetKey(0);
}

// The site frame exists even in a register without sites, where it is only hidden, so the
// description decides and the answer there is 0.
int TfrmeDocumentBase::GetObjectID() const {
    return m_store.Kind().siteColumn.empty() ? 0 : frmeObject1->ObjID();
}

QWidget* TfrmeDocumentBase::NumberField() const {
    return edNumber;
}

// Fills only the notice's number, volume and date. When the lookup finds no notice the fields keep
// what they showed.
void TfrmeDocumentBase::readNotice(int notice) {
    const TNoticeInfo info = GetNoticeFull(notice);
    if (info.key <= 0)
        return;
    edNoticeRegNum->setText(ToQString(info.number));
    edNoticeTom->setText(ToQString(info.volume));
    dtpNoticeDate->SetDate(ToQDate(info.date));
}

// Reads the whole row into the head fields and local variables inside one block, so the query is
// released before the site and holder frames load their own records. Flags and buttons are set
// after the block, from the locals.
void TfrmeDocumentBase::Load(int key) {
    const TDocumentDescription& k = m_store.Kind();
    int site = 0, holder = 0, notice = 0;
    QDate breakDate, end;
    QString breakReason;
    bool deleted = false;
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(key);
        std::string statement = "select * from " + k.table;
        // A left join keeps the document readable when its notice row is absent: the notice's
        // columns then come back as NULL and the site and holder read from them as 0.
        if (!k.noticeColumn.empty())
            statement += " left join OBJECTREGISTER on or_id = " + k.noticeColumn;
        q.Execute(statement + " where " + k.keyColumn + " = :ID", true);
        // Raised before a single field is changed, so the form still shows its earlier content
        // when the key does not exist.
        if (q.Eof())
            throw EDocumentRefused(k.texts.notFound);
        notice = intOf(q, k.noticeColumn);
        // With a notice link the notice is the source of site and holder, and the document's own
        // columns are ignored. Without one they come from the document's row.
        site = notice > 0 ? intOf(q, "OR_OBJECT") : intOf(q, k.siteColumn);
        holder = notice > 0 ? intOf(q, "OR_FIRM") : intOf(q, k.holderColumn);
        edNumber->setText(k.numberColumn.empty() ? QString()
                                                 : ToQString(q.FieldByName(k.numberColumn).AsString()));
        const QDate issued = dateOf(q, k.dateColumn);
        dtpDateFrom->SetDate(issued.isValid() ? issued : QDate::currentDate());
        // NULL must become -1, no selection. intOf alone would return 0, which is passed on as a
        // key.
        if (!k.typeColumn.empty())
            cbType->SetIdx(q.FieldByName(k.typeColumn).IsNull() ? -1 : intOf(q, k.typeColumn));
        if (notice > 0) {
            edNoticeRegNum->setText(ToQString(q.FieldByName("OR_NOMTXT").AsString()));
            edNoticeTom->setText(ToQString(q.FieldByName("OR_RTOM").AsString()));
            if (dateOf(q, "OR_DTSTART").isValid())
                dtpNoticeDate->SetDate(dateOf(q, "OR_DTSTART"));
        }
        breakDate = dateOf(q, k.breakDateColumn);
        if (!k.breakReasonColumn.empty())
            breakReason = ToQString(q.FieldByName(k.breakReasonColumn).AsString());
        deleted = !k.erasedColumn.empty() && k.IsErasedText(q.FieldByName(k.erasedColumn).AsString());
        end = dateOf(q, k.endDateColumn);
        // Called while the row is still open, so the register can read its own columns from the
        // same "select *". It must take what it needs here, since the query is released right
        // after.
        LoadOwn(q);
    }
    m_id = key;
    m_notice = notice;
    // Number and volume are remembered as stored, so that confirmSimilar can tell whether the user
    // changed them. The volume field is read after LoadOwn, which has the row to fill it from.
    m_number = ToUtf8(edNumber->text());
    m_volume = VolumeField() ? ToUtf8(VolumeField()->text()) : std::string();
    m_terminated = breakDate.isValid();
    showTermination(breakDate, breakReason);
    bCease->setEnabled(true);
    m_deleted = deleted;
    showDeleted();
    bbErase->setEnabled(true);
    // Ticking the box would otherwise run TermDaysChanged and replace the stored end date with one
    // computed from whatever the days box still holds.
    m_termUpdating = true;
    chkTerm->setChecked(end.isValid());
    dtpDateTo->SetDate(end.isValid() ? end : QDate::currentDate());
    m_termUpdating = false;
    // The tick may not have changed, in which case no signal has set these, so both fields are
    // enabled or disabled here directly.
    seTermDays->setEnabled(end.isValid());
    dtpDateTo->setEnabled(end.isValid());
    if (end.isValid())
        TermEndChanged();
    // While the link exists the site and holder belong to the notice and cannot be edited here.
    // Disband is the way to free them.
    frmeObject1->SetReadOnlyRecord(m_notice > 0);
    if (!k.siteColumn.empty())
        frmeObject1->Load(site);
    frmeDealerQuick1->LoadDealer(holder);
    frmeDealerQuick1->SetEnabledAll(m_notice <= 0);
    bbDisband->setEnabled(m_notice > 0);
}

// An invalid date stands for "not terminated" and brings back the terminate button. A valid one
// shows the red line, with the reason added only if it is not blank, and turns the button into the
// one for restoring.
void TfrmeDocumentBase::showTermination(const QDate& date, const QString& reason) {
    if (!date.isValid()) {
        lCeased->clear();
        lCeased->hide();
        bCease->setVisible(!m_store.Kind().breakDateColumn.empty());
        bCease->setText(QStringLiteral("Прекратяване"));
        bCease->setToolTip(m_texts.terminateHint);
        return;
    }
    QString text = QStringLiteral("Прекратен на ") + DateText(date);
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" - ") + reason.trimmed();
    lCeased->setText(text);
    lCeased->show();
    bCease->setText(QStringLiteral("Възстановяване"));
    bCease->setToolTip(m_texts.restoreHint);
    // A termination that is final leaves nothing to press.
    bCease->setVisible(m_store.Kind().restorable);
}

void TfrmeDocumentBase::showDeleted() {
    // A deleted document is marked as such; its button undoes the deletion (not a restore
    // from termination).
    lDeleted->setVisible(m_deleted);
    bbErase->setText(m_deleted ? QStringLiteral("Отмяна на изтриването") : QStringLiteral("Изтриване"));
    bbErase->setToolTip(m_deleted ? m_texts.uneraseHint : m_texts.eraseHint);
}

// The term counts its first day, hence the minus 1: 10 days from 01.03.2024 end on 10.03.2024, and
// 1 day ends on the start date. The flag keeps TermEndChanged from answering this update.
void TfrmeDocumentBase::TermDaysChanged() {
    if (m_termUpdating || !chkTerm->isChecked() || !TermDaysShown())
        return;
    m_termUpdating = true;
    dtpDateTo->SetDate(dtpDateFrom->Date().addDays(seTermDays->value() - 1));
    m_termUpdating = false;
}

// The reverse of TermDaysChanged: from 01.03.2024 to 10.03.2024 daysTo gives 9, and adding the
// first day makes 10. An end before the start is moved to the start, so the result is never below
// 1, the minimum of the days box.
void TfrmeDocumentBase::TermEndChanged() {
    if (m_termUpdating || !TermDaysShown())
        return;
    // setValue below emits valueChanged, which would compute the end date again; the flag stops
    // that loop.
    m_termUpdating = true;
    const QDate from = dtpDateFrom->Date();
    if (dtpDateTo->Date() <= from)
        dtpDateTo->SetDate(from);
    seTermDays->setValue(static_cast<int>(from.daysTo(dtpDateTo->Date())) + 1);
    m_termUpdating = false;
}

// Takes over notice, site and holder. Both questions come before the first change, so refusing
// either leaves the form as it was. They are asked only when a different record would be replaced:
// site 7 on the form and 9 from the notice asks, while 7 and 7, or an empty site, does not.
void TfrmeDocumentBase::FillFromNotice(int notice, int site, int holder) {
    if (m_store.Kind().siteColumn.empty())
        site = 0;
    if (site != frmeObject1->ObjID() && frmeObject1->ObjID() > 0 &&
        !Prompt().Confirm(QStringLiteral("Искате ли да вземете данните за обекта от уведомлението?")))
        return;
    if (holder != GetDealerID() && GetDealerID() > 0 &&
        !Prompt().Confirm(QStringLiteral("Искате ли да вземете данните за търговеца от уведомлението?")))
        return;
    if (notice > 0) {
        m_notice = notice;
        readNotice(notice);
    }
    frmeObject1->SetReadOnlyRecord(notice > 0);
    if (site > 0)
        frmeObject1->Load(site);
    if (holder > 0)
        frmeDealerQuick1->LoadDealer(holder);
    // With a notice the holder is locked like the site; when only site and holder are passed, with
    // notice 0, both stay editable.
    frmeDealerQuick1->SetEnabledAll(notice <= 0);
    bbDisband->setEnabled(m_notice > 0);
}

// The hook shows the search and fills the three keys by reference. Unless it returns true the form
// is left alone.
void TfrmeDocumentBase::findNotice() {
    const auto& find = RegisterHooks().findNotice;
    if (!find)
        return;
    int notice = 0, site = 0, holder = 0;
    if (find(window(), notice, site, holder))
        FillFromNotice(notice, site, holder);
}

// Breaks the link on the form only. Site and holder stay filled and become editable, and the
// database learns of it at the next Save, which writes the notice column as empty.
void TfrmeDocumentBase::Disband() {
    if (m_notice <= 0)
        return;
    const int site = frmeObject1->ObjID();
    frmeObject1->SetReadOnlyRecord(false);
    if (site > 0)
        frmeObject1->Load(site);
    frmeDealerQuick1->SetEnabledAll(true);
    edNoticeRegNum->clear();
    edNoticeTom->clear();
    dtpNoticeDate->SetDate(QDate::currentDate());
    m_notice = 0;
    bbDisband->setEnabled(false);
}

// Copies from another form of this base class; a frame of another class is ignored. The key, the
// notice link and the terminated and deleted flags are not taken over, so the copy does not become
// the source document.
void TfrmeDocumentBase::CopyFieldsFrom(const TfrmeDocument& other) {
    const auto* source = dynamic_cast<const TfrmeDocumentBase*>(&other);
    if (!source)
        return;
    // Site and dealers that the source has from a notice are not copied, because the link that
    // supplies them is not copied either.
    if (source->GetNoticeID() <= 0) {
        if (source->GetObjectID() > 0 && !m_store.Kind().siteColumn.empty())
            frmeObject1->Load(source->GetObjectID());
        // The list is emptied first, then each name is added with the key of the same index, so
        // the holder stays at index 0.
        frmeDealerQuick1->Reset();
        for (int i = 0; i < source->frmeDealerQuick1->Count(); ++i)
            frmeDealerQuick1->SetDealer(source->frmeDealerQuick1->Items().at(i),
                                        source->frmeDealerQuick1->GetKey(i));
    }
    edNumber->setText(source->edNumber->text());
    dtpDateFrom->SetDate(source->dtpDateFrom->Date());
    dtpNoticeDate->SetDate(source->dtpNoticeDate->Date());
    // Setting the tick or the days would recompute the end date; with the flag raised the source's
    // three values arrive unchanged.
    m_termUpdating = true;
    dtpDateTo->SetDate(source->dtpDateTo->Date());
    chkTerm->setChecked(source->chkTerm->isChecked());
    seTermDays->setValue(source->seTermDays->value());
    m_termUpdating = false;
    cbType->SetIdx(source->cbType->Idx());
    // A type typed by hand has no list entry and so an index below 0; its text is then the only
    // thing to copy.
    if (cbType->Idx() < 0)
        cbType->SetText(source->cbType->Text());
    CopyOwnFrom(*source);
}

// Each part starts with a comma and a space, so the result can be appended to other text. A blank
// number or street drops its whole part, and with both blank the result is empty.
QString TfrmeDocumentBase::PaymentDescription() const {
    QString text;
    if (!edNumber->text().trimmed().isEmpty())
        text += QStringLiteral(", №%1/%2 ").arg(edNumber->text().trimmed(), DateText(dtpDateFrom->Date()));
    const QString street = frmeObject1->StreetCombo()->Text().trimmed();
    if (!street.isEmpty()) {
        const QString number = frmeObject1->StreetNumberEdit()->text().trimmed();
        text += QStringLiteral(", ") + street +
                (number.isEmpty() ? QString() : QStringLiteral(" №") + number) + QStringLiteral(" ");
    }
    return text;
}

// Drops the leading comma and space so the description can stand alone; the space at its end
// remains.
QString TfrmeDocumentBase::DocumentTextOfSuffix() const {
    const QString suffix = PaymentDescription();
    return suffix.startsWith(QStringLiteral(", ")) ? suffix.mid(2) : suffix;
}

QString TfrmeDocumentBase::PaymentDocumentText() const {
    // The two-argument arg fills both markers in one pass, so a document number that itself
    // contains "%2" is not replaced a second time.
    return QStringLiteral("№%1/%2").arg(edNumber->text().trimmed(), DateText(dtpDateFrom->Date()));
}

bool TfrmeDocumentBase::ValidateParties() {
    if (GetDealerID() <= 0) {
        Prompt().FieldWarning(frmeDealerQuick1->DealerCombo(), QStringLiteral("Въведете търговец!"));
        return false;
    }
    return true;
}

// Stops at the first failure, after showing the message on the field concerned. Checks on the form
// come before the database search for a similar number, apart from the future-date check at the
// end.
bool TfrmeDocumentBase::Validate() {
    const TDocumentDescription& k = m_store.Kind();
    if (!ValidateParties())
        return false;
    // A read-only site comes from a notice and is not checked here.
    if (!k.siteColumn.empty() && !frmeObject1->ReadOnlyRecord() && !frmeObject1->Validate())
        return false;
    int counter = 0;
    if (!k.typeList.empty()) {
        const std::string type = ToUtf8(cbType->Text().trimmed());
        if (type.empty()) {
            Prompt().FieldWarning(cbType, m_texts.typeMissing);
            return false;
        }
        // A type typed by hand gets -1; a listed one gets the counter linked to it. Only a counter
        // above 0 permits an empty number: with counter 3 a blank number passes, with 0 or -1 it
        // is refused if the register requires one.
        counter =
            cbType->Idx() < 0 ? -1 : Nomens().FindWithLink(k.typeList, type, k.typeCounterColumn).second;
    }
    // The test is made on the cleared text, so an entry of which ClearStr leaves nothing counts as
    // missing.
    const std::string clearNumber = ClearStr(Trimmed(edNumber));
    if (!k.numberColumn.empty() && counter <= 0 && clearNumber.empty() && NumberRequired()) {
        Prompt().FieldWarning(edNumber, m_texts.numberMissing);
        return false;
    }
    if (dtpDateFrom->Date() < FirstValidDate()) {
        Prompt().FieldWarning(dtpDateFrom, QStringLiteral("Невалидна дата!!!"));
        return false;
    }
    if (!ValidateOwn())
        return false;
    // For new documents only, and regardless of the issue date, unlike confirmSimilar, which looks
    // at a single day. An empty question text in the register's texts turns it off.
    if (m_id == 0 && !clearNumber.empty() && !k.numberColumn.empty() && !m_texts.similarNumber.isEmpty()) {
        bool similar = false;
        {
            TSimpleQuery& q = RequireSharedManager().NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("NUM").SetAsString(clearNumber);
            // A register that cannot mark deletion has no condition to add; the always-true one
            // keeps the "and" that follows valid.
            const std::string live = k.erasedColumn.empty()
                                         ? std::string("(1 = 1)")
                                         : "(" + k.erasedColumn + " <> " + k.ErasedLiteral(true) + ")";
            q.Execute("select first 1 " + k.keyColumn + " from " + k.table + " where " + live +
                          " and (AClearStr(" + k.numberColumn + ") like :NUM) and not (AClearStr(" +
                          k.numberColumn + ") like \"\")",
                      true);
            // Only the answer is kept, so the query is released at the end of the block and is not
            // held while the question waits for the user.
            similar = !q.Eof();
        }
        if (similar && !Prompt().Confirm(m_texts.similarNumber))
            return false;
    }
    if (!m_texts.futureDate.isEmpty() && dtpDateFrom->Date() > QDate::currentDate()) {
        Prompt().FieldWarning(dtpDateFrom, m_texts.futureDate);
        return false;
    }
    return true;
}

// Live documents with the same number on the same issue day: the clerk may take one of them
// (the save stops), save this one as new, or cancel (the save stops). True: go on saving.
bool TfrmeDocumentBase::confirmSimilar() {
    const TDocumentDescription& k = m_store.Kind();
    const std::string clearNumber = ClearStr(Trimmed(edNumber));
    // Saving again with the same number does not ask. Both sides are cleared first, so a
    // difference that ClearStr removes is not a change either.
    if (k.numberColumn.empty() || clearNumber.empty() || clearNumber == ClearStr(m_number) ||
        m_texts.similarCaption.isEmpty())
        return true;
    // With a volume both must be given and both changed.
    const std::string clearVolume =
        !k.volumeColumn.empty() && VolumeField() ? ClearStr(Trimmed(VolumeField())) : std::string();
    if (!k.volumeColumn.empty() && (clearVolume.empty() || clearVolume == ClearStr(m_volume)))
        return true;
    // An empty literal stands in for the type in registers without a type list, so the columns
    // still line up with the five headings given below; the key comes first and has no heading.
    std::string typeColumns = "\"\"", typeJoin;
    if (!k.typeList.empty()) {
        typeColumns = k.typeTextColumn;
        typeJoin = " left join " + k.typeList + " on " + k.typeKeyColumn + " = " + k.typeColumn;
    }
    // The day is searched as a half-open range, so rows whose date carries a time are found too:
    // for 05.03.2024 from that midnight up to, but not including, 06.03.2024. The :ID condition
    // keeps the document from matching itself.
    const std::string statement =
        "select " + k.keyColumn + ", " + k.numberColumn + ", " + k.dateColumn + ", " + typeColumns +
        ", f_name, f_bulstat from " + k.table + " left join firms on f_id = " + k.holderColumn + typeJoin +
        " where (" + k.erasedColumn + " = " + k.ErasedLiteral(false) + ") and (" + k.keyColumn +
        " <> :ID) and (AClearStr(" + k.numberColumn + ") = :NUM) and (" + k.dateColumn + " >= :DAY) and (" +
        k.dateColumn + " < :NEXTDAY)" +
        (clearVolume.empty() ? std::string() : " and (AClearStr(" + k.volumeColumn + ") = :VOL)");
    TPickParams params = {{"ID", Value(m_id)},
                          {"NUM", Value(clearNumber)},
                          {"DAY", Value(FromQDate(dtpDateFrom->Date()))},
                          {"NEXTDAY", Value(FromQDate(dtpDateFrom->Date().addDays(1)))}};
    if (!clearVolume.empty())
        params.emplace_back("VOL", Value(clearVolume));
    TfrmSearch list(window());
    if (list.Load(statement, params,
                  {QStringLiteral("№"), QStringLiteral("Дата от"), QStringLiteral("Тип"),
                   QStringLiteral("Търговец"), QStringLiteral("Булстат")}) == 0)
        return true;
    list.setWindowTitle(m_texts.similarCaption);
    list.SetButtonCaptions(QStringLiteral("Избор"), QStringLiteral("Отказ"));
    list.SetNewVisible(true);
    list.NewButton()->setText(QStringLiteral("Запис като нов"));
    list.CentreOnScreen();
    list.exec();
    // Only -1 lets the save continue. Any other choice makes Save return 0 with nothing written.
    return list.Choice() == -1;
}

// Gives "№12/05.03.2024, " and the third part, or "№12, " and the third part in a register without
// an issue date, whose hidden date field must not reach the log.
std::string TfrmeDocumentBase::logText(const std::string& number, const std::string& third) const {
    if (m_store.Kind().dateColumn.empty())
        return "№" + number + ", " + third;
    return "№" + number + "/" + ToUtf8(DateText(dtpDateFrom->Date())) + ", " + third;
}

// Returns the document's key, or 0 when a check, the user or the store stopped it. Until the store
// returns, m_id and the remembered number and volume stay as they were, so the user can correct
// the form and save again.
int TfrmeDocumentBase::Save() {
    const TDocumentDescription& k = m_store.Kind();
    const bool isNew = m_id == 0;
    // Comes before validation, so a user without the right is not asked anything. EPrivilege is
    // not caught here, unlike in granted, and goes on to the caller.
    CheckRight(k.levels.save, isNew ? k.actions.added : k.actions.changed);
    if (!Validate() || !confirmSimilar())
        return 0;

    TDocumentWrite write;
    write.key = m_id;
    write.number = Trimmed(edNumber);
    write.typeText = ToUtf8(cbType->Text().trimmed());
    write.values = OwnValues();
    auto& values = write.values;
    values.emplace_back(k.holderColumn, Value(GetDealerID()));
    if (!k.dateColumn.empty())
        values.emplace_back(k.dateColumn, Value(FromQDate(dtpDateFrom->Date())));
    // Unticking the term writes NULL, which removes an end date stored earlier; leaving the column
    // out would keep the old one.
    if (!k.endDateColumn.empty())
        values.emplace_back(k.endDateColumn, chkTerm->isChecked() && TermShown()
                                                 ? Value(FromQDate(dtpDateTo->Date()))
                                                 : Value::null(DataType::Date));
    // Registers differ in how they store "no notice": with noticeNoneIsZero a missing link is
    // written as 0, otherwise as NULL.
    if (!k.noticeColumn.empty())
        values.emplace_back(k.noticeColumn, m_notice > 0 || k.noticeNoneIsZero
                                                ? Value(std::max(m_notice, 0))
                                                : Value::null(DataType::Integer));
    // The flag is written back on each save, so it must match the database. This is why Delete and
    // Undelete change m_deleted only after the store has succeeded.
    if (!k.erasedColumn.empty())
        values.emplace_back(k.erasedColumn, k.ErasedValue(m_deleted));
    // Run by the store, which supplies the group. The site is saved with that group, and its key
    // joins the values only now because a new site has no key before it is saved. A key below 1
    // raises an exception instead of being stored as the document's site.
    write.prepare = [this, &k](int group, TColumnValues& v) {
        if (!k.siteColumn.empty()) {
            frmeObject1->SetGroupID(group);
            const int site = frmeObject1->Save();
            if (site < 1)
                throw Exception("Обектът не беше записан.");
            v.emplace_back(k.siteColumn, Value(site));
        }
        PrepareOwn(group, v);
    };
    write.written = [this](int key, int group) { SaveOwnRows(key, group); };
    const std::string typeText = write.typeText;
    // The number is an argument because the one stored may differ from the one typed, for instance
    // when it was left blank for a type with a counter.
    write.logText = [this, typeText](const std::string& number) { return logText(number, typeText); };

    // Runs after the common values and callbacks are in place, so the register sees the complete
    // write and can still alter it.
    AdjustWrite(write);
    TDocumentResult saved;
    try {
        saved = m_store.Save(write);
    } catch (const EDocumentRefused& e) {
        Prompt().Warning(ToQString(e.what()));
        return 0;
    }
    // Committed: only now does the form take what the database got.
    m_id = saved.key;
    // The stored number and volume become the new basis for comparison, so the next Save asks
    // about similar documents only after a further change.
    m_number = saved.number;
    m_volume = VolumeField() ? Trimmed(VolumeField()) : std::string();
    edNumber->setText(ToQString(saved.number));
    Prompt().Information(QStringLiteral("Данните бяха записани."));
    for (const std::string& warning : saved.warnings)
        Prompt().Warning(ToQString(warning));
    return saved.key;
}

// The access check of a life change, before anything is asked: a refusal is shown.
bool TfrmeDocumentBase::granted(int level, int action) {
    try {
        // A plain false stops the change as well, but without a message from here.
        return CheckRight(level, action);
    } catch (const EPrivilege& e) {
        Prompt().Error(ToQString(e.what()));
        return false;
    }
}

// Runs one store operation and turns its exceptions into messages. The specific handlers must stay
// ahead of std::exception, or the general database error text would replace theirs. Callers update
// their flags and buttons only on true; warnings of a successful change are shown after the
// confirmation.
bool TfrmeDocumentBase::runLifeChange(const std::function<TDocumentResult()>& change, const QString& done) {
    TDocumentResult result;
    try {
        result = change();
    } catch (const EPrivilege& e) {
        Prompt().Error(ToQString(e.what()));
        return false;
    } catch (const EDocumentRefused& e) {
        Prompt().Warning(ToQString(e.what()));
        return false;
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    Prompt().Information(done);
    for (const std::string& warning : result.warnings)
        Prompt().Warning(ToQString(warning));
    return true;
}

// Right, stored key and deleted state are checked before the question, and the dialog for date and
// reason comes last. Cancelling at either point changes nothing.
bool TfrmeDocumentBase::Terminate() {
    const TDocumentDescription& k = m_store.Kind();
    if (!granted(k.levels.terminate, k.actions.terminated))
        return false;
    if (m_id <= 0)
        return false;
    if (m_deleted) {
        Prompt().Warning(ToQString(k.texts.changeDeleted));
        return false;
    }
    if (!Prompt().Confirm(m_texts.terminateQuestion))
        return false;
    // Today is the value the dialog starts from; it receives date and reason as variables and what
    // they hold afterwards is stored.
    QDate date = QDate::currentDate();
    QString reason;
    if (!TfrmDateEditDlg::Execute(window(), QStringLiteral("Прекратяване!!!"), date, reason))
        return false;
    const QString why = reason.trimmed();
    QString ceased = QStringLiteral("Прекратен на ") + DateText(date);
    if (!why.isEmpty())
        ceased += QStringLiteral(" - ") + why;
    const std::string text = logText(Trimmed(edNumber), ToUtf8(ceased));
    if (!runLifeChange([&] { return m_store.Terminate(m_id, FromQDate(date), ToUtf8(why), text); },
                       m_texts.terminated))
        return false;
    m_terminated = true;
    showTermination(date, why);
    return true;
}

bool TfrmeDocumentBase::Reinstate() {
    const TDocumentDescription& k = m_store.Kind();
    if (!granted(k.levels.terminate, k.actions.restored))
        return false;
    if (m_deleted) {
        Prompt().Warning(ToQString(k.texts.changeDeleted));
        return false;
    }
    if (m_id <= 0 || !Prompt().Confirm(m_texts.restoreQuestion))
        return false;
    // The log repeats the termination line still on the form, so it must be built before
    // showTermination clears that label.
    const std::string text = logText(Trimmed(edNumber), ToUtf8(lCeased->text()));
    if (!runLifeChange([&] { return m_store.Restore(m_id, text); }, m_texts.restored))
        return false;
    m_terminated = false;
    showTermination({}, {});
    return true;
}

// A terminated document is refused at once unless the register allows changing it. Payments are
// looked up before the question, so the user is not asked to confirm a deletion that would then be
// refused.
bool TfrmeDocumentBase::Delete() {
    const TDocumentDescription& k = m_store.Kind();
    if (m_terminated && !k.terminatedEditable) {
        Prompt().Information(ToQString(k.texts.changeTerminated));
        return false;
    }
    if (!granted(k.levels.erase, k.actions.deleted) || m_id <= 0)
        return false;
    // The payment check has its own handler because it runs outside runLifeChange; if it fails,
    // the document is not deleted.
    try {
        if (m_store.HasPayments(m_id)) {
            Prompt().Error(ToQString(k.texts.hasPayments));
            return false;
        }
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return false;
    }
    if (!Prompt().Confirm(m_texts.eraseQuestion))
        return false;
    const std::string text = logText(Trimmed(edNumber), ToUtf8(cbType->Text().trimmed()));
    if (!runLifeChange([&] { return m_store.Erase(m_id, text); }, m_texts.erased))
        return false;
    m_deleted = true;
    showDeleted();
    return true;
}

// Follows the same rule for terminated documents as Delete and needs the same access level, but
// the right is checked for the restoring action. Payments play no part here.
bool TfrmeDocumentBase::Undelete() {
    const TDocumentDescription& k = m_store.Kind();
    if (m_terminated && !k.terminatedEditable) {
        Prompt().Information(ToQString(k.texts.changeTerminated));
        return false;
    }
    if (!granted(k.levels.erase, k.actions.restored))
        return false;
    if (m_id <= 0 || !Prompt().Confirm(m_texts.uneraseQuestion))
        return false;
    const std::string text = "№" + Trimmed(edNumber) + "/" + ToUtf8(DateText(dtpDateFrom->Date()));
    if (!runLifeChange([&] { return m_store.Unerase(m_id, text); }, m_texts.unerased))
        return false;
    m_deleted = false;
    showDeleted();
    return true;
}

} // namespace vendaria
