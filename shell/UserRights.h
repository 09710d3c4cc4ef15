#pragma once
// What a logged-in user may do: the access level (a digit 6 to 9, lower is stronger) or,
// when the user has a row in USERRIGHTS, exactly the action codes listed there.

#include "foundation/Exception.h"

#include <string>
#include <vector>

namespace vendaria {

// An action refused to the user.
VENDARIA_EXCEPTION(EPrivilege, Exception);

class TUserRights {
public:
    // The user's rights text ("1101;1102;"); empty when there is no row.
    static std::string GetRights(int userId);
    // Inserts or updates the row, with a history row (type 1 or 2), in one transaction.
    static void SetRights(int userId, const std::string& text);
    // Deletes the row, with a history row (type 3), in one transaction.
    static void DeleteRights(int userId);
    // Lines "user id=rights text": an empty text deletes the row (the user falls back to the
    // level rule); any other text is stored. Lines whose id is not a whole number are skipped.
    static void SaveAllRights(const std::vector<std::string>& lines);
    // The text that allows no action at all (every box unticked): separators only.
    static constexpr const char* kNoActions = ";";
};

// Whether a rights text allows an action: explicit codes when the text has any, else the
// level rule (allowed when minimumLevel >= the user's level).
bool RightsAllow(const std::string& rightsText, int userLevel, int minimumLevel, int actionCode);

// Allows the action for the logged-in user or raises EPrivilege.
bool CheckRight(int minimumLevel, int actionCode);

extern const char* const kPrivilegeMessage;

} // namespace vendaria
