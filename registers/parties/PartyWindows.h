#pragma once
// Entry points of the firms and citizens register: the register window as a register and as
// a chooser, adding a party from a typed text, and the merge of duplicate parties. Other
// windows and the main window open them through these functions only.

#include <QString>

class QWidget;

namespace vendaria {

// The register window "Фирми и граждани". registerMode: opened as a register (double click
// edits, no "Отказ"); otherwise as a chooser (double click chooses). hideSearchTab hides the
// search tab; personsOnly restricts it to citizens. A key above 0 opens that party for
// editing. A caption, when not empty, replaces the window's. Returns the chosen or saved key
// when the window closes with OK, else the key it was given.
int OpenRegister(QWidget* parent, bool registerMode, bool hideSearchTab, bool personsOnly, int key,
                 const QString& caption = {});

// Opens the register on its add tab with a typed text: digits go to the number field (and a
// valid ЕГН switches to a citizen and asks the population register, silently when that is
// not available), anything else to the name. Returns the key saved when the window closes
// with OK, else 0.
int AddFromText(QWidget* parent, bool hideSearchTab, bool personsOnly, const QString& caption,
                const QString& text);

// Main menu "Системни" -> "Регистри" -> "Фирми и граждани": the register in register mode.
void OpenFirmsRegister(QWidget* parent);

// Main menu "Системни" -> "Регистри" -> "Изчиства доблирани фирми и хора": the merge window.
// Asks for the administrator's right first and says so when the user lacks it.
void OpenClearDuplicateDealers(QWidget* parent);

} // namespace vendaria
