#pragma once
// The permits register ("РАЗРЕШИТЕЛНИ"): its description in the shared register window and
// its entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

TRegisterDescription PermitsDescription();
// A permits window (not shown), for the entry points and tests.
TfrmRegister* CreatePermitsWindow(QWidget* parent);
// Checks the view right, opens the window on the permit (or on the add tab for 0) and returns
// the key shown on the view tab when it closes. 0 without the right.
int OpenPermits(QWidget* parent, int key = 0);
// Opens the window on its add tab filled from a notice, a site and a holder.
int OpenPermitsFilled(QWidget* parent, int notice, int site, int holder);
// Makes the permits register known to the quick menu.
void RegisterPermits();

} // namespace vendaria
