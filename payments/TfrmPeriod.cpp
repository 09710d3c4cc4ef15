/*
 * Asks for a period and returns it as two dates and a text. SelectPaymentPeriod() drives the
 * dialog: it fills it when asked to, runs it, and reads it back only after OK. The open tab
 * decides just the text; the dates come from the pickers in both cases.
 */
#include "payments/TfrmPeriod.h"

#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendaria {

// Month 1 maps to index 0. Outside 1 to 12 the result is an empty string, not a null pointer, so
// it can be passed straight to QString. The text is static and must not be freed.
const char* MonthName(int month) {
    static const char* const kNames[] = {"Януари",    "Февруари", "Март",    "Април",
                                         "Май",       "Юни",      "Юли",     "Август",
                                         "Септември", "Октомври", "Ноември", "Декември"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

TfrmPeriod::TfrmPeriod(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPeriod"));
    setWindowTitle(QStringLiteral("Избор период за плащане"));
    auto* layout = new QVBoxLayout(this);
    pcPeriod = new QTabWidget;
    auto* period = new QWidget;
    auto* form = new QFormLayout(period);
    dtpFrom = new TSLDateTimePicker;
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new TSLDateTimePicker;
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    form->addRow(QStringLiteral("Начална дата"), dtpFrom);
    form->addRow(QStringLiteral("Крайна дата"), dtpTo);
    pcPeriod->addTab(period, QStringLiteral("Период"));
    auto* month = new QWidget;
    auto* monthForm = new QFormLayout(month);
    cbMonth = new QComboBox;
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::fromUtf8(MonthName(m)));
    cbMonth->setCurrentIndex(0);
    monthForm->addRow(QStringLiteral("Месец"), cbMonth);
    pcPeriod->addTab(month, QStringLiteral("Месец"));
    layout->addWidget(pcPeriod);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Fills both tabs from the same period, the month being that of the start date.
void TfrmPeriod::Preset(Date from, Date to) {
    dtpFrom->SetDate(ToQDate(from));
    dtpTo->SetDate(ToQDate(to));
    // The list counts from 0: a start in March (3) selects index 2. An invalid date has month 0
    // and gives index -1, which leaves no month selected.
    cbMonth->setCurrentIndex(ToQDate(from).month() - 1);
}

void TfrmPeriod::Result(Date& from, Date& to, std::string& text) const {
    from = FromQDate(dtpFrom->Date());
    to = FromQDate(dtpTo->Date());
    // Index 1 is the month tab because it is added second in the constructor; changing the order
    // of the tabs means changing this test too.
    if (pcPeriod->currentIndex() == 1)
        text = ToUtf8(cbMonth->currentText());
    else
        text = TCommonPayment::DayText(from) + "/" + TCommonPayment::DayText(to);
}

// On cancel, from, to and text keep the caller's values. With preset false the incoming dates are
// not shown, but OK still overwrites them.
bool SelectPaymentPeriod(Date& from, Date& to, std::string& text, bool preset) {
    TfrmPeriod dialog;
    if (preset)
        dialog.Preset(from, to);
    if (RunPaymentDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.Result(from, to, text);
    return true;
}

} // namespace vendaria
