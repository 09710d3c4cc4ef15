#pragma once
// The action log: one row in ActionLog per user action (who, what, when, from which
// workstation, about which record). Writing it never undoes the caller's work: inside the
// caller's transaction it runs under a savepoint, and its own failure is only reported as
// false.

#include <cstdint>
#include <optional>
#include <string>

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
bool LogActionText(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId, const std::string& text,
                   const std::string& comment, int actionCode);
// The message of the last failed LogAction (empty after a successful one).
const std::string& LastLogError();

} // namespace vendaria
