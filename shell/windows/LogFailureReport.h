#pragma once
// Shows the action-log entries that could not be written, once the work they belonged to has
// been reported: each as a warning. See the rule in ActionLog.h.

namespace vendaria {

void ShowLogFailures();
// Drops them unshown: the work they belonged to was rolled back.
void ForgetLogFailures();

} // namespace vendaria
