#pragma once
// Entry points of the trade-sites register. The main window and the site frame open the
// register window through these functions only.

class QWidget;

namespace vendaria {

// The register window "Регистър обекти". registerMode: opened as a register (a double click
// edits, no "Отказ"); otherwise as a chooser (a double click chooses). hideSearchTab hides
// the search tab. A key above 0 opens that site on the "Обект" tab. popUpDelayMs is the
// quick party search's delay in the embedded site frame. Returns the chosen key when the
// window closes with OK, else the given key.
int OpenSitesRegister(QWidget* parent, bool registerMode, bool hideSearchTab, int key, int popUpDelayMs = 0);

// Main menu "Системни" -> "Регистри" -> "Търговски обекти": the register in register mode.
void OpenTradeSitesRegister(QWidget* parent, int popUpDelayMs = 0);

} // namespace vendaria
