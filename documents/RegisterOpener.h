#pragma once
// Opening a document register's window from its description: the view right checked, the
// window made, started on a document or on its add tab (also filled from a notice for the
// quick menu), run modally, and the key it showed returned.

#include "documents/RegisterDescription.h"

namespace vendaria {

class TfrmRegister;

// A register window (not shown), for the entry points and tests.
TfrmRegister* CreateRegisterWindow(const TRegisterDescription& description, QWidget* parent);
// Checks the view right (its refusal is shown), opens the window on the document (or on the
// add tab for 0) and returns the key shown on the view tab when it closes; 0 without the right.
int OpenRegister(const TRegisterDescription& description, QWidget* parent, int key = 0);
// Opens the window on its add tab filled from a notice, a site and a holder.
int OpenRegisterFilled(const TRegisterDescription& description, QWidget* parent, int notice, int site,
                       int holder);
// Makes the register known to the quick menu (when it has a place there).
void AddToQuickMenu(const TRegisterDescription& description);

} // namespace vendaria
