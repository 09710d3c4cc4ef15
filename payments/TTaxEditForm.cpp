/*
 * Lets the user change the text, price and period of one request, then replaces that request by a
 * new one. Start, stop and day count are kept consistent by three handlers, which also rewrite the
 * day texts inside the request's text. They share m_start and m_stop as the last accepted period
 * and m_updating as a guard against triggering each other. Save reads the fields and that period,
 * and inserts and removes within one payment unit.
 */
#include "payments/TTaxEditForm.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/AmountEdit.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vendaria {

// The period is initialised from m_request, not from the moved-from parameter; this relies on
// m_request being declared before m_start and m_stop.
TTaxEditForm::TTaxEditForm(TRequest request, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_start(m_request.Start), m_stop(m_request.Stop) {
    setObjectName(QStringLiteral("TaxEditForm"));
    setWindowTitle(QStringLiteral("Редакция на такса"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    uiTaxText = new QLineEdit(ToQString(m_request.Info));
    uiTaxText->setObjectName(QStringLiteral("uiTaxText"));
    uiTaxText->setMinimumWidth(420);
    uiPrice = new QLineEdit(QString::number(m_request.Amount, 'f', 2));
    uiPrice->setObjectName(QStringLiteral("uiPrice"));
    MakeAmountField(*uiPrice);
    uiTaxStart = new TSLDateTimePicker;
    uiTaxStart->setObjectName(QStringLiteral("uiTaxStart"));
    uiTaxStop = new TSLDateTimePicker;
    uiTaxStop->setObjectName(QStringLiteral("uiTaxStop"));
    uiDays = new QSpinBox;
    uiDays->setObjectName(QStringLiteral("uiDays"));
    uiDays->setRange(0, 100000);
    form->addRow(QStringLiteral("Такса"), uiTaxText);
    form->addRow(QStringLiteral("Цена"), uiPrice);
    form->addRow(QStringLiteral("От"), uiTaxStart);
    form->addRow(QStringLiteral("До"), uiTaxStop);
    form->addRow(QStringLiteral("Дни"), uiDays);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    uiOKButton = new QPushButton(QStringLiteral("OK"));
    uiOKButton->setObjectName(QStringLiteral("uiOKButton"));
    uiCancelButton = new QPushButton(QStringLiteral("Отказ"));
    buttons->addStretch(1);
    buttons->addWidget(uiOKButton);
    buttons->addWidget(uiCancelButton);
    layout->addLayout(buttons);

    m_updating = true;
    uiTaxStart->SetDate(ToQDate(m_start));
    uiTaxStop->SetDate(ToQDate(m_stop));
    // The count is the plain difference of the two days: the 1st to the 31st of a month shows 30,
    // not 31.
    uiDays->setValue(m_stop.days - m_start.days);
    m_updating = false;
    // Connected only after the first fill, so opening the window does not rewrite the text.
    connect(uiTaxStart, &QDateEdit::dateChanged, this, [this] { startChanged(); });
    connect(uiTaxStop, &QDateEdit::dateChanged, this, [this] { stopChanged(); });
    connect(uiDays, &QSpinBox::valueChanged, this, [this] { daysChanged(); });
    connect(uiOKButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(uiCancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The text may have been edited by hand; when the old day no longer occurs in it, it stays as it
// is.
void TTaxEditForm::replaceDay(Date before, Date after) {
    QString text = uiTaxText->text();
    text.replace(ToQString(TCommonPayment::DayText(before)), ToQString(TCommonPayment::DayText(after)),
                 Qt::CaseInsensitive);
    uiTaxText->setText(text);
}

// A new start keeps the stop and recomputes the days: with a stop on 31.03, moving the start from
// 01.03 to 05.03 changes 30 days to 26. Only a start after the stop moves the stop too.
void TTaxEditForm::startChanged() {
    if (m_updating)
        return;
    m_updating = true;
    const Date start = FromQDate(uiTaxStart->Date());
    // Needs the old m_start to find the text to replace, so it comes before the assignment.
    replaceDay(m_start, start);
    m_start = start;
    if (m_start > m_stop) {
        // The stop becomes the day after the start: with a stop on 10.03, a start of 15.03 gives
        // 16.03 and 1 day.
        const Date stop{m_start.days + 1};
        replaceDay(m_stop, stop);
        m_stop = stop;
        uiTaxStop->SetDate(ToQDate(m_stop));
    }
    uiDays->setValue(m_stop.days - m_start.days);
    m_updating = false;
}

void TTaxEditForm::stopChanged() {
    if (m_updating)
        return;
    m_updating = true;
    Date stop = FromQDate(uiTaxStop->Date());
    // The stop may not precede the start.
    if (stop < m_start) {
        // With a start on 05.03, choosing 01.03 puts the picker back to 05.03 and the days become
        // 0. The guard is already set, so SetDate does not re-enter this handler.
        stop = m_start;
        uiTaxStop->SetDate(ToQDate(stop));
    }
    replaceDay(m_stop, stop);
    m_stop = stop;
    uiDays->setValue(m_stop.days - m_start.days);
    m_updating = false;
}

// The start stays fixed and the stop follows: 01.03 with 10 days gives 11.03. A count of 0 changes
// neither the stop nor the text.
void TTaxEditForm::daysChanged() {
    if (m_updating || uiDays->value() <= 0)
        return;
    m_updating = true;
    const Date stop{m_start.days + uiDays->value()};
    replaceDay(m_stop, stop);
    m_stop = stop;
    uiTaxStop->SetDate(ToQDate(m_stop));
    m_updating = false;
}

bool TTaxEditForm::Save() {
    double amount = 0;
    // Checked before the unit begins, so a bad price costs no database or cash-desk work and the
    // window stays open.
    if (!TCommonPayment::ParseAmount(ToUtf8(uiPrice->text()), amount)) {
        Prompt().FieldWarning(uiPrice, QStringLiteral("Невалидна стойност за цена!"));
        return false;
    }
    try {
        // Called ahead of the unit but inside the try, so an exception from it is shown to the
        // user before anything is written.
        TCommonPayment::Desk();
        const TPaymentDocument& d = m_request.Document;
        TPaymentUnit::Run(
            [&] {
                TSimpleQuery& q = RequireSharedManager().Query("default");
                // One group number goes to both the insert and the removal, which ties their log
                // entries together.
                const std::int64_t group = q.NextSequenceValue("GEN_HISTORY_GROUP", 1);
                TTaxOrderInsert r;
                r.DocumentId = d.DocumentId;
                r.FirmId = d.FirmId;
                r.TaxCode = m_request.TaxCode;
                r.Amount = amount;
                r.OrderText = ToUtf8(uiTaxText->text().trimmed());
                r.DocumentText = ToUtf8(ToQString(d.DocumentText).trimmed());
                r.DueDate = m_start;
                r.PeriodStart = m_start;
                r.PeriodEnd = m_stop;
                int y = 0, mo = 0, dd = 0;
                m_start.toYmd(y, mo, dd);
                // The year is that of the period's start, even when the period ends in the next
                // year.
                r.Year = y;
                r.Extra1 = 1.0;
                r.Extra2 = amount;
                r.PaymentType = d.PaymentType;
                r.LogGroup = group;
                // Set before the removal has succeeded, so NewNumber has a meaning only after Save
                // returned true.
                m_newNumber = TCommonPayment::InsertTaxOrder(r);
                std::string reason = "Редакция на такса - " + m_request.Info;
                // Cut as a QString, so the limit counts UTF-16 units and a Cyrillic letter is not
                // split in the middle of its UTF-8 bytes.
                const QString cut = ToQString(reason).left(249);
                // An exception here leaves the lambda and rolls the unit back, the insert above
                // included.
                TCommonPayment::RemoveTaxOrder(d.DocumentId, m_request.TaxOrderId, m_request.Number,
                                               d.PaymentType, ToUtf8(cut), m_request.FirmName, m_request.Info,
                                               TCommonPayment::DayText(m_request.RequestDate), group);
            },
            "Грешка при запис!!!");
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    accept();
    return true;
}

} // namespace vendaria
