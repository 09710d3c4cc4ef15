/*
 * Asks for an order number, a date and a reason in a modal dialog and returns them through a
 * reference. Execute either shows the dialog or, when a scripted function is installed, lets that
 * function fill the order; both ways meet again where the texts are trimmed. The scripted function
 * is one static value, so it stays in force for later calls until it is replaced.
 */
#include "documents/categorize/TOrderEditForm.h"

#include "controls/SLDateTimePicker.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace vendaria {

namespace {

TOrderEditForm::TAnswer& scripted() {
    // Created empty on first use; an empty std::function tests as false, which makes Execute show
    // the dialog.
    static TOrderEditForm::TAnswer answer;
    return answer;
}

} // namespace

TOrderEditForm::TOrderEditForm(QWidget* parent) : TSimpleForm(parent) {
    setObjectName(QStringLiteral("OrderEditForm"));
    setWindowTitle(QStringLiteral("Прекратяване на категоризация"));
    auto* form = new QFormLayout(this);
    edOrder = new QLineEdit;
    edOrder->setObjectName(QStringLiteral("edOrder"));
    // The limit here and on the reason bind what is typed into the dialog; a scripted answer is
    // not cut to them.
    edOrder->setMaxLength(50);
    dtpOrderDate = new TSLDateTimePicker;
    dtpOrderDate->setObjectName(QStringLiteral("dtpOrderDate"));
    edReason = new QLineEdit;
    edReason->setObjectName(QStringLiteral("edReason"));
    edReason->setMaxLength(240);
    form->addRow(QStringLiteral("Заповед №"), edOrder);
    form->addRow(QStringLiteral("Заповед дата"), dtpOrderDate);
    form->addRow(QStringLiteral("Причина"), edReason);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Запис"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    CentreOnScreen();
}

bool TOrderEditForm::Execute(QWidget* parent, TCeaseOrder& order) {
    bool accepted = false;
    if (scripted()) {
        accepted = scripted()(order);
    } else {
        TOrderEditForm dialog(parent);
        // The preset is made on the picker, so a date the caller put into the order is not shown.
        dialog.dtpOrderDate->SetDate(QDate::currentDate());
        accepted = dialog.exec() == QDialog::Accepted;
        // The order is overwritten on refusal too, so the caller must look at the result before
        // using it.
        order = {dialog.edOrder->text(), dialog.dtpOrderDate->Date(), dialog.edReason->text()};
    }
    order.number = order.number.trimmed();
    order.reason = order.reason.trimmed();
    return accepted;
}

void TOrderEditForm::SetScriptedAnswer(TAnswer answer) {
    scripted() = std::move(answer);
}

} // namespace vendaria
