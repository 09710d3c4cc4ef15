#pragma once
// The templates kept in BLANKS as the documents use them: the templates of a kind for the
// register windows' combos, a template read for filling (a legacy document converted and
// stored back once), and storing a template's content with its history and log entry.

#include "search/docx/DocxTemplate.h"

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;

namespace vendaria {

// One template as a combo or a register window offers it.
struct TTemplateItem {
    int id = 0;
    QString name;
};

// The templates whose type is the kind, by name.
std::vector<TTemplateItem> TemplatesOfKind(int kind);
// Fills the combo with the templates of the kind: the text is the name, the data the key.
void FillTemplateCombo(QComboBox& combo, int kind);
// The name of a template ("" when there is none).
std::string TemplateName(int templateId);

// The template's content; EDocx or Exception with the user's message when it is missing or
// cannot be read. A legacy document is converted and the result stored in its place.
TDocxTemplate LoadTemplate(int templateId);
// Stores the file as the template's content, with the history entry and the action-log entry
// (edit) in one transaction. Raises on failure (nothing stored).
void StoreTemplateContent(int templateId, const std::filesystem::path& file);

} // namespace vendaria
