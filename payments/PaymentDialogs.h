#pragma once
// How the payments windows show their modal dialogs: exec() unless a runner is installed
// (tests drive the dialog and return its result instead).

#include <QDialog>
#include <functional>

namespace vendaria {

using TDialogRunner = std::function<int(QDialog& dialog)>;

// Shows the dialog modally through the installed runner (else exec()).
int RunPaymentDialog(QDialog& dialog);
// Installs a runner for its lifetime and puts the previous one back afterwards.
class TDialogRunnerScope {
public:
    explicit TDialogRunnerScope(TDialogRunner runner);
    ~TDialogRunnerScope();
    TDialogRunnerScope(const TDialogRunnerScope&) = delete;
    TDialogRunnerScope& operator=(const TDialogRunnerScope&) = delete;

private:
    TDialogRunner m_previous;
};

} // namespace vendaria
