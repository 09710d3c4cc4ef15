#pragma once
// Entry points of the vehicles register. The main window and the vehicle frame open the
// register window through these functions only.

class QWidget;

namespace vendaria {

// The register window "Регистър превозните средства". registerMode: opened as a register (a
// double click edits); otherwise as a chooser (a double click chooses). A key above 0 opens that
// vehicle on "Превозно средство". Returns the chosen key when the window closes with OK, else
// the key it was given.
int OpenCarRegister(QWidget* parent, int key, bool registerMode, int popUpDelayMs = 0);

// Main menu "Превозни средства": the register in register mode.
void OpenVehiclesRegister(QWidget* parent, int popUpDelayMs = 0);

} // namespace vendaria
