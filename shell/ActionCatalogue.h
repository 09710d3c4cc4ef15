#pragma once
// The action catalogue: the codes and texts of what users do, shared by the action log and
// the user rights. Built once, in its fixed order.

#include <string>
#include <vector>

namespace vendaria {

struct ActionInfo {
    int code;
    std::string text;
};

const std::vector<ActionInfo>& ActionCatalogue();
// The text of a code; empty when the catalogue has none.
std::string ActionText(int code);

} // namespace vendaria
