/*
 * Both functions take the pending failures from TakeLogFailures; one shows each as a warning, the
 * other discards them.
 */
#include "shell/windows/LogFailureReport.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "shell/ActionLog.h"

namespace vendaria {

void ShowLogFailures() {
    for (const std::string& failure : TakeLogFailures())
        Prompt().Warning(ToQString(failure));
}

void ForgetLogFailures() {
    TakeLogFailures();
}

} // namespace vendaria
