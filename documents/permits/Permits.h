#pragma once
// The permits register ("РАЗРЕШИТЕЛНИ"): its documents, its description in the shared register
// window and its entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

const TDocumentDescription& PermitsDocuments();
TRegisterDescription PermitsDescription();
// A permits window (not shown), for the entry points and tests.
TfrmRegister* CreatePermitsWindow(QWidget* parent);

} // namespace vendaria
