/*
 * Runs the editing form of a temporary permit: lays its fields out on the common document frame,
 * moves them to and from the TP_ columns and works out the fee as the clerk types. LoadOwn and
 * OwnValues are the two ends of that path, so a column added to one needs its pair in the other.
 * Changes to fee inputs end in UpdatePrices, which stays idle while m_loading is set; Reset and
 * Load set it and compute once when they finish. The stored refusal in m_rejected and the link to
 * a notice decide which fields may be edited, and m_signs is kept beside the fields and saved
 * under the permit's key.
 */
#include "documents/termperm/TfrmeTermPerm.h"

#include "controls/ComboBoxNew.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/termperm/CommonVen.h"
#include "documents/termperm/TAdsInfoForm.h"
#include "documents/termperm/TermPerm.h"
#include "registers/NomenCombo.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/UserSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

namespace {

// Background of fields the clerk can't freely edit. It is taken off by setting an empty style
// sheet, which would also drop any other style put on the same widget.
const QString kInfoColour = QStringLiteral("background: #ffffe1");

// Designated initialisers must follow the order in which TDocumentFrameTexts declares its members,
// so a new text goes in at its declared place, not simply at the end.
TDocumentFrameTexts termPermTexts() {
    return {
        .headCaption = QStringLiteral("Данни за временно разрешение"),
        .typeMissing = QStringLiteral("Изберете тип на вр. разрешение"),
        .numberMissing = {}, // a permit may go without a number
        .futureDate = {},    // and may start on any day
        .similarNumber =
            QStringLiteral("Вече има временно разрешение с подобен номер!!!\nИскате ли да продължите?"),
        .similarCaption = QStringLiteral("Подобни временно разрешение"),
        .terminateQuestion = QStringLiteral("Сигурни ли сте, че искате да прекратите временно разрешение?"),
        .terminated = QStringLiteral("Документа беше прекратен успешно!"),
        .restoreQuestion = QStringLiteral("Сигурни ли сте, че искате да възстановите временно разрешение?"),
        .restored = QStringLiteral("Документа беше възстановен успешно!"),
        .eraseQuestion = QStringLiteral("Сигурни ли сте, че искате да изтриете вр. разрешение?"),
        .erased = QStringLiteral("Вр. разрешение беше изтрито успешно!"),
        .uneraseQuestion = QStringLiteral("Сигурни ли сте, че искате да възстановите вр. разрешение?"),
        .unerased = QStringLiteral("Вр. разрешение беше възстановено успешно!"),
        .terminateHint = QStringLiteral("Прекратяване на разрешително"),
        .restoreHint = QStringLiteral("Възстановяване на прекратено разрешително"),
        .eraseHint = QStringLiteral("Изтриване на временно разрешение"),
        .uneraseHint = QStringLiteral("Възстановяване на изтрито временно разрешение")};
}

// A date a picker may leave empty: its earliest day shows blank and means no date.
const QDate kNoDate(1900, 1, 1);

// The special text is one space because Qt turns the feature off when it is empty, and the picker
// would then show 1900 as a real date. Qt shows it only at the minimum date, so kNoDate has to be
// that minimum.
TSLDateTimePicker* optionalPicker(const char* name) {
    auto* p = new TSLDateTimePicker;
    p->setObjectName(QString::fromLatin1(name));
    p->SetMinDate(kNoDate);
    p->setSpecialValueText(QStringLiteral(" "));
    return p;
}

// The text may be one that the nomenclature list lacks. The permit stores the text itself and not
// a list key, so such a value loads back as typed.
TComboBoxNew* listCombo(const char* name) {
    auto* c = new TComboBoxNew;
    c->setObjectName(QString::fromLatin1(name));
    c->SetAllowNewValues(true);
    return c;
}

// Digits and one decimal separator; a comma is taken as a full stop.
void decimalField(QLineEdit* edit) {
    // The pattern also accepts an empty field and a lone separator, so readers of these fields
    // must be ready for text that is no number; see numberOf.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), edit));
    // textEdited fires on typing and not on setText, so the replacement below does not call this
    // handler again. setText moves the cursor to the end, hence the saved position; the swap keeps
    // the length, so "12,5" with the cursor at 3 becomes "12.5" with the cursor still at 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text.contains(QLatin1Char(','))) {
            const int at = edit->cursorPosition();
            edit->setText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
            edit->setCursorPosition(at);
        }
    });
}

// An empty result means no number could be read. Each caller picks its own fallback: 0 in sums and
// checks, null in columns through positiveOrNull.
std::optional<double> numberOf(const QLineEdit* edit) {
    return TCommonVen::ReadNumber(ToUtf8(edit->text()));
}

// Zero is treated like an empty field: "0", "" and unreadable text give null, "12.5" gives 12.5.
Value positiveOrNull(const QLineEdit* edit) {
    const auto v = numberOf(edit);
    return v && *v > 0 ? Value(*v) : Value::null(DataType::Float);
}

// The setting is held within 0 to 10 decimals, so -1 formats as 0 and 12 as 10. QString::number
// writes a full stop whatever the system locale, which is the separator decimalField keeps.
QString withDecimals(double value) {
    return QString::number(value, 'f', std::clamp(UserSetting().Precision, 0, 10));
}

// Money as the price fields show it: thousands separated, two decimals.
QString money(double value) {
    // The C locale leaves out group separators by default; resetting the number options brings
    // them back, so 1234.5 shows as "1,234.50". The comma makes this text fit for display only,
    // not for the fields that are read back as numbers.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 2);
}

// A null column becomes the blank day of the optional pickers; dateValue turns that day back into
// null on the way out.
QDate dateOrNone(TSimpleQuery& q, const char* column) {
    TSimpleField f = q.FieldByName(column);
    return f.IsNull() ? kNoDate : ToQDate(f.AsDate());
}

Value dateValue(const TSLDateTimePicker* picker) {
    return picker->Date() > kNoDate && picker->Date() >= QDate(1920, 1, 1) ? Value(FromQDate(picker->Date()))
                                                                           : Value::null(DataType::Date);
}

} // namespace

// Creates and places the widgets first and connects their signals last, so filling a list during
// construction does not reach a handler that needs widgets not made yet. Starting values are not
// set here but in ResetOwn.
TfrmeTermPerm::TfrmeTermPerm(QWidget* parent)
    : TfrmeDocumentBase(TermPermDocuments(), termPermTexts(), parent) {
    setObjectName(QStringLiteral("frmeTermPerm"));
    dtpTPDate = new TSLDateTimePicker;
    dtpTPDate->setObjectName(QStringLiteral("dtpTPDate"));
    lValid = new QLabel(QStringLiteral("изтекъл"));
    lValid->setObjectName(QStringLiteral("lValid"));
    lValid->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    AddRow(HeadGrid(), 2, 0, QStringLiteral("Дата"), dtpTPDate);
    HeadGrid()->addWidget(lValid, 2, 2);
    chkTerm->setText(QStringLiteral("Период"));

    QGroupBox* gbTermPerm = AddGroup(QStringLiteral("Временно разрешение"), "gbTermPerm");
    auto* g = new QGridLayout(gbTermPerm);
    cbTPStock = listCombo("cbTPStock");
    cbTPEquipment = listCombo("cbTPEquipment");
    cbTPPlace = listCombo("cbTPPlace");
    cbTPStatObj = listCombo("cbTPStatObj");
    edTPArea = NewEdit("edTPArea", 50);
    edTPPrice = NewEdit("edTPPrice", 15);
    decimalField(edTPPrice);
    cbTPPriceType = new QComboBox;
    cbTPPriceType->setObjectName(QStringLiteral("cbTPPriceType"));
    // The order of the items is data: index 0 is a day and 1 a month. The index is written to
    // TP_PRICEMONTH, and Price tests it for 1, so the items can't be reordered or have one put in
    // front.
    cbTPPriceType->addItems({QStringLiteral("Ден"), QStringLiteral("Месец")});
    edTPPriceTotal = NewEdit("edTPPriceTotal");
    edTPPricePerUnit = NewEdit("edTPPricePerUnit");
    // Results, not input: UpdatePrices writes both and OwnValues stores neither.
    for (QLineEdit* e : {edTPPriceTotal, edTPPricePerUnit}) {
        e->setReadOnly(true);
        e->setStyleSheet(kInfoColour);
        e->setProperty("tag", -1);
    }
    lTPPricePerUnit = new QLabel;
    lTPPricePerUnit->setObjectName(QStringLiteral("lTPPricePerUnit"));
    edTPWorkTime = NewEdit("edTPWorkTime", 240);
    cbTPDiscount = new QCheckBox(QStringLiteral("Отстъпка %"));
    cbTPDiscount->setObjectName(QStringLiteral("cbTPDiscount"));
    cbTPDiscount->setToolTip(QStringLiteral("Отстъпка в проценти"));
    edTPDiscount = NewEdit("edTPDiscount", 6);
    decimalField(edTPDiscount);
    edTPDiscountText = NewEdit("edTPDiscountText", 240);
    edTPDeloNum = NewEdit("edTPDeloNum", 50);
    dtpDeloDate = optionalPicker("dtpDeloDate");
    chkTPRejected = new QCheckBox(QStringLiteral("Отказ"));
    chkTPRejected->setObjectName(QStringLiteral("chkTPRejected"));
    edTPRejected = NewEdit("edTPRejected", 240);
    edTPKwitancia = NewEdit("edTPKwitancia", 30);
    // Hidden but still live: the value is loaded, saved again, and counts in ValidateOwn as one of
    // the fields that make a permit non-empty.
    edTPKwitancia->hide();
    chkNotice = new QCheckBox(QStringLiteral("Място от уведомлението"));
    chkNotice->setObjectName(QStringLiteral("chkNotice"));
    chkNotice->setToolTip(QStringLiteral("Заменя тескта за място в временното разрешение"));
    AddRow(g, 0, 0, QStringLiteral("Стока"), cbTPStock, 3);
    AddRow(g, 1, 0, QStringLiteral("Съоръжения"), cbTPEquipment, 3);
    AddRow(g, 2, 0, QStringLiteral("Място"), cbTPPlace, 2);
    g->addWidget(chkNotice, 2, 3);
    AddRow(g, 3, 0, QStringLiteral("Стац. обект"), cbTPStatObj, 3);
    AddRows(g,
            {{QStringLiteral("Площ"), edTPArea},
             {QStringLiteral("Единична цена"), edTPPrice},
             {QStringLiteral("Цена за"), cbTPPriceType},
             {QStringLiteral("Общо"), edTPPriceTotal}},
            4);
    g->addWidget(lTPPricePerUnit, 6, 2);
    g->addWidget(edTPPricePerUnit, 6, 3);
    AddRow(g, 6, 0, QStringLiteral("Работно време"), edTPWorkTime);
    g->addWidget(cbTPDiscount, 7, 0);
    g->addWidget(edTPDiscount, 7, 1);
    AddRow(g, 7, 2, QStringLiteral("Отстъпка текст"), edTPDiscountText);
    AddRow(g, 8, 0, QStringLiteral("Деловодство №"), edTPDeloNum);
    AddRow(g, 8, 2, QStringLiteral("от"), dtpDeloDate);
    g->addWidget(chkTPRejected, 9, 0);
    g->addWidget(edTPRejected, 9, 1, 1, 3);
    g->addWidget(edTPKwitancia, 10, 0);

    QGroupBox* gbMisc = AddGroup(QStringLiteral("Допълнителна информация"), "gbMisc");
    auto* m = new QGridLayout(gbMisc);
    edTPQuery = NewEdit("edTPQuery", 50);
    dtpTPQuery = optionalPicker("dtpTPQuery");
    edTPAnCard = NewEdit("edTPAnCard", 100);
    edTPFoodLaw = NewEdit("edTPFoodLaw", 100);
    edComment = NewEdit("edComment", 1000);
    edTPProt = NewEdit("edTPProt", 100);
    AddRows(m, {{QStringLiteral("Заявление №"), edTPQuery},
                {QStringLiteral("Заявление дата"), dtpTPQuery},
                {QStringLiteral("Анкетна карта"), edTPAnCard},
                {QStringLiteral("Рег. по ЗЗХ"), edTPFoodLaw},
                {QStringLiteral("Коментар"), edComment},
                {QStringLiteral("Протокол №"), edTPProt}});

    QGroupBox* gbManager = AddGroup(QStringLiteral("Извършващ търговската дейност"), "gbManager");
    auto* managerLayout = new QVBoxLayout(gbManager);
    frmeDealerQuick2 = new TfrmeDealerQuick;
    frmeDealerQuick2->setObjectName(QStringLiteral("frmeDealerQuick2"));
    frmeDealerQuick2->SetCaption(QStringLiteral("Име"));
    managerLayout->addWidget(frmeDealerQuick2);

    gbAds = AddGroup(QStringLiteral("Фирмени информационни табели и тотеми"), "gbAds");
    auto* a = new QGridLayout(gbAds);
    edTPAdsNumber = NewEdit("edTPAdsNumber", 9);
    edTPAdsNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edTPAdsNumber));
    edTPAdsWidth = NewEdit("edTPAdsWidth", 15);
    edTPAdsHeight = NewEdit("edTPAdsHeight", 15);
    edTPAdsArea = NewEdit("edTPAdsArea", 15);
    for (QLineEdit* e : {edTPAdsWidth, edTPAdsHeight, edTPAdsArea})
        decimalField(e);
    edTPAdsFrom = NewEdit("edTPAdsFrom", 240);
    edTPAdsOutNumber = NewEdit("edTPAdsOutNumber", 240);
    dtpTPAdsOutDate = optionalPicker("dtpTPAdsOutDate");
    bAdsAreaCalc = new QPushButton(QStringLiteral("Изчисли"));
    bAdsAreaCalc->setObjectName(QStringLiteral("bAdsAreaCalc"));
    bAds = new QPushButton(QStringLiteral("Табели"));
    bAds->setObjectName(QStringLiteral("bAds"));
    bFill = new QPushButton(QStringLiteral("Попълване"));
    bFill->setObjectName(QStringLiteral("bFill"));
    AddRow(a, 0, 0, QStringLiteral("Брой"), edTPAdsNumber);
    AddRow(a, 0, 2, QStringLiteral("Размер"), edTPAdsWidth);
    AddRow(a, 0, 4, QStringLiteral("/"), edTPAdsHeight);
    AddRow(a, 1, 0, QStringLiteral("Обща площ"), edTPAdsArea);
    a->addWidget(bAdsAreaCalc, 1, 3);
    a->addWidget(bAds, 1, 4);
    a->addWidget(bFill, 1, 5);
    AddRow(a, 2, 0, QStringLiteral("Издадено от"), edTPAdsFrom, 5);
    AddRow(a, 3, 0, QStringLiteral("Доп. номер"), edTPAdsOutNumber, 3);
    a->addWidget(dtpTPAdsOutDate, 3, 4, 1, 2);

    // Shared by all inputs of the fee. The edits use textChanged, which also fires when code sets
    // the text, so filling the area from the signs or copying a permit refreshes the prices as
    // well.
    auto prices = [this] { UpdatePrices(); };
    for (QLineEdit* e : {edTPArea, edTPPrice, edTPDiscount, edTPDiscountText})
        connect(e, &QLineEdit::textChanged, this, prices);
    connect(cbTPPriceType, &QComboBox::currentIndexChanged, this, prices);
    connect(dtpDateFrom, &QDateEdit::dateChanged, this, prices);
    connect(dtpDateTo, &QDateEdit::dateChanged, this, prices);
    connect(seTermDays, &QSpinBox::valueChanged, this, prices);
    // Price reads the two term dates, so TermDaysChanged comes first and the total is worked out
    // from the dates it leaves.
    connect(dtpTPDate, &QDateEdit::dateChanged, this, [this] {
        TermDaysChanged();
        UpdatePrices();
    });
    // toggled also fires when code changes the tick, so CopyOwnFrom gets the right enabled state
    // without setting it. It does not fire when the tick stays as it was; ResetOwn and LoadOwn
    // therefore set the enabled state themselves.
    connect(cbTPDiscount, &QCheckBox::toggled, this, [this](bool on) {
        edTPDiscount->setEnabled(on);
        edTPDiscountText->setEnabled(on);
        UpdatePrices();
    });
    // clicked answers the clerk alone. Code that calls setChecked on this box has to call
    // showRejected afterwards.
    connect(chkTPRejected, &QCheckBox::clicked, this, &TfrmeTermPerm::rejectedClicked);
    connect(bAdsAreaCalc, &QPushButton::clicked, this, &TfrmeTermPerm::CalcAdsArea);
    connect(bFill, &QPushButton::clicked, this, &TfrmeTermPerm::FillFromSigns);
    connect(bAds, &QPushButton::clicked, this, &TfrmeTermPerm::ShowSigns);
    // Unlinking a notice leaves its fields to be typed, the date empty.
    connect(bbDisband, &QPushButton::clicked, this, [this] {
        // If a notice is still linked when this runs, the link was not given up and its fields
        // stay read-only.
        if (GetNoticeID() > 0)
            return;
        for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
            e->setReadOnly(false);
            e->setStyleSheet({});
        }
        dtpNoticeDate->setReadOnly(false);
        dtpNoticeDate->SetDate(kNoDate);
    });
    // A refused permit is not deleted or undeleted, except by an administrator.
    disconnect(bbErase, &QPushButton::clicked, this, nullptr);
    // The disconnect above drops the click handlers this frame already had on the button, those of
    // the base included; otherwise they would run beside this one and pass over the refusal check.
    // It must stay ahead of this connect, or it would remove the new handler too.
    connect(bbErase, &QPushButton::clicked, this, [this] {
        if (RejectedLocked()) {
            Prompt().Information(ToQString(TermPermDocuments().texts.changeRejected));
            return;
        }
        // One button does both jobs, chosen by the permit's present state.
        Deleted() ? Undelete() : Delete();
    });
    dtpNoticeDate->SetMinDate(kNoDate);
    dtpNoticeDate->setSpecialValueText(QStringLiteral(" "));
}

// Setting the fields one by one would recompute the fee over a half-filled form at each step. With
// m_loading set those signals do nothing, and the prices are worked out once from the finished
// defaults.
void TfrmeTermPerm::Reset() {
    m_loading = true;
    TfrmeDocumentBase::Reset();
    m_loading = false;
    UpdatePrices();
}

void TfrmeTermPerm::ResetOwn() {
    m_signs.Clear();
    // The same setting decides in OwnValues whether the sign columns are taken from these fields
    // or sent as null, so a hidden group never supplies values.
    const bool ads = UserSetting().TPUseAds;
    gbAds->setVisible(ads);
    gbAds->setEnabled(ads);
    FillNomenCombo(*cbTPStock, "TERMPERM_STOCK");
    FillNomenCombo(*cbTPEquipment, "TERMPERM_EQUIPMENT");
    FillNomenCombo(*cbTPPlace, "TERMPERM_PLACE");
    FillNomenCombo(*cbTPStatObj, "TERMPERM_STATOBJ");
    frmeDealerQuick2->Init(false, false, RegisterHooks().popUpDelayMs, true);
    frmeDealerQuick2->Reset();
    frmeDealerQuick2->SetEnabledAll(true);
    // Month, the same choice LoadOwn makes for a permit with no TP_PRICEMONTH.
    cbTPPriceType->setCurrentIndex(1);
    const QDate today = QDate::currentDate();
    dtpTPDate->SetDate(today);
    dtpDeloDate->SetDate(today);
    dtpTPQuery->SetDate(today);
    dtpTPAdsOutDate->SetDate(kNoDate);
    dtpNoticeDate->SetDate(kNoDate);
    dtpNoticeDate->setReadOnly(false);
    for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
        e->setReadOnly(false);
        e->setStyleSheet({});
    }
    // The term always runs: a month from today by default.
    chkTerm->setChecked(true);
    // Hidden so that the clerk can't untick it: a permit has to keep its start and end, which the
    // fee is counted from.
    chkTerm->hide();
    dtpDateFrom->SetDate(today);
    // The end day belongs to the term, hence one day less than a full month: from 15 March to 14
    // April. addMonths falls back to the last day of a shorter month, so 31 January in a common
    // year gives 28 February and the term ends on the 27th. TermEndChanged follows once both ends
    // are set.
    dtpDateTo->SetDate(today.addMonths(1).addDays(-1));
    TermEndChanged();
    m_noticeObj = 0;
    // Cleared before showRejected, which colours the reason field by it.
    m_rejected = false;
    chkTPRejected->setChecked(false);
    showRejected();
    cbTPDiscount->setChecked(false);
    // Set by hand because setChecked(false) on a box that is already clear sends no toggled
    // signal.
    edTPDiscount->setEnabled(false);
    edTPDiscountText->setEnabled(false);
    lValid->hide();
    // Suggested size of one sign. LoadOwn replaces it only where the column has a value, so these
    // figures remain for a permit stored without a size.
    edTPAdsWidth->setText(withDecimals(UserSetting().AdsWidth));
    edTPAdsHeight->setText(withDecimals(UserSetting().AdsHeight));
}

// Calls the base Reset and not this class's own, which would clear m_loading and compute prices
// before the row is read. Resetting first matters because LoadOwn skips some fields when their
// column is null, and they would otherwise keep the previous permit's values. On a failure the
// flag is cleared before the exception goes on, or the prices would stop following the fields.
void TfrmeTermPerm::Load(int key) {
    m_loading = true;
    try {
        TfrmeDocumentBase::Reset();
        TfrmeDocumentBase::Load(key);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    // The permit holds through its stop day.
    lValid->setVisible(QDate::currentDate() > dtpDateTo->Date());
    // With a link, the number, volume and date belong to the notice and are only shown; without
    // one they are the permit's own and can be typed.
    const bool linked = GetNoticeID() > 0;
    for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
        e->setReadOnly(linked);
        e->setStyleSheet(linked ? kInfoColour : QString());
    }
    dtpNoticeDate->setReadOnly(linked);
    m_signs.Load(key);
    UpdatePrices();
}

// Expects the query to stand on the permit's row and to carry OR_OBJECT besides the TP_ columns.
// It sets fields only; Load looks after m_loading and the final price update.
void TfrmeTermPerm::LoadOwn(TSimpleQuery& q) {
    auto text = [&](const char* name) { return ToQString(q.FieldByName(name).AsString()); };
    // Null and 0 both mean that no notice is linked. A notice's site is remembered only with a
    // link, otherwise m_noticeObj is 0.
    const bool linked = !q.FieldByName("TP_NOTICE").IsNull() && q.FieldByName("TP_NOTICE").AsInteger() > 0;
    m_noticeObj = linked && !q.FieldByName("OR_OBJECT").IsNull()
                      ? static_cast<int>(q.FieldByName("OR_OBJECT").AsInteger())
                      : 0;
    // Only an unlinked permit has notice details in its own columns; OwnValues sends these columns
    // as null when there is a link.
    if (!linked) {
        edNoticeRegNum->setText(text("TP_NOTICENUM"));
        edNoticeTom->setText(text("TP_NOTICETOM"));
        dtpNoticeDate->SetDate(dateOrNone(q, "TP_NOTICEDATE"));
    }
    const int manager =
        q.FieldByName("TP_MANAGER").IsNull() ? 0 : static_cast<int>(q.FieldByName("TP_MANAGER").AsInteger());
    // OwnValues stores 0 when no party is chosen, so 0 and null both leave the party frame as the
    // reset left it.
    if (manager > 0)
        frmeDealerQuick2->LoadDealer(manager);
    edTPKwitancia->setText(text("TP_KWITNOM"));
    // The issue date has no blank day, unlike the optional dates below, so a missing one shows as
    // today.
    const QDate issued = dateOrNone(q, "TP_DATE");
    dtpTPDate->SetDate(issued > kNoDate ? issued : QDate::currentDate());
    dtpDeloDate->SetDate(dateOrNone(q, "TP_DELODATE"));
    edTPDeloNum->setText(text("TP_DELONUM"));
    cbTPStock->SetText(text("TP_STOCK"));
    cbTPEquipment->SetText(text("TP_EQUIPMENT"));
    cbTPPlace->SetText(text("TP_PLACE"));
    cbTPStatObj->SetText(text("TP_STATIONARYOBJECT"));
    edTPArea->setText(text("TP_AREA"));
    edTPPrice->setText(text("TP_PRICE"));
    // Only a stored 0 selects the day; 1 and null both select the month.
    cbTPPriceType->setCurrentIndex(
        q.FieldByName("TP_PRICEMONTH").AsInteger() == 0 && !q.FieldByName("TP_PRICEMONTH").IsNull() ? 0 : 1);
    edTPWorkTime->setText(text("TP_WORKTIME"));
    edTPQuery->setText(text("TP_QUERY"));
    dtpTPQuery->SetDate(dateOrNone(q, "TP_DTQUERY"));
    edTPAnCard->setText(text("TP_ANCART"));
    edTPFoodLaw->setText(text("TP_REGZH"));
    edComment->setText(text("TP_COMMENT"));
    edTPProt->setText(text("TP_PROTOCOL"));
    edTPAdsNumber->setText(text("TP_ADSNUMBER"));
    edTPAdsFrom->setText(text("TP_ADSFROM"));
    edTPAdsOutNumber->setText(text("TP_ADSOUTNUMBER"));
    const std::pair<QLineEdit*, const char*> sizes[] = {
        {edTPAdsWidth, "TP_ADSWIDTH"}, {edTPAdsHeight, "TP_ADSHEIGHT"}, {edTPAdsArea, "TP_ADSAREA"}};
    // Null columns are skipped, which leaves the values already in the fields standing.
    for (const auto& [edit, column] : sizes)
        if (!q.FieldByName(column).IsNull())
            edit->setText(
                withDecimals(TCommonVen::RoundTo(q.FieldByName(column).AsFloat(), UserSetting().Precision)));
    dtpTPAdsOutDate->SetDate(dateOrNone(q, "TP_ADSOUTDATE"));
    // Null means no discount at all, while 0 is a discount of 0 %. OwnValues writes 0 for a ticked
    // box with an empty percentage, so the box comes back ticked.
    const bool discount = !q.FieldByName("TP_DISCOUNT").IsNull();
    cbTPDiscount->setChecked(discount);
    edTPDiscount->setEnabled(discount);
    edTPDiscountText->setEnabled(discount);
    edTPDiscount->setText(discount ? text("TP_DISCOUNT") : QString());
    edTPDiscountText->setText(discount ? text("TP_DISCOUNTTEXT") : QString());
    // m_rejected holds what is stored and the checkbox what the clerk now wants. The lock goes by
    // the former, so a new tick does not lock the permit before it is saved.
    m_rejected = q.FieldByName("TP_REJECTED").AsString() == "T";
    chkTPRejected->setChecked(m_rejected);
    edTPRejected->setText(text("TP_REJECTEDREASON"));
    showRejected();
}

// Builds the column values from the fields as they stand and checks nothing; wrong input is
// stopped by ValidateParties and ValidateOwn. Each branch below names the same columns either way,
// with null where a value does not apply, so a value stored earlier is replaced and not left
// behind.
TColumnValues TfrmeTermPerm::OwnValues() const {
    auto trimmed = [](const TComboBoxNew* c) { return Value(ToUtf8(c->Text().trimmed())); };
    TColumnValues v = {{"TP_DATE", dateValue(dtpTPDate)},
                       {"TP_TERM", Value(seTermDays->value())},
                       {"TP_MANAGER", Value(std::max(frmeDealerQuick2->GetKey(0), 0))},
                       {"TP_KWITNOM", Value(Trimmed(edTPKwitancia))},
                       {"TP_STOCK", trimmed(cbTPStock)},
                       {"TP_EQUIPMENT", trimmed(cbTPEquipment)},
                       {"TP_PLACE", trimmed(cbTPPlace)},
                       {"TP_STATIONARYOBJECT", trimmed(cbTPStatObj)},
                       {"TP_AREA", Value(Trimmed(edTPArea))},
                       {"TP_DELODATE", dateValue(dtpDeloDate)},
                       {"TP_DELONUM", Value(Trimmed(edTPDeloNum))},
                       {"TP_COMMENT", Value(Trimmed(edComment))},
                       {"TP_PROTOCOL", Value(Trimmed(edTPProt))},
                       {"TP_WORKTIME", Value(ToUtf8(edTPWorkTime->text()))},
                       {"TP_PRICE", positiveOrNull(edTPPrice)},
                       {"TP_PRICEMONTH", Value(cbTPPriceType->currentIndex())},
                       {"TP_QUERY", Value(Trimmed(edTPQuery))},
                       {"TP_DTQUERY", dateValue(dtpTPQuery)},
                       {"TP_ANCART", Value(Trimmed(edTPAnCard))},
                       {"TP_REGZH", Value(Trimmed(edTPFoodLaw))}};
    if (UserSetting().TPUseAds) {
        bool whole = false;
        // Only a whole number from 1 up is kept: "3" gives 3, while "0" and an empty field give
        // null.
        const int count = edTPAdsNumber->text().trimmed().toInt(&whole);
        v.emplace_back("TP_ADSNUMBER", whole && count >= 1 ? Value(count) : Value::null(DataType::Integer));
        v.emplace_back("TP_ADSWIDTH", positiveOrNull(edTPAdsWidth));
        v.emplace_back("TP_ADSHEIGHT", positiveOrNull(edTPAdsHeight));
        v.emplace_back("TP_ADSAREA", positiveOrNull(edTPAdsArea));
        v.emplace_back("TP_ADSFROM", Value(Trimmed(edTPAdsFrom)));
        v.emplace_back("TP_ADSOUTNUMBER", Value(Trimmed(edTPAdsOutNumber)));
        v.emplace_back("TP_ADSOUTDATE", dateValue(dtpTPAdsOutDate));
    } else {
        // Each null carries the type of its column, so the types here must match those used in the
        // branch above.
        const std::pair<const char*, DataType> columns[] = {
            {"TP_ADSNUMBER", DataType::Integer}, {"TP_ADSWIDTH", DataType::Float},
            {"TP_ADSHEIGHT", DataType::Float},   {"TP_ADSAREA", DataType::Float},
            {"TP_ADSFROM", DataType::String},    {"TP_ADSOUTNUMBER", DataType::String},
            {"TP_ADSOUTDATE", DataType::Date}};
        for (const auto& [column, type] : columns)
            v.emplace_back(column, Value::null(type));
    }
    // A ticked box with no readable percentage is stored as 0, not null, because null would untick
    // the box at the next load.
    if (cbTPDiscount->isChecked()) {
        v.emplace_back("TP_DISCOUNT", Value(numberOf(edTPDiscount).value_or(0)));
        v.emplace_back("TP_DISCOUNTTEXT", Value(ToUtf8(edTPDiscountText->text())));
    } else {
        v.emplace_back("TP_DISCOUNT", Value::null(DataType::Float));
        v.emplace_back("TP_DISCOUNTTEXT", Value::null(DataType::String));
    }
    if (GetNoticeID() > 0) {
        v.emplace_back("TP_NOTICENUM", Value::null(DataType::String));
        v.emplace_back("TP_NOTICETOM", Value::null(DataType::String));
        v.emplace_back("TP_NOTICEDATE", Value::null(DataType::Date));
    } else {
        v.emplace_back("TP_NOTICENUM", Value(Trimmed(edNoticeRegNum)));
        v.emplace_back("TP_NOTICETOM", Value(Trimmed(edNoticeTom)));
        v.emplace_back("TP_NOTICEDATE", dateValue(dtpNoticeDate));
    }
    // The reason is kept only with the refusal: once the box is unticked, the text still in the
    // hidden field is not stored.
    const bool rejected = chkTPRejected->isChecked();
    v.emplace_back("TP_REJECTED", Value(std::string(rejected ? "T" : "F")));
    v.emplace_back("TP_REJECTEDREASON",
                   rejected ? Value(Trimmed(edTPRejected)) : Value::null(DataType::String));
    return v;
}

// Either party is enough, the holder or the one carrying out the trade. When both are missing the
// warning goes to both fields, since filling either one settles it.
bool TfrmeTermPerm::ValidateParties() {
    if (GetDealerID() > 0 || frmeDealerQuick2->GetKey(0) > 0)
        return true;
    const QString text = QStringLiteral("Изберете търговец или извършващ търговска дейност....");
    Prompt().FieldWarning(frmeDealerQuick1->DealerCombo(), text);
    Prompt().FieldWarning(frmeDealerQuick2->DealerCombo(), text);
    return false;
}

// Stops at the first failed check, so the clerk gets one message at a time.
bool TfrmeTermPerm::ValidateOwn() {
    const QDate first(1920, 1, 1);
    if (dtpTPDate->Date() < first) {
        Prompt().FieldWarning(dtpTPDate, QStringLiteral("Невалидна дата за данни на временно разрешение."));
        return false;
    }
    if (dtpDateTo->Date() < first) {
        Prompt().FieldWarning(dtpDateTo,
                              QStringLiteral("Невалидна крайна дата за данни на временно разрешение."));
        return false;
    }
    // An empty or unreadable percentage counts as 0 and passes; 0 and 100 themselves are allowed,
    // 100.5 is not.
    if (cbTPDiscount->isChecked()) {
        const double discount = numberOf(edTPDiscount).value_or(0);
        if (discount < 0 || discount > 100) {
            Prompt().FieldWarning(edTPDiscount, QStringLiteral("Отстъпката трябва да бъде между 0 и 100 %!"));
            return false;
        }
    }
    // Only these six fields make a permit non-empty. One with just an area and a price, for
    // example, is turned back. Spaces alone don't count as text.
    const bool any = !cbTPEquipment->Text().trimmed().isEmpty() ||
                     !edTPKwitancia->text().trimmed().isEmpty() || !edNumber->text().trimmed().isEmpty() ||
                     !cbTPPlace->Text().trimmed().isEmpty() || !cbTPStock->Text().trimmed().isEmpty() ||
                     !cbTPStatObj->Text().trimmed().isEmpty();
    if (!any) {
        Prompt().Warning(QStringLiteral("Попълнете поне едно поле от разрешението"));
        return false;
    }
    return true;
}

// The log entry depends on the tick and not on m_rejected, so saving an already refused permit
// again is logged again. The signs are stored under the permit's key, so that key must be known by
// now.
void TfrmeTermPerm::SaveOwnRows(int key, int group) {
    if (chkTPRejected->isChecked())
        LogActionText(key, 0, group, Trimmed(edNumber) + "/" + ToUtf8(DateText(dtpDateFrom->Date())), "",
                      1404);
    m_signs.Save(key);
}

// A key of 0 or less means nothing was saved; it is passed on with m_rejected and the signs
// untouched. After a successful save the tick becomes the stored state, and from then on
// RejectedLocked holds a refused permit.
int TfrmeTermPerm::Save() {
    const int key = TfrmeDocumentBase::Save();
    if (key <= 0)
        return key;
    m_rejected = chkTPRejected->isChecked();
    showRejected();
    // The permit is already stored here, so a failure to read the signs again is only reported and
    // the key is still returned. Letting the exception out would make a finished save look like a
    // failed one.
    try {
        m_signs.Load(key);
    } catch (const std::exception& e) {
        Prompt().Warning(QStringLiteral("Данните бяха записани, но табелите не могат да бъдат показани:\n") +
                         ToQString(e.what()));
    }
    return key;
}

// A lower access level means more rights. With a reopen level of 1, a clerk at level 1 may change
// a refused permit and one at level 2 may not.
bool TfrmeTermPerm::RejectedLocked() const {
    return m_rejected && AccessLevel() > TermPermDocuments().levels.reopen;
}

bool TfrmeTermPerm::IsLocked() const {
    return TfrmeDocumentBase::IsLocked() || RejectedLocked();
}

// The refusal is tested first, so a permit that is both refused and deleted gives the refusal as
// its reason.
QString TfrmeTermPerm::LockedText() const {
    if (RejectedLocked())
        return ToQString(TermPermDocuments().texts.changeRejected);
    return ToQString(TermPermDocuments().texts.changeDeleted);
}

// The box has already changed when clicked arrives, so the lock works by putting the tick back.
// setChecked does not send clicked, so this does not call itself.
void TfrmeTermPerm::rejectedClicked() {
    // The refusal of a stored refused permit stays, unless an administrator reopens it.
    if (RejectedLocked())
        chkTPRejected->setChecked(true);
    showRejected();
}

// Visibility follows the tick and colour follows the stored state, so a refusal just ticked shows
// the reason field without the info colour until it is saved. Hiding the field leaves its text in
// place.
void TfrmeTermPerm::showRejected() {
    edTPRejected->setVisible(chkTPRejected->isChecked());
    edTPRejected->setStyleSheet(m_rejected ? kInfoColour : QString());
}

// Shared sum behind the total and the single-period price, so the discount is treated alike in
// both. It counts only while its box is ticked, and an unreadable percentage is 0. Price and area
// are passed on as typed text.
double TfrmeTermPerm::fee(int periods) const {
    const double discount = cbTPDiscount->isChecked() ? numberOf(edTPDiscount).value_or(0) : 0;
    if (discount < 0)
        return 0;
    return TCommonVen::ComputeFee(ToUtf8(edTPPrice->text()), ToUtf8(edTPArea->text()), discount, periods,
                                  UserSetting().Precision);
}

// Counts the days or months between the term's two dates and charges the fee for that many. A date
// before 1920 gives 0 without counting. Whether the first day counts comes from the settings.
double TfrmeTermPerm::Price() const {
    const QDate first(1920, 1, 1);
    if (dtpDateFrom->Date() < first || dtpDateTo->Date() < first)
        return 0;
    return fee(TCommonVen::CountPeriods(cbTPPriceType->currentIndex() == 1, UserSetting().TPIncludeFirstDay,
                                        FromQDate(dtpDateFrom->Date()), FromQDate(dtpDateTo->Date())));
}

// One day or one month, as chosen in the list. The term dates play no part, so this can show an
// amount while Price gives 0 for an invalid date.
double TfrmeTermPerm::PricePerUnit() const {
    return fee(1);
}

// The only place that writes the price fields. Code that fills many fields can set m_loading to
// hold it back, but must then call it once itself. The label follows the chosen period, so "Месец"
// ends it with "месец".
void TfrmeTermPerm::UpdatePrices() {
    if (m_loading)
        return;
    edTPPriceTotal->setText(money(Price()));
    edTPPricePerUnit->setText(money(PricePerUnit()));
    lTPPricePerUnit->setText(QStringLiteral("Цена на квадрат за ") + cbTPPriceType->currentText().toLower());
}

// Total area is the count times the area of one sign. Three signs of 1.5 by 0.8 give 3 x 1.2 =
// 3.6. Without a usable width and height, the figure in the area field is taken as the area of one
// sign: 2 with a count of 3 gives 6.
void TfrmeTermPerm::CalcAdsArea() {
    double one = numberOf(edTPAdsWidth).value_or(0) * numberOf(edTPAdsHeight).value_or(0);
    if (!(one > 0))
        one = numberOf(edTPAdsArea).value_or(0);
    bool whole = false;
    int count = edTPAdsNumber->text().trimmed().toInt(&whole);
    // A missing or unreadable count is 0, which makes the area 0 as well.
    if (!whole)
        count = 0;
    const QString area = withDecimals(TCommonVen::RoundTo(count * one, UserSetting().Precision));
    edTPAdsArea->setText(area);
    // The permit's own area is filled only when blank, so a typed one stays. Non-breaking spaces
    // count as blank; they are removed from a copy of the text, not from the field.
    if (edTPArea->text().remove(QChar(0xA0)).trimmed().isEmpty())
        edTPArea->setText(area);
    UpdatePrices();
}

// Takes count and area from the list of signs in place of the typed size. Unlike CalcAdsArea it
// also overwrites an area already typed for the permit.
void TfrmeTermPerm::FillFromSigns() {
    if (m_signs.Empty()) {
        Prompt().Information(QStringLiteral("Няма въведени табели!"));
        return;
    }
    edTPAdsNumber->setText(QString::number(m_signs.TotalCount()));
    // Up to 15 significant digits without trailing zeros: 3.60 shows as "3.6", and a sum such as
    // 0.1 + 0.2 as "0.3" and not with its binary remainder.
    const QString area = QString::number(m_signs.TotalArea(), 'g', 15);
    edTPAdsArea->setText(area);
    edTPArea->setText(area);
    UpdatePrices();
}

void TfrmeTermPerm::ShowSigns() {
    // Instance is asked for only when a menu exists. The answer is kept so that the menu comes
    // back afterwards only if it was showing before.
    const bool quickMenu = TfrmQuickMenu::Exists() && TfrmQuickMenu::Instance().isVisible();
    if (quickMenu)
        TfrmQuickMenu::Instance().hide();
    TAdsInfoForm::ShowAdsSigns(this, m_signs, GetID());
    if (quickMenu)
        TfrmQuickMenu::Instance().show();
}

// Writes the site's street and number as the permit's place. Nothing changes when there is no site
// or its row isn't found.
void TfrmeTermPerm::placeFromSite(int site) {
    if (site <= 0)
        return;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("O_ID").SetAsInteger(site);
    // The left join keeps a site that has no street in the list, so an empty result means the site
    // itself is missing.
    q.Execute("select UL_TEXT, O_ULNOM from objects left join ul_kl on ul_id = o_ulid where o_id = :O_ID",
              true);
    if (q.Eof())
        return;
    // A place already typed is kept unless chkNotice asks for the site's address to replace it; an
    // empty place is always filled.
    if (!cbTPPlace->Text().trimmed().isEmpty() && !chkNotice->isChecked())
        return;
    const QString street = ToQString(q.Fields(0).AsString());
    const QString number = ToQString(q.Fields(1).AsString()).trimmed();
    // Street "X" with number "5" gives "X №5"; without a number the street stands alone, with no
    // stray sign.
    cbTPPlace->SetText(number.isEmpty() ? street : street + QStringLiteral(" №") + number);
}

void TfrmeTermPerm::FillFromNotice(int notice, int site, int holder) {
    TfrmeDocumentBase::FillFromNotice(notice, site, holder);
    // The base call returns no answer, so a refusal is seen from its effect. With a notice, the
    // frame must now be linked to that very one; without a notice but with a holder, the holder
    // must now be the frame's dealer. With neither there was nothing to decline, and the site is
    // still used.
    const bool declined = notice > 0 ? GetNoticeID() != notice : holder > 0 && GetDealerID() != holder;
    if (declined)
        return; // the clerk kept the frame's own holder
    // Locks the notice fields as Load does for a linked permit, so both ways of getting a link
    // leave the same state.
    if (GetNoticeID() > 0) {
        m_noticeObj = site;
        for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
            e->setReadOnly(true);
            e->setStyleSheet(kInfoColour);
        }
        dtpNoticeDate->setReadOnly(true);
    }
    placeFromSite(site);
    UpdatePrices();
}

// Does nothing when the other frame is not a temporary permit. The refusal, the clerk's file
// number and date, and the list of signs are not copied, so they stay as they are in this frame.
void TfrmeTermPerm::CopyOwnFrom(const TfrmeDocumentBase& other) {
    const auto* source = dynamic_cast<const TfrmeTermPerm*>(&other);
    if (!source)
        return;
    edNumber->clear(); // a new permit takes a number of its own
    frmeDealerQuick2->Reset();
    // Every entry is carried over with its key, so the copied party still points to its own
    // record.
    for (int i = 0; i < source->frmeDealerQuick2->Count(); ++i)
        frmeDealerQuick2->SetDealer(source->frmeDealerQuick2->Items().at(i),
                                    source->frmeDealerQuick2->GetKey(i));
    const std::pair<TComboBoxNew*, const TComboBoxNew*> combos[] = {{cbTPEquipment, source->cbTPEquipment},
                                                                    {cbTPPlace, source->cbTPPlace},
                                                                    {cbTPStatObj, source->cbTPStatObj},
                                                                    {cbTPStock, source->cbTPStock}};
    for (const auto& [to, from] : combos)
        to->SetText(from->Text());
    const std::pair<QLineEdit*, const QLineEdit*> edits[] = {{edTPArea, source->edTPArea},
                                                             {edTPQuery, source->edTPQuery},
                                                             {edTPAnCard, source->edTPAnCard},
                                                             {edTPFoodLaw, source->edTPFoodLaw},
                                                             {edComment, source->edComment},
                                                             {edTPProt, source->edTPProt},
                                                             {edTPPrice, source->edTPPrice},
                                                             {edTPWorkTime, source->edTPWorkTime},
                                                             {edTPDiscount, source->edTPDiscount},
                                                             {edTPDiscountText, source->edTPDiscountText},
                                                             {edTPAdsNumber, source->edTPAdsNumber},
                                                             {edTPAdsWidth, source->edTPAdsWidth},
                                                             {edTPAdsHeight, source->edTPAdsHeight},
                                                             {edTPAdsArea, source->edTPAdsArea},
                                                             {edTPAdsFrom, source->edTPAdsFrom},
                                                             {edTPAdsOutNumber, source->edTPAdsOutNumber},
                                                             {edNoticeRegNum, source->edNoticeRegNum},
                                                             {edNoticeTom, source->edNoticeTom}};
    // m_loading is not set here, so the prices are recomputed along the way from a mix of old and
    // new values; the call at the end gives the figures that count.
    for (const auto& [to, from] : edits)
        to->setText(from->text());
    dtpTPQuery->SetDate(source->dtpTPQuery->Date());
    cbTPPriceType->setCurrentIndex(source->cbTPPriceType->currentIndex());
    cbTPDiscount->setChecked(source->cbTPDiscount->isChecked());
    // A linked source shows its notice's date, which is not taken over; only a date of the
    // permit's own is.
    if (source->GetNoticeID() <= 0)
        dtpNoticeDate->SetDate(source->dtpNoticeDate->Date());
    UpdatePrices();
}

// Adds the number sign only where it is missing: "15" becomes "№15", "№15" stays, and an empty
// number stays empty instead of leaving a lone sign.
QString TfrmeTermPerm::PaymentDocumentText() const {
    const QString number = edTPNum->text().trimmed();
    if (number.isEmpty() || number.contains(QStringLiteral("№")))
        return number;
    return QStringLiteral("№") + number;
}

// A tail to be put after other text, which is why it opens with a comma even when nothing follows.
// Number 15 and place "Пазар" give ", №15 ,Пазар "; with no number, and the place empty or
// switched off in the settings, only ", " is left.
QString TfrmeTermPerm::PaymentDescription() const {
    QString text = QStringLiteral(", ");
    if (!edTPNum->text().trimmed().isEmpty())
        text += PaymentDocumentText() + QStringLiteral(" ");
    const QString place = cbTPPlace->Text().trimmed();
    if (!place.isEmpty() && UserSetting().TPIncludePlaceInTax)
        text += QStringLiteral(",") + place + QStringLiteral(" ");
    return text;
}

} // namespace vendaria
