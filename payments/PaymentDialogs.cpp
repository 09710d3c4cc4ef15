/*
 * Sends the payments dialogs through one process-wide runner, empty until a scope installs one;
 * nested scopes must end in reverse order of creation.
 */
#include "payments/PaymentDialogs.h"

namespace vendaria {

namespace {
TDialogRunner& runner() {
    static TDialogRunner current;
    return current;
}
} // namespace

int RunPaymentDialog(QDialog& dialog) {
    return runner() ? runner()(dialog) : dialog.exec();
}

TDialogRunnerScope::TDialogRunnerScope(TDialogRunner r) : m_previous(std::move(runner())) {
    runner() = std::move(r);
}

TDialogRunnerScope::~TDialogRunnerScope() {
    runner() = std::move(m_previous);
}

} // namespace vendaria
