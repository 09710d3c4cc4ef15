#include "documents/permits/TfrmeLicence.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmDateEditDlg.h"
#include "foundation/TextUtils.h"
#include "registers/CodeLists.h"
#include "registers/NomenCombo.h"
#include "registers/Nomenclature.h"
#include "registers/NumkindContainer.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vendaria {

namespace {

constexpr int kActionNew = 1301, kActionChanged = 1302, kActionTerminated = 1304, kActionRestored = 1305,
              kActionDeleted = 1306;
const QDate kFirstValidDate(1920, 1, 1);

TSimpleManager& db() {
    return RequireSharedManager();
}

QLineEdit* lineEdit(const char* name, int maxLength = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

TSLDateTimePicker* picker(const char* name) {
    auto* p = new TSLDateTimePicker;
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

void row(QGridLayout* grid, int r, int c, const QString& caption, QWidget* widget, int span = 1) {
    grid->addWidget(new QLabel(caption), r, c);
    grid->addWidget(widget, r, c + 1, 1, span);
}

std::string trimmed(const QLineEdit* edit) {
    return ToUtf8(edit->text().trimmed());
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

Value dateValue(const QDate& date) {
    return Value(FromQDate(date));
}

Value textOrNull(const std::string& text) {
    return text.empty() ? Value::null(DataType::String) : Value(text);
}

// The value field read as a whole number; NULL when it is not one, and for -1.
Value priceValue(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v == -1)
        return Value::null(DataType::Integer);
    return Value(static_cast<std::int64_t>(v));
}

// Updates columns of one permit (inside the caller's transaction).
void updatePermit(int key, std::initializer_list<std::pair<const char*, Value>> columns) {
    TSimpleTable& t = db().NewTable("LICENSES");
    TSimpleRelease release(t);
    t.TableParam("L_ID", true).SetAsInteger(key);
    for (const auto& [column, value] : columns)
        t.TableParam(column).SetValue(value);
    t.Post();
}

} // namespace

TfrmeLicence::TfrmeLicence(QWidget* parent) : TfrmeDocument(parent) {
    auto* layout = new QVBoxLayout(this);

    auto* gbLicence = new QGroupBox(QStringLiteral("Разрешително"));
    gbLicence->setObjectName(QStringLiteral("gbLicence"));
    auto* g = new QGridLayout(gbLicence);
    edLicNum = lineEdit("edLicNum", 18);
    cbLcsType = new TComboBoxNew;
    cbLcsType->setObjectName(QStringLiteral("cbLcsType"));
    dtpLicDateFrom = picker("dtpLicDateFrom");
    chkLicDate = new QCheckBox(QStringLiteral("Срок (дни)"));
    chkLicDate->setObjectName(QStringLiteral("chkLicDate"));
    seLicDate = new QSpinBox;
    seLicDate->setObjectName(QStringLiteral("seLicDate"));
    seLicDate->setRange(1, 100000);
    dtpLicDateTo = picker("dtpLicDateTo");
    edLicTom = lineEdit("edLicTom", 50);
    edLicPage = lineEdit("edLicPage", 20);
    lCeased = new QLabel;
    lCeased->setObjectName(QStringLiteral("lCeased"));
    lCeased->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    bCease = new QPushButton(QStringLiteral("Прекратяване"));
    bCease->setObjectName(QStringLiteral("bCease"));
    bbErase = new QPushButton(QStringLiteral("Изтриване"));
    bbErase->setObjectName(QStringLiteral("bbErase"));
    row(g, 0, 0, QStringLiteral("№"), edLicNum);
    row(g, 0, 2, QStringLiteral("Тип"), cbLcsType, 3);
    row(g, 1, 0, QStringLiteral("от"), dtpLicDateFrom);
    g->addWidget(chkLicDate, 1, 2);
    g->addWidget(seLicDate, 1, 3);
    lblLicDateTo = new QLabel(QStringLiteral("до"));
    g->addWidget(lblLicDateTo, 1, 4);
    g->addWidget(dtpLicDateTo, 1, 5);
    row(g, 2, 0, QStringLiteral("Том"), edLicTom);
    row(g, 2, 2, QStringLiteral("Стр."), edLicPage);
    g->addWidget(bCease, 2, 4);
    g->addWidget(bbErase, 2, 5);
    g->addWidget(lCeased, 3, 0, 1, 6);
    layout->addWidget(gbLicence);

    auto* gbDealer = new QGroupBox(QStringLiteral("Търговец"));
    gbDealer->setObjectName(QStringLiteral("gbDealer"));
    auto* dealerLayout = new QVBoxLayout(gbDealer);
    frmeDealerQuick1 = new TfrmeDealerQuick;
    frmeDealerQuick1->setObjectName(QStringLiteral("frmeDealerQuick1"));
    frmeDealerQuick1->SetCaption(QStringLiteral("Име"));
    dealerLayout->addWidget(frmeDealerQuick1);
    layout->addWidget(gbDealer);

    frmeObject1 = new TfrmeObject;
    frmeObject1->setObjectName(QStringLiteral("frmeObject1"));
    layout->addWidget(frmeObject1);

    auto* gbNotice = new QGroupBox(QStringLiteral("Връзка с уведомления"));
    gbNotice->setObjectName(QStringLiteral("gbNotice"));
    auto* n = new QGridLayout(gbNotice);
    edNoticeRegNum = lineEdit("edNoticeRegNum");
    edNoticeTom = lineEdit("edNoticeTom");
    dtpNoticeDate = picker("dtpNoticeDate");
    bbNotice = new QPushButton(QStringLiteral("Уведомление"));
    bbNotice->setObjectName(QStringLiteral("bbNotice"));
    // The notice finder comes with the notices register.
    bbNotice->setEnabled(false);
    bbDisband = new QPushButton(QStringLiteral("Прекъсва връзката с уведомленията"));
    bbDisband->setObjectName(QStringLiteral("bbDisband"));
    row(n, 0, 0, QStringLiteral("Номер:"), edNoticeRegNum);
    row(n, 0, 2, QStringLiteral("Том:"), edNoticeTom);
    row(n, 0, 4, QStringLiteral("от"), dtpNoticeDate);
    n->addWidget(bbNotice, 1, 0, 1, 2);
    n->addWidget(bbDisband, 1, 2, 1, 4);
    layout->addWidget(gbNotice);

    auto* gbMore = new QGroupBox(QStringLiteral("Допълнителна информация"));
    gbMore->setObjectName(QStringLiteral("gbMore"));
    auto* m = new QGridLayout(gbMore);
    edLicDeloNum = lineEdit("edLicDeloNum", 50);
    dtpLicDelo = picker("dtpLicDelo");
    edLicSanPermit = lineEdit("edLicSanPermit", 100);
    edLicFoodLaw = lineEdit("edLicFoodLaw", 100);
    edLicProt = lineEdit("edLicProt", 100);
    edLicInv = lineEdit("edLicInv", 50);
    edLicPrice = lineEdit("edLicPrice", 12);
    edComment = lineEdit("edComment", 1000);
    row(m, 0, 0, QStringLiteral("Деловодство №"), edLicDeloNum);
    row(m, 0, 2, QStringLiteral("Дата"), dtpLicDelo);
    row(m, 1, 0, QStringLiteral("Сан. разрешение"), edLicSanPermit);
    row(m, 1, 2, QStringLiteral("Рег. по ЗЗХ"), edLicFoodLaw);
    row(m, 2, 0, QStringLiteral("Протокол"), edLicProt);
    row(m, 2, 2, QStringLiteral("Фактура"), edLicInv);
    row(m, 3, 0, QStringLiteral("Стойност"), edLicPrice);
    row(m, 3, 2, QStringLiteral("Коментар"), edComment);
    layout->addWidget(gbMore);
    layout->addStretch(1);

    const int delay = RegisterHooks().popUpDelayMs;
    frmeObject1->Setup(delay);
    connect(chkLicDate, &QCheckBox::toggled, this, [this](bool on) {
        seLicDate->setEnabled(on);
        dtpLicDateTo->setEnabled(on);
        if (on)
            TermDaysChanged();
    });
    connect(seLicDate, &QSpinBox::valueChanged, this, [this] { TermDaysChanged(); });
    connect(dtpLicDateFrom, &QDateEdit::dateChanged, this, [this] { TermDaysChanged(); });
    connect(dtpLicDateTo, &QDateEdit::editingFinished, this, [this] { TermEndChanged(); });
    connect(bCease, &QPushButton::clicked, this, [this] {
        try {
            m_terminated ? Reinstate() : Terminate();
        } catch (const EPrivilege& e) {
            Prompt().Error(ToQString(e.what()));
        }
    });
    connect(bbErase, &QPushButton::clicked, this, [this] {
        try {
            m_deleted ? Undelete() : Delete();
        } catch (const EPrivilege& e) {
            Prompt().Error(ToQString(e.what()));
        }
    });
    connect(bbDisband, &QPushButton::clicked, this, &TfrmeLicence::Disband);
}

bool TfrmeLicence::termShown() const {
    return UserSetting().PeriodForLicences;
}

void TfrmeLicence::Reset() {
    for (QGroupBox* group : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (group->objectName() != QLatin1String("gbDealer"))
            ClearCriteria(group, false);
    frmeDealerQuick1->Init(false, false, RegisterHooks().popUpDelayMs, true);
    frmeDealerQuick1->Reset();
    frmeObject1->SetReadOnlyRecord(false);
    frmeObject1->Clear();
    for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #ffffe1"));
    }
    dtpNoticeDate->setReadOnly(true);
    dtpLicDateFrom->SetDate(QDate::currentDate());
    dtpLicDateTo->SetDate(QDate::currentDate());
    dtpLicDelo->SetDate(QDate::currentDate());
    m_id = 0;
    m_notice = 0;
    m_terminated = false;
    m_deleted = false;
    m_breakDate = {};
    m_breakReason.clear();
    m_number.clear();
    FillNomenCombo(*cbLcsType, "LCSTYPE_NOM");
    cbLcsType->SetItemIndex(cbLcsType->Count() > 0 ? 0 : -1);
    lCeased->hide();
    lCeased->clear();
    bbErase->setEnabled(false);
    bbErase->setText(QStringLiteral("Изтриване"));
    bCease->setEnabled(false);
    bCease->setText(QStringLiteral("Прекратяване"));
    bbDisband->setEnabled(false);
    const bool term = termShown();
    chkLicDate->setVisible(term);
    lblLicDateTo->setVisible(term);
    dtpLicDateTo->setVisible(term);
    seLicDate->setVisible(term);
    chkLicDate->setChecked(false);
    seLicDate->setEnabled(false);
    dtpLicDateTo->setEnabled(false);
}

int TfrmeLicence::GetDealerID() const {
    return frmeDealerQuick1->GetKey(0);
}

int TfrmeLicence::GetObjectID() const {
    return frmeObject1->ObjID();
}

QWidget* TfrmeLicence::NumberField() const {
    return edLicNum;
}

void TfrmeLicence::readNotice(int notice) {
    TSimpleQuery& q = db().NewQuery();
    try {
        q.Params().ParamByName("ID").SetAsInteger(notice);
        q.Execute("select OR_NOMTXT, OR_RTOM, OR_DTSTART from OBJECTREGISTER where OR_ID = :ID", true);
        if (!q.Eof()) {
            edNoticeRegNum->setText(ToQString(q.Fields(0).AsString()));
            edNoticeTom->setText(ToQString(q.Fields(1).AsString()));
            if (!q.Fields(2).IsNull())
                dtpNoticeDate->SetDate(ToQDate(q.Fields(2).AsDate()));
        }
    } catch (...) {
        q.Release();
        throw;
    }
    q.Release();
}

void TfrmeLicence::Load(int key) {
    TSimpleQuery& q = db().NewQuery();
    int site = 0, holder = 0;
    try {
        q.Params().ParamByName("ID").SetAsInteger(key);
        q.Execute("select * from licenses left join OBJECTREGISTER on or_id = l_notice where l_id = :ID",
                  true);
        if (q.Eof())
            throw Exception("Error ReadData licence not found " + std::to_string(key));
        auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
        auto date = [&](const char* name) {
            TSimpleField f = q.FieldByName(name);
            return f.IsNull() ? QDate() : ToQDate(f.AsDate());
        };
        m_id = key;
        m_notice =
            q.FieldByName("L_NOTICE").IsNull() ? 0 : static_cast<int>(q.FieldByName("L_NOTICE").AsInteger());
        if (m_notice > 0) {
            site = static_cast<int>(q.FieldByName("OR_OBJECT").AsInteger());
            holder = static_cast<int>(q.FieldByName("OR_FIRM").AsInteger());
        } else {
            site = static_cast<int>(q.FieldByName("L_OBJ").AsInteger());
            holder = static_cast<int>(q.FieldByName("L_FIRM").AsInteger());
        }
        edLicNum->setText(text("L_NO"));
        m_number = ToUtf8(edLicNum->text());
        edLicPage->setText(text("L_STR"));
        edLicTom->setText(text("L_TOM"));
        dtpLicDateFrom->SetDate(date("L_DATASTART").isValid() ? date("L_DATASTART") : QDate::currentDate());
        cbLcsType->SetIdx(
            q.FieldByName("L_KIND").IsNull() ? -1 : static_cast<int>(q.FieldByName("L_KIND").AsInteger()));
        edComment->setText(text("L_COMENT"));
        edNoticeRegNum->setText(text("OR_NOMTXT"));
        edNoticeTom->setText(text("OR_RTOM"));
        if (date("OR_DTSTART").isValid())
            dtpNoticeDate->SetDate(date("OR_DTSTART"));
        m_terminated = date("L_DTBREAK").isValid();
        if (m_terminated)
            showTermination(date("L_DTBREAK"), text("L_DTBREAKREASON"));
        else
            showTermination({}, {});
        bCease->setEnabled(true);
        m_deleted = q.FieldByName("L_ERASED").AsString() == "T";
        showDeleted();
        bbErase->setEnabled(true);
        const QDate end = date("L_DATAEND");
        m_termUpdating = true;
        chkLicDate->setChecked(end.isValid());
        dtpLicDateTo->SetDate(end.isValid() ? end : QDate::currentDate());
        m_termUpdating = false;
        seLicDate->setEnabled(end.isValid());
        dtpLicDateTo->setEnabled(end.isValid());
        if (end.isValid())
            TermEndChanged();
        edLicDeloNum->setText(text("L_DELONUM"));
        if (date("L_DELODATE").isValid())
            dtpLicDelo->SetDate(date("L_DELODATE"));
        edLicFoodLaw->setText(text("L_REGZH"));
        edLicSanPermit->setText(text("L_SANRAZR"));
        edLicProt->setText(text("L_PROT"));
        edLicInv->setText(text("L_FACTNO"));
        edLicPrice->setText(text("L_PRICE"));
    } catch (...) {
        q.Release();
        throw;
    }
    q.Release();
    frmeObject1->SetReadOnlyRecord(m_notice > 0);
    frmeObject1->Load(site);
    frmeDealerQuick1->LoadDealer(holder);
    frmeDealerQuick1->SetEnabledAll(m_notice <= 0);
    bbDisband->setEnabled(m_notice > 0);
}

void TfrmeLicence::showTermination(const QDate& date, const QString& reason) {
    if (!date.isValid()) {
        lCeased->clear();
        lCeased->hide();
        bCease->setText(QStringLiteral("Прекратяване"));
        bCease->setToolTip(QStringLiteral("Прекратяване на разрешително"));
        return;
    }
    QString text = QStringLiteral("Прекратен на ") + dateText(date);
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" - ") + reason.trimmed();
    lCeased->setText(text);
    lCeased->show();
    bCease->setText(QStringLiteral("Възстановяване"));
    bCease->setToolTip(QStringLiteral("Възстановяване на прекратено разрешително"));
}

void TfrmeLicence::showDeleted() {
    bbErase->setText(m_deleted ? QStringLiteral("Възстановяване") : QStringLiteral("Изтриване"));
    bbErase->setToolTip(m_deleted ? QStringLiteral("Възстановяване на изтрито разрешително")
                                  : QStringLiteral("Изтриване на разрешително"));
}

void TfrmeLicence::TermDaysChanged() {
    if (m_termUpdating || !chkLicDate->isChecked())
        return;
    m_termUpdating = true;
    dtpLicDateTo->SetDate(dtpLicDateFrom->Date().addDays(seLicDate->value() - 1));
    m_termUpdating = false;
}

void TfrmeLicence::TermEndChanged() {
    if (m_termUpdating)
        return;
    m_termUpdating = true;
    const QDate from = dtpLicDateFrom->Date();
    if (dtpLicDateTo->Date() <= from)
        dtpLicDateTo->SetDate(from);
    seLicDate->setValue(static_cast<int>(from.daysTo(dtpLicDateTo->Date())) + 1);
    m_termUpdating = false;
}

void TfrmeLicence::FillFromNotice(int notice, int site, int holder) {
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
    frmeDealerQuick1->SetEnabledAll(notice <= 0);
    bbDisband->setEnabled(m_notice > 0);
}

void TfrmeLicence::Disband() {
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

void TfrmeLicence::CopyFieldsFrom(const TfrmeDocument& other) {
    const auto* source = dynamic_cast<const TfrmeLicence*>(&other);
    if (!source)
        return;
    if (source->GetNoticeID() <= 0) {
        if (source->GetObjectID() > 0)
            frmeObject1->Load(source->GetObjectID());
        frmeDealerQuick1->Reset();
        for (int i = 0; i < source->frmeDealerQuick1->Count(); ++i)
            frmeDealerQuick1->SetDealer(source->frmeDealerQuick1->Items().at(i),
                                        source->frmeDealerQuick1->GetKey(i));
    }
    const std::pair<QLineEdit*, const QLineEdit*> edits[] = {{edLicNum, source->edLicNum},
                                                             {edLicDeloNum, source->edLicDeloNum},
                                                             {edLicFoodLaw, source->edLicFoodLaw},
                                                             {edLicInv, source->edLicInv},
                                                             {edComment, source->edComment},
                                                             {edLicPage, source->edLicPage},
                                                             {edLicPrice, source->edLicPrice},
                                                             {edLicProt, source->edLicProt},
                                                             {edLicSanPermit, source->edLicSanPermit},
                                                             {edLicTom, source->edLicTom}};
    for (const auto& [to, from] : edits)
        to->setText(from->text());
    dtpLicDelo->SetDate(source->dtpLicDelo->Date());
    dtpLicDateFrom->SetDate(source->dtpLicDateFrom->Date());
    dtpNoticeDate->SetDate(source->dtpNoticeDate->Date());
    m_termUpdating = true;
    dtpLicDateTo->SetDate(source->dtpLicDateTo->Date());
    chkLicDate->setChecked(source->chkLicDate->isChecked());
    seLicDate->setValue(source->seLicDate->value());
    m_termUpdating = false;
    cbLcsType->SetIdx(source->cbLcsType->Idx());
    if (cbLcsType->Idx() < 0)
        cbLcsType->SetText(source->cbLcsType->Text());
}

QString TfrmeLicence::PaymentDescription() const {
    QString text;
    if (!edLicNum->text().trimmed().isEmpty())
        text += QStringLiteral(", №%1/%2 ").arg(edLicNum->text().trimmed(), dateText(dtpLicDateFrom->Date()));
    const QString street = frmeObject1->StreetCombo()->Text().trimmed();
    if (!street.isEmpty()) {
        const QString number = frmeObject1->StreetNumberEdit()->text().trimmed();
        text += QStringLiteral(", ") + street +
                (number.isEmpty() ? QString() : QStringLiteral(" №") + number) + QStringLiteral(" ");
    }
    return text;
}

bool TfrmeLicence::Validate() {
    if (GetDealerID() <= 0) {
        Prompt().FieldWarning(frmeDealerQuick1->DealerCombo(), QStringLiteral("Въведете търговец!"));
        return false;
    }
    if (!frmeObject1->ReadOnlyRecord() && !frmeObject1->Validate())
        return false;
    const std::string type = ToUtf8(cbLcsType->Text().trimmed());
    if (type.empty()) {
        Prompt().FieldWarning(cbLcsType, QStringLiteral("Изберете тип на разрешително"));
        return false;
    }
    const std::string clearNumber = ClearStr(trimmed(edLicNum));
    const int counter =
        cbLcsType->Idx() < 0 ? -1 : Nomens().FindWithLink("LCSTYPE_NOM", type, "LT_NUMKIND").second;
    if (counter <= 0 && clearNumber.empty() && UserSetting().LicenceNumberCheck) {
        Prompt().FieldWarning(edLicNum, QStringLiteral("Няма въведен номер за разрешителното!!!"));
        return false;
    }
    if (dtpLicDateFrom->Date() < kFirstValidDate) {
        Prompt().FieldWarning(dtpLicDateFrom, QStringLiteral("Невалидна дата!!!"));
        return false;
    }
    if (m_id == 0 && !clearNumber.empty()) {
        TSimpleQuery& q = db().NewQuery();
        bool similar = false;
        try {
            q.Params().ParamByName("l_no").SetAsString(clearNumber);
            q.Execute("select first 1 l_id from licenses where (L_ERASED <> \"T\") and (AClearStr(l_no) like "
                      ":l_no) "
                      "and not (AClearStr(l_no) like \"\")",
                      true);
            similar = !q.Eof();
        } catch (...) {
            q.Release();
            throw;
        }
        q.Release();
        if (similar && !Prompt().Confirm(QStringLiteral(
                           "Вече има разрешително с подобен номер!!!\nИскате ли да продължите?")))
            return false;
    }
    if (dtpLicDateFrom->Date() > QDate::currentDate()) {
        Prompt().FieldWarning(dtpLicDateFrom,
                              QStringLiteral("Не може да избирате бъдещата дата за разрешителното"));
        return false;
    }
    return true;
}

std::string TfrmeLicence::logText(const std::string& third) const {
    return "№" + trimmed(edLicNum) + "/" + ToUtf8(dateText(dtpLicDateFrom->Date())) + ", " + third;
}

int TfrmeLicence::Save() {
    const bool isNew = m_id == 0;
    CheckRight(8, isNew ? kActionNew : kActionChanged);
    if (!Validate())
        return 0;
    const std::string clearNumber = ClearStr(trimmed(edLicNum));
    if (!clearNumber.empty() && clearNumber != ClearStr(m_number)) {
        const std::string statement =
            "select l_id, L_NO, L_DATASTART, LT_TEXT, f_name, f_bulstat from licenses "
            "left join firms on f_id = l_firm left join LCSTYPE_NOM on lt_id = l_kind "
            "where (L_ERASED = \"F\") and (l_id <> :ID) and (AClearStr(L_NO) = :NUM) and "
            "(L_DATASTART >= :DAY) and (L_DATASTART < :NEXTDAY)";
        const Date day = FromQDate(dtpLicDateFrom->Date());
        const TPickParams params = {{"ID", Value(m_id)},
                                    {"NUM", Value(clearNumber)},
                                    {"DAY", Value(day)},
                                    {"NEXTDAY", Value(FromQDate(dtpLicDateFrom->Date().addDays(1)))}};
        if (PickFromList(window(), QStringLiteral("Подобни разрешителни"), statement, params,
                         {QStringLiteral("№"), QStringLiteral("Дата от"), QStringLiteral("Тип"),
                          QStringLiteral("Търговец"), QStringLiteral("Булстат")}) > 0)
            return 0;
    }
    const int previousKey = m_id;
    int key = m_id;
    TSimpleDatabase& database = db().Database();
    try {
        RunInTransaction(database, [&] {
            const int group =
                static_cast<int>(db().Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
            frmeObject1->SetGroupID(group);
            const int site = frmeObject1->Save();
            if (site < 1)
                throw Exception("Обектът не беше записан.");
            const std::string typeText = ToUtf8(cbLcsType->Text().trimmed());
            const auto [kind, counter] = Nomens().FindOrAddWithLink("LCSTYPE_NOM", typeText, "LT_NUMKIND");
            Numkinds().Reload();
            if (edLicNum->text().trimmed().isEmpty() && counter > 0)
                edLicNum->setText(ToQString(Numkinds().GetPrefixNumber(counter)));
            TSimpleTable& t = db().NewTable("LICENSES");
            try {
                if (isNew) {
                    key = static_cast<int>(t.NextSequenceValue("L_ID_GEN", 1));
                    t.TableParam("L_ID").SetAsInteger(key);
                } else {
                    t.TableParam("L_ID", true).SetAsInteger(key);
                }
                const bool withTerm = chkLicDate->isChecked() && termShown();
                const QDate delo = dtpLicDelo->Date();
                const Value values[] = {
                    Value(GetDealerID()),
                    Value(site),
                    Value(trimmed(edLicNum)),
                    Value(trimmed(edLicTom)),
                    Value(trimmed(edLicPage)),
                    dateValue(dtpLicDateFrom->Date()),
                    withTerm ? dateValue(dtpLicDateTo->Date()) : Value::null(DataType::Date),
                    Value(kind),
                    m_notice > 0 ? Value(m_notice) : Value::null(DataType::Integer),
                    Value(trimmed(edLicDeloNum)),
                    delo >= kFirstValidDate ? dateValue(delo) : Value::null(DataType::Date),
                    Value(trimmed(edLicFoodLaw)),
                    Value(trimmed(edLicSanPermit)),
                    Value(trimmed(edLicProt)),
                    Value(trimmed(edLicInv)),
                    priceValue(edLicPrice->text()),
                    Value(trimmed(edComment)),
                    Value(std::string(m_deleted ? "T" : "F"))};
                const char* const columns[] = {
                    "L_FIRM",    "L_OBJ",  "L_NO",     "L_TOM",     "L_STR",      "L_DATASTART",
                    "L_DATAEND", "L_KIND", "L_NOTICE", "L_DELONUM", "L_DELODATE", "L_REGZH",
                    "L_SANRAZR", "L_PROT", "L_FACTNO", "L_PRICE",   "L_COMENT",   "L_ERASED"};
                for (std::size_t i = 0; i < std::size(columns); ++i)
                    t.TableParam(columns[i]).SetValue(values[i]);
                t.Post();
            } catch (...) {
                t.Release();
                throw;
            }
            t.Release();
            if (!LogActionText(key, 0, group, logText(typeText), "", isNew ? kActionNew : kActionChanged))
                throw Exception(LastLogError());
            THistoryDb::SaveLicence(key, isNew ? htAdded : htChanged, group);
        });
    } catch (...) {
        m_id = previousKey;
        throw;
    }
    m_id = key;
    m_number = trimmed(edLicNum);
    Prompt().Information(QStringLiteral("Данните бяха записани."));
    return key;
}

bool TfrmeLicence::lifeChange(int level, int action, const QString& question,
                              const std::function<void()>& write, const QString& done) {
    CheckRight(level, action);
    if (m_id <= 0 || !Prompt().Confirm(question))
        return false;
    try {
        RunInTransaction(db().Database(), write);
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    Prompt().Information(done);
    return true;
}

bool TfrmeLicence::Terminate() {
    CheckRight(8, kActionTerminated);
    if (m_id <= 0)
        return false;
    if (m_deleted) {
        Prompt().Warning(QStringLiteral("Не може да променяте изтрито разрешително"));
        return false;
    }
    if (!Prompt().Confirm(QStringLiteral("Сигурни ли сте, че искате да прекратите разрешителното?")))
        return false;
    QDate date = QDate::currentDate();
    QString reason;
    if (!TfrmDateEditDlg::Execute(window(), QStringLiteral("Прекратяване!!!"), date, reason))
        return false;
    const QDate day = date;
    const QString why = reason.trimmed();
    try {
        RunInTransaction(db().Database(), [&] {
            updatePermit(m_id, {{"L_DTBREAK", dateValue(day)}, {"L_DTBREAKREASON", textOrNull(ToUtf8(why))}});
            showTermination(day, why);
            if (!LogActionText(m_id, 0, 0, logText(ToUtf8(lCeased->text())), "", kActionTerminated))
                throw Exception(LastLogError());
            THistoryDb::SaveRecord("LICENSES", "L_ID", m_id, htChanged, 0);
        });
    } catch (const std::exception& e) {
        showTermination({}, {});
        Prompt().Warning(QStringLiteral("Грешка при запис в базата данни!\n") + ToQString(e.what()));
        return false;
    }
    m_terminated = true;
    Prompt().Information(QStringLiteral("Разрешителното беше прекратено успешно!"));
    return true;
}

bool TfrmeLicence::Reinstate() {
    CheckRight(8, kActionRestored);
    if (m_deleted) {
        Prompt().Warning(QStringLiteral("Не може да променяте изтрито разрешително"));
        return false;
    }
    const QString ceased = lCeased->text();
    const bool done = lifeChange(
        8, kActionRestored,
        QStringLiteral("Сигурни ли сте, че искате да възстановите прекратено разрешителното?"),
        [&] {
            updatePermit(m_id, {{"L_DTBREAK", Value::null(DataType::Date)},
                                {"L_DTBREAKREASON", Value::null(DataType::String)}});
            if (!LogActionText(m_id, 0, 0, logText(ToUtf8(ceased)), "", kActionRestored))
                throw Exception(LastLogError());
            THistoryDb::SaveRecord("LICENSES", "L_ID", m_id, htChanged, 0);
        },
        QStringLiteral("Rазрешителното беше възстановено успешно!"));
    if (done) {
        m_terminated = false;
        showTermination({}, {});
    }
    return done;
}

bool TfrmeLicence::Delete() {
    if (m_terminated) {
        Prompt().Information(QStringLiteral("Не може да променяте прекратено разрешително!!!"));
        return false;
    }
    CheckRight(6, kActionDeleted);
    if (m_id <= 0)
        return false;
    TSimpleQuery& q = db().NewQuery();
    bool paid = false;
    try {
        q.Params().ParamByName("ID").SetAsInteger(m_id);
        q.Execute("select first 1 p_id from payment where (p_id = :ID) and (p_type = 1)", true);
        paid = !q.Eof();
    } catch (...) {
        q.Release();
        throw;
    }
    q.Release();
    if (paid) {
        Prompt().Error(QStringLiteral("Документа не може да бъде изтрит, има направени плащания по него!!!"));
        return false;
    }
    const bool done = lifeChange(
        6, kActionDeleted, QStringLiteral("Сигурни ли сте, че искате да изтриете разрешителното?"),
        [&] {
            updatePermit(m_id, {{"L_ERASED", Value(std::string("T"))}});
            if (!LogActionText(m_id, 0, 0, logText(ToUtf8(cbLcsType->Text().trimmed())), "", kActionDeleted))
                throw Exception(LastLogError());
            THistoryDb::SaveRecord("LICENSES", "L_ID", m_id, htChanged, 0);
        },
        QStringLiteral("Разрешителното беше изтрито успешно!"));
    if (done) {
        m_deleted = true;
        showDeleted();
    }
    return done;
}

bool TfrmeLicence::Undelete() {
    if (m_terminated) {
        Prompt().Information(QStringLiteral("Не може да променяте прекратено разрешително!!!"));
        return false;
    }
    // Undeleting is logged as the restoring of the permit, not as another deletion.
    const bool done = lifeChange(
        6, kActionRestored, QStringLiteral("Сигурни ли сте, че искате да възстановите разрешителното?"),
        [&] {
            updatePermit(m_id, {{"L_ERASED", Value(std::string("F"))}});
            if (!LogActionText(m_id, 0, 0,
                               "№" + trimmed(edLicNum) + "/" + ToUtf8(dateText(dtpLicDateFrom->Date())), "",
                               kActionRestored))
                throw Exception(LastLogError());
            THistoryDb::SaveRecord("LICENSES", "L_ID", m_id, htChanged, 0);
        },
        QStringLiteral("Разрешителното беше възстановено успешно!"));
    if (done) {
        m_deleted = false;
        showDeleted();
    }
    return done;
}

} // namespace vendaria
