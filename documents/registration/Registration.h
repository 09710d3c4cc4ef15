#pragma once
// The accommodation registrations register ("Регистрация"): rooms and apartments let to
// guests, their documents, the register's description in the shared register window and its
// entry points.

#include "documents/RegisterDescription.h"

class QWidget;

namespace vendaria {

class TfrmRegister;

const TDocumentDescription& RegistrationDocuments();
TRegisterDescription RegistrationDescription();
// A registrations window (not shown), for the entry point and tests.
TfrmRegister* CreateRegistrationWindow(QWidget* parent);
// The main window's entry: the view right checked, the window opened on its add tab.
void OpenRegistrations(QWidget* parent);

} // namespace vendaria
