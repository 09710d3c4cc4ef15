#pragma once
// Editing a template's content: the template is written to a private file and opened in the
// desktop's word processor, the field dialog lists the placeholders of its kind, and on
// "Запиши" the file is read back, checked to be a Word package and stored (history and log).

#include <filesystem>
#include <functional>

class QWidget;

namespace vendaria {

class TfrmWrdFieldDlg;

// Runs the field dialog while the file is edited; true when the user keeps the changes.
// Replaceable for tests; an empty runner restores the modal dialog.
using TFieldDialogRunner = std::function<bool(TfrmWrdFieldDlg& dialog, const std::filesystem::path& file)>;
void SetFieldDialogRunner(TFieldDialogRunner runner);

// Edits template templateId of the kind. A template without content starts from a new empty
// document. True when the edited content was stored.
bool EditBlank(QWidget* parent, int templateId, int kind);

} // namespace vendaria
