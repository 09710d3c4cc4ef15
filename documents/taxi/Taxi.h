#pragma once
// The taxi register ("Регистър таксита"): its documents, its description in the shared
// register window and its entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

const TDocumentDescription& TaxiDocuments();
TRegisterDescription TaxiDescription();
// A taxi window (not shown), for the entry points and tests.
TfrmRegister* CreateTaxiWindow(QWidget* parent);

} // namespace vendaria
