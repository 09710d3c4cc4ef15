#pragma once
// The program-wide code lists and numbering counters: created and loaded once at start-up,
// reloaded only after their editors close.

#include "registers/Nomenclature.h"
#include "registers/NumkindContainer.h"

namespace vendaria {

// Creates (or re-creates) the code lists and counters on the shared connection and loads them.
void LoadCodeLists();
// The loaded lists; raises ENomenclaturesException before LoadCodeLists.
TNomens& Nomens();
TNumkindContainer& Numkinds();
bool CodeListsLoaded();
// Reads them again in place (after the windows that change code lists behind them: the merge
// of duplicates, the code-list editor, the numbering); nothing when they are not loaded.
void ReloadCodeLists();
// Drops them (at program end, or when the shared connection changes).
void ReleaseCodeLists();

} // namespace vendaria
