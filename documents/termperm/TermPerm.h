#pragma once
// The temporary-permits register ("ВРЕМЕННИ РАЗРЕШЕНИЯ"): its documents, its description in the
// shared register window with the group creation for a new period ("Нови ВР"), and its
// entry points.

#include "documents/RegisterDescription.h"

namespace vendaria {

// The documents as the store and the frame see them.
const TDocumentDescription& TermPermDocuments();
// The register as its window sees it.
TRegisterDescription TermPermDescription();
// A temporary-permits window (not shown), for the entry points and tests.
class TfrmRegister* CreateTermPermWindow(QWidget* parent);
// "Нови ВР": asks for the period and copies every result row's permit into it; false when
// nothing was written (cancelled or failed; failures are raised to the window).
bool NewPeriodFromResults(TfrmRegister& window);

} // namespace vendaria
