#pragma once
// The logic behind the user-rights window, apart from its widgets: the lines of the action
// check list (with the group separators), the rights text of a set of ticked actions, and
// the working list of every user's rights text that the window saves at once.

#include "shell/ActionCatalogue.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vendaria {

struct RightsLine {
    bool separator = false;
    int code = 0; // 0 on separators
    std::string text;
};

inline constexpr const char* kRightsSeparator = "------------------------------------------";
// The text that drops a user's row, so that the user falls back to the level rule.
inline constexpr const char* kDefaultRights = " ";

// The check list: the catalogue in its order without actions 1 and 2 (logging in and out),
// a separator first and again before each action that starts a new hundred past the
// current group's base (the base starts at 1000).
std::vector<RightsLine> RightsListLines(const std::vector<ActionInfo>& catalogue);

// The rights text of the ticked codes: each code followed by ";", in the order given. With
// nothing ticked the user is allowed no action at all (TUserRights::kNoActions).
std::string RightsTextOf(const std::vector<int>& tickedCodes);

// The action codes a rights text names.
std::set<int> CodesOf(const std::string& rightsText);

// Every user's rights text while the window is open, in the users' order.
class TRightsWorkingList {
public:
    void Add(int userId, std::string text);
    bool Contains(int userId) const;
    const std::string& Text(int userId) const; // empty for an unknown user
    void SetText(int userId, std::string text);
    // Lines "user id=text" for TUserRights::SaveAllRights.
    std::vector<std::string> Lines() const;

private:
    std::vector<std::pair<int, std::string>> m_items;
};

} // namespace vendaria
