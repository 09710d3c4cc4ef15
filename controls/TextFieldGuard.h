#pragma once
// One check for every text field of the program, installed once for the application: each
// line edit (without a validator of its own) and each multi-line text given a limit refuses,
// while it is typed into or pasted into, characters code page 1251 cannot hold, control
// characters and text beyond its column's length, with a field warning saying which.

class QPlainTextEdit;

namespace vendaria {

// Watches the application's text fields as they are first shown; once per application.
void InstallTextFieldGuard();
// The column length of a multi-line text field (0: no limit); its characters are checked too.
void SetTextLimit(QPlainTextEdit* edit, int maxLength);

} // namespace vendaria
