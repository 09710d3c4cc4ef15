#pragma once
// The temporary-permits register ("ВРЕМЕННИ РАЗРЕШЕНИЯ"): its documents, its description in the
// shared register window with the group creation for a new period ("Нови ВР"), and its
// entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

const TDocumentDescription& TermPermDocuments();
TRegisterDescription TermPermDescription();
// A temporary-permits window (not shown), for the entry points and tests.
TfrmRegister* CreateTermPermWindow(QWidget* parent);
// "Нови ВР": asks for the period and copies every result row's permit into it; false when
// nothing was written (cancelled or failed; failures are raised to the window).
bool NewPeriodFromResults(TfrmRegister& window);

} // namespace vendaria
