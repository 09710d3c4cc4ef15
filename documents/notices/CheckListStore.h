#pragma once
// The characteristics ticked for a document (table char_tbl): the values a register offers
// from the code list CHAR_KL, the keys ticked for one document, and writing them anew.
// Register types: 1 permits, 2 temporary permits, 3 notices, 4 categorizations, 5 taxi
// permits. Qt-free.

#include <string>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleManager;

// (key, text) of the CHAR_KL values of the register type, sorted by text.
std::vector<std::pair<int, std::string>> CheckListValues(int registerType, TSimpleManager* manager = nullptr);
// The characteristics ticked for the document.
std::vector<int> LoadCheckList(int registerType, int documentKey, TSimpleManager* manager = nullptr);
// Replaces the document's characteristics with the given ones, joining the caller's
// transaction; any failure is raised, so that the caller's save rolls back.
void SaveCheckList(int registerType, int documentKey, const std::vector<int>& ticked,
                   TSimpleManager* manager = nullptr);

} // namespace vendaria
