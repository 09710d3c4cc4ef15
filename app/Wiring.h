#pragma once
// The program's wiring, in one place: every hook through which a subsystem reaches one that
// sits beside or above it is installed here, at start-up.

namespace vendaria {

// The register windows' services: pop-up delay, quick menu and its registers, Word documents
// (template combos, "Документ", the batch's target and fill) and the column sets' catalogue.
void InstallRegisterHooks();
// The windows of the shell: their grid export; the grids' remembered column widths.
void InstallWindowHooks();
// The part of it that fills documents (also for tests that open register windows alone).
void InstallDocumentHooks();
// The cash-desk link for start-up and the main window: the library bound by name from the
// program's folder (or VENDARIA_TILLBOX_LIBRARY); its problems are warnings.
void InstallCashDeskHooks();
// The originals tab of the register windows, on the shared data manager.
void InstallOriginalsHooks();
// The payment report, group requests and their criteria panel of the register windows (part of
// the cash-desk hooks).
void InstallPaymentToolHooks();

} // namespace vendaria
