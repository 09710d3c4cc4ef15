#pragma once
// The action log: one row in ActionLog per user action (who, what, when, from which
// workstation, about which record).
//
// The one rule for a failed entry, at every call site: it never undoes the caller's work.
// Inside the caller's transaction the entry runs under a savepoint, so its failure leaves the
// caller's writes as they were; LogAction answers false and keeps the failure among the
// unreported ones (dropped again when the caller's transaction rolls back). The caller
// carries on and commits; what was not logged is shown after the user's action ends (the
// program's event guard, or the document store's warnings after its success message). A
// caller never throws because of the log, and no failure is dropped in silence.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager;

// Stores the state every later entry uses.
void LogInit(TSimpleManager* manager, int userId, int computerId, const std::string& application,
             const std::string& loginName);
// A new action group (generator ACTGROUP).
std::int64_t NewActionGroup();
// Writes one entry; a group id of 0 takes a new group. False when it could not be written.
bool LogAction(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
               const std::optional<std::string>& blob, const std::string& comment, int actionCode);
bool LogActionText(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
                   const std::string& text, const std::string& comment, int actionCode);
// The message of the last failed LogAction (empty after a successful one).
const std::string& LastLogError();
// Whether failed entries wait to be shown.
bool HasLogFailures();
// The failed entries not yet shown, as the user is told them; the list is emptied.
std::vector<std::string> TakeLogFailures();

} // namespace vendaria
