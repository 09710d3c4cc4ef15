/*
 * Copies a loaded list into a combo in the list's own order. An unknown list name raises when the
 * combo is already emptied; a negative keepKey selects nothing.
 */
#include "registers/NomenCombo.h"

#include "controls/ComboBoxNew.h"
#include "registers/CodeLists.h"
#include "registers/Nomenclature.h"

namespace vendaria {

void FillNomenCombo(TComboBoxNew& combo, const std::string& listName, int keepKey) {
    combo.ClearItems();
    for (const auto& [text, key] : Nomens().ByName(listName).FillStrings())
        combo.AddItem(key, QString::fromStdString(text));
    combo.SetItemIndex(-1);
    if (keepKey >= 0)
        combo.SetIdx(keepKey);
}

} // namespace vendaria
