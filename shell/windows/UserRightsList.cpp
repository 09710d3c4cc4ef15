/*
 * Converts between the action catalogue, ticked codes and rights texts, and keeps one text per
 * user. RightsTextOf writes the form that CodesOf reads back, so the ";" must stay the same in
 * both.
 */
#include "shell/windows/UserRightsList.h"

#include "foundation/Splitter.h"
#include "foundation/TextUtils.h"
#include "shell/UserRights.h"

#include <algorithm>

namespace vendaria {

std::vector<RightsLine> RightsListLines(const std::vector<ActionInfo>& catalogue) {
    std::vector<RightsLine> lines;
    lines.push_back({true, 0, kRightsSeparator});
    int base = 1000;
    for (const ActionInfo& action : catalogue) {
        if (action.code == 1 || action.code == 2)
            continue;
        // From base 1000, code 1101 adds a separator and moves the base to 1100; 1350 then adds
        // just one more and moves it to 1300.
        if (action.code > base + 100) {
            lines.push_back({true, 0, kRightsSeparator});
            // One separator per new group, however far the code jumps.
            while (action.code > base + 100)
                base += 100;
        }
        lines.push_back({false, action.code, action.text});
    }
    return lines;
}

std::string RightsTextOf(const std::vector<int>& tickedCodes) {
    if (tickedCodes.empty())
        return TUserRights::kNoActions;
    std::string text;
    for (int code : tickedCodes)
        text += std::to_string(code) + ";";
    return text;
}

// Tokens that are not numbers are skipped and repeated codes merge, so "1001;x;1001;" gives only
// 1001.
std::set<int> CodesOf(const std::string& rightsText) {
    std::set<int> codes;
    TSplitter splitter;
    std::string token;
    if (splitter.Start(rightsText, ';'))
        while (splitter.Next(token)) {
            int code = 0;
            if (TryParseInt(token, code))
                codes.insert(code);
        }
    return codes;
}

void TRightsWorkingList::Add(int userId, std::string text) {
    if (Contains(userId))
        SetText(userId, std::move(text));
    else
        m_items.emplace_back(userId, std::move(text));
}

bool TRightsWorkingList::Contains(int userId) const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const auto& item) { return item.first == userId; });
}

const std::string& TRightsWorkingList::Text(int userId) const {
    // The result is a reference, so the empty text must outlive the call. A reference to a stored
    // text may dangle once a new user is added.
    static const std::string empty;
    for (const auto& [id, text] : m_items)
        if (id == userId)
            return text;
    return empty;
}

// A known user keeps its place; an unknown one goes to the end, so Lines() follows the order of
// first insertion.
void TRightsWorkingList::SetText(int userId, std::string text) {
    for (auto& item : m_items)
        if (item.first == userId) {
            item.second = std::move(text);
            return;
        }
    m_items.emplace_back(userId, std::move(text));
}

std::vector<std::string> TRightsWorkingList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_items.size());
    for (const auto& [id, text] : m_items)
        lines.push_back(std::to_string(id) + "=" + text);
    return lines;
}

} // namespace vendaria
