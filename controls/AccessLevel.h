#pragma once
// The access level of the logged-in user as the controls see it: a digit 6 to 9, lower is
// stronger, 6 the administrator. Login sets the source; until then every user is the weakest.

#include <functional>

namespace vendaria {

constexpr int kAdministratorLevel = 6;
constexpr int kWeakestAccessLevel = 9;

using AccessLevelSource = std::function<int()>;

// Replaces where the level comes from; nullptr goes back to the weakest level.
void SetAccessLevelSource(AccessLevelSource source);
int CurrentAccessLevel();
// True when the current user has at least the given level (a number not above it).
bool HasAccessLevel(int required);

} // namespace vendaria
