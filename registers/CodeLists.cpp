/*
 * Owns the program's single set of code lists and counters in two file-level pointers, which are
 * filled and dropped together. LoadCodeLists has to run before Nomens or Numkinds.
 */
#include "registers/CodeLists.h"

#include "data/SimpleManager.h"

#include <memory>

namespace vendaria {

namespace {
std::unique_ptr<TNomens> g_nomens;
std::unique_ptr<TNumkindContainer> g_numkinds;
} // namespace

// Both objects are built in locals and moved in last, so an exception leaves the previous pair in
// place. References obtained earlier dangle after a successful call; ReloadCodeLists keeps them
// valid.
void LoadCodeLists() {
    auto nomens = std::make_unique<TNomens>(&RequireSharedManager());
    nomens->RefreshAll();
    auto numkinds = std::make_unique<TNumkindContainer>();
    numkinds->Reload();
    g_nomens = std::move(nomens);
    g_numkinds = std::move(numkinds);
}

TNomens& Nomens() {
    if (!g_nomens)
        throw ENomenclaturesException("Номенклатурите не са заредени.");
    return *g_nomens;
}

TNumkindContainer& Numkinds() {
    if (!g_numkinds)
        throw ENomenclaturesException("Броячите не са заредени.");
    return *g_numkinds;
}

bool CodeListsLoaded() {
    return g_nomens != nullptr;
}

void ReloadCodeLists() {
    if (g_nomens)
        g_nomens->RefreshAll();
    if (g_numkinds)
        g_numkinds->Reload();
}

// The lists keep a pointer to the shared manager, so they must go before it does.
void ReleaseCodeLists() {
    g_nomens.reset();
    g_numkinds.reset();
}

} // namespace vendaria
