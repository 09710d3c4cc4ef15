#pragma once
// Installs the document services into the register windows: their template combos, "Документ",
// the batch button's target dialog and batch, and the field catalogue of the column sets.

namespace vendaria {

void InstallDocumentHooks();

} // namespace vendaria
