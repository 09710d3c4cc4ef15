#pragma once
// Entry points of the code-list windows: the code-list editor, the numbering counters and
// the merging of duplicate values. The main window opens them through these functions only;
// each asks for the administrator's right first and says so when the user lacks it.

#include <string>

class QWidget;

namespace vendaria {

class TNomens;
class TNumkindContainer;

// "Номенклатури": one tab per list shown in the editor, or only the named list. The key
// column is shown when Shift is held while the window opens.
void OpenNomenEditor(QWidget* parent, TNomens& nomens, TNumkindContainer& counters,
                     const std::string& listName = {});

// "Префикси за номериране". From then on the counters list inactive ones too.
void OpenNumberingWindow(QWidget* parent, TNumkindContainer& counters);

// "Изчистване на дублирани записи".
void OpenClearDuplicatesWindow(QWidget* parent);

} // namespace vendaria
