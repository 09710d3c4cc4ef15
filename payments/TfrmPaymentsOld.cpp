/*
 * Shows one payment in a dialog and writes it back through TCommonPayment. The constructor builds
 * the fields and then takes one of two paths: defaults for a new payment, or a query that fills
 * the fields from the stored row. Save() parses and packs what the fields hold and passes it on
 * with the ids kept from the constructor. The dialog is accepted only once that call has returned
 * without an exception, which is what lets EditOldPayment() read the dialog's result as "saved".
 */
#include "payments/TfrmPaymentsOld.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/AmountEdit.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentDialogs.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

// The two titles serve the caption only, while the document, firm, type and number are kept for
// Save(). The amount and comment are used just for a new payment; when a stored one is edited, its
// own row fills those fields.
TfrmPaymentsOld::TfrmPaymentsOld(int documentId, int firmId, int paymentType, const std::string& title1,
                                 const std::string& title2, int number, double amount,
                                 const std::string& comment, QWidget* parent)
    : QDialog(parent), m_documentId(documentId), m_firmId(firmId), m_paymentType(paymentType),
      m_number(number) {
    setObjectName(QStringLiteral("frmPaymentsOld"));
    // Both parts must be present for the long caption: "12" and "2024" give "Плащания 12/2024",
    // while one empty part gives plain "Плащания", so no stray slash appears.
    setWindowTitle(!title1.empty() && !title2.empty() ? QStringLiteral("Плащания ") + ToQString(title1) +
                                                            QStringLiteral("/") + ToQString(title2)
                                                      : QStringLiteral("Плащания"));
    auto* layout = new QVBoxLayout(this);
    gbPayment = new QGroupBox;
    auto* form = new QFormLayout(gbPayment);
    // Hands back the same pointer with its own type, so a widget can be created, named and
    // assigned to its typed member in one expression.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromUtf8(name));
        return widget;
    };
    dtpStart = named(new TSLDateTimePicker, "dtpStart");
    dtpStop = named(new TSLDateTimePicker, "dtpStop");
    auto* period = new QHBoxLayout;
    period->addWidget(dtpStart);
    period->addWidget(new QLabel(QStringLiteral("до")));
    period->addWidget(dtpStop);
    form->addRow(QStringLiteral("Плащане от "), period);
    edPrice = named(new QLineEdit, "edPrice");
    edInterest = named(new QLineEdit, "edInterest");
    MakeAmountField(*edPrice);
    MakeAmountField(*edInterest);
    form->addRow(QStringLiteral("Такса"), edPrice);
    form->addRow(QStringLiteral("Лихва"), edInterest);
    edComment = named(new QLineEdit, "edComment");
    form->addRow(QStringLiteral("Забележка"), edComment);
    edInv = named(new QLineEdit, "edInv");
    dtpInv = named(new TSLDateTimePicker, "dtpInv");
    auto* invoice = new QHBoxLayout;
    invoice->addWidget(edInv);
    invoice->addWidget(new QLabel(QStringLiteral("от")));
    invoice->addWidget(dtpInv);
    form->addRow(QStringLiteral("Фактура №"), invoice);
    layout->addWidget(gbPayment);
    bbAddNew = named(new QPushButton, "bbAddNew");
    layout->addWidget(bbAddNew);
    connect(bbAddNew, &QPushButton::clicked, this, [this] { Save(); });

    // A new payment has no row to read, so this branch returns before the query. Opened on
    // 17.05.2024 it offers the period 01.01.2024 to 31.12.2024 and the invoice date 17.05.2024.
    if (number < 1) {
        const QDate today = QDate::currentDate();
        dtpInv->SetDate(today);
        dtpStart->SetDate(QDate(today.year(), 1, 1));
        dtpStop->SetDate(QDate(today.year(), 12, 31));
        edInterest->setText(QStringLiteral("0"));
        // Two fixed decimals, so 12.5 is shown as "12.50".
        edPrice->setText(QString::number(amount, 'f', 2));
        edComment->setText(ToQString(comment));
        bbAddNew->setText(QStringLiteral("Добави"));
        bbAddNew->setToolTip(QStringLiteral("Добавя плащане в базата данни"));
        gbPayment->setTitle(QStringLiteral("Ново плащане"));
        return;
    }
    bbAddNew->setText(QStringLiteral("Запис"));
    bbAddNew->setToolTip(QStringLiteral("Записва редакция в базата данни"));
    gbPayment->setTitle(QStringLiteral("Редакция на плащане"));
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    // The row is looked up by document, type and number together. The left joins keep the payment
    // in the result even when its firm or user row does not exist.
    q.Params().ParamByName("P_ID").SetAsInteger(documentId);
    q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
    q.Params().ParamByName("P_NUM").SetAsInteger(number);
    q.Execute(
        "select payment.*,firms.*,users.user_rnm from payment \r\nleft join firms on f_id=p_firmid \r\nleft "
        "join users on payment.p_uid = users.user_id \r\nwhere (p_id=:p_id) and (p_type=:p_type) and "
        "(P_NUM=:P_NUM) \r\n",
        true);
    // With no matching row there are no columns to read, and the fields stay as they were built.
    if (q.Eof())
        return;
    // A NULL date becomes an invalid QDate instead of being converted. The lambda reads the row
    // the query stands on, so it is of use only while the query is open here.
    auto day = [&q](const char* field) {
        const Value v = q.FieldByName(field).AsValue();
        return v.isNull() ? QDate() : ToQDate(v.asDateTime().date());
    };
    dtpStart->SetDate(day("P_DTSTART"));
    dtpStop->SetDate(day("P_DTSTOP"));
    dtpInv->SetDate(day("P_INVOICEDATE"));
    edPrice->setText(QString::number(q.FieldByName("P_VAL").AsFloat(), 'f', 2));
    edInterest->setText(QString::number(q.FieldByName("P_LIXVA").AsFloat(), 'f', 2));
    edComment->setText(ToQString(q.FieldByName("P_INFO").AsString()));
    edInv->setText(ToQString(q.FieldByName("P_INVOICENUMBERS").AsString()));
}

// Runs in the order parse, pack, save, accept. A failure on the way shows a message and returns
// false with the dialog still open, so the typed values are not lost.
bool TfrmPaymentsOld::Save() {
    TCommonPayment::TLocalPayment p;
    if (!TCommonPayment::ParseAmount(ToUtf8(edPrice->text()), p.Amount) ||
        !TCommonPayment::ParseAmount(ToUtf8(edInterest->text()), p.Interest)) {
        Prompt().Error(QStringLiteral("Невалидна стойност за цена или лихва!"));
        edPrice->setFocus();
        return false;
    }
    p.PeriodStart = FromQDate(dtpStart->Date());
    p.PeriodEnd = FromQDate(dtpStop->Date());
    p.Comment = ToUtf8(edComment->text());
    p.InvoiceNumbers = ToUtf8(edInv->text());
    p.InvoiceDate = FromQDate(dtpInv->Date());
    try {
        // m_number goes on just as the constructor got it, so a value below 1 still stands for a
        // new payment here.
        TCommonPayment::SaveLocalPayment(m_documentId, m_firmId, m_paymentType, m_number, p);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    // Closing comes after the save, because the Accepted result is what the caller takes as proof
    // of it.
    accept();
    return true;
}

// Escape closes the dialog as rejected, so EditOldPayment() returns false; other keys go on to
// QDialog.
void TfrmPaymentsOld::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window lives only for this call. Nothing has to be read from it afterwards, since Save() has
// already passed the values on by the time it is accepted.
bool EditOldPayment(int documentId, int firmId, int paymentType, const std::string& title1,
                    const std::string& title2, int number, double amount, const std::string& comment,
                    QWidget* parent) {
    TfrmPaymentsOld window(documentId, firmId, paymentType, title1, title2, number, amount, comment, parent);
    return RunPaymentDialog(window) == QDialog::Accepted;
}

} // namespace vendaria
