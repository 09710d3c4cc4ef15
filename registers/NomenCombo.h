#pragma once
// Filling the program's combo boxes from a code list of the loaded code lists, keyed by the
// values' keys, in the list's order.

#include <string>

namespace vendaria {

class TComboBoxNew;

// Replaces the combo's items with the values of the named list (CITY_KL, UL_KL ...); the
// selection is cleared unless keepKey is a key of the list, which is then selected.
void FillNomenCombo(TComboBoxNew& combo, const std::string& listName, int keepKey = -1);

} // namespace vendaria
