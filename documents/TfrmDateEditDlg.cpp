/*
 * Asks for a date and a reason in a modal dialog and hands both back through reference parameters.
 * Execute first looks for a scripted answer and, when one is set, calls it in place of building
 * the dialog. Otherwise the presets go into the fields, which are read back after acceptance.
 */
#include "documents/TfrmDateEditDlg.h"

#include "controls/SLDateTimePicker.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vendaria {

namespace {

// A local static, empty until SetScriptedAnswer fills it, so by default the real dialog is shown.
TfrmDateEditDlg::TAnswer& scripted() {
    static TfrmDateEditDlg::TAnswer answer;
    return answer;
}

} // namespace

TfrmDateEditDlg::TfrmDateEditDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDateEditDlg"));
    auto* form = new QFormLayout(this);
    dtpDate = new TSLDateTimePicker;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->SetMaxDate(QDate::currentDate()); // a termination is not dated ahead
    edReason = new QLineEdit;
    edReason->setObjectName(QStringLiteral("edReason"));
    edReason->setMaxLength(240);
    form->addRow(QStringLiteral("Дата"), dtpDate);
    form->addRow(QStringLiteral("Причина"), edReason);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмяна"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TfrmDateEditDlg::Execute(QWidget* parent, const QString& caption, QDate& date, QString& reason) {
    if (scripted())
        return scripted()(date, reason);
    TfrmDateEditDlg dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.dtpDate->SetDate(date);
    dialog.edReason->setText(reason);
    // A refusal leaves the caller's date and reason as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = dialog.dtpDate->Date();
    reason = dialog.edReason->text();
    return true;
}

void TfrmDateEditDlg::SetScriptedAnswer(TAnswer answer) {
    scripted() = std::move(answer);
}

} // namespace vendaria
