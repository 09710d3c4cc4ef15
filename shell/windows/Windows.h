#pragma once
// Entry points of the administration windows: the user-rights editor and the
// action-log viewer. The main window opens them through these two functions only.

#include <cstdint>
#include <functional>

class QTableView;
class QWidget;

namespace vendaria {

// Whether the logged-in user is an administrator; others are told they lack the right.
bool AdministratorOnly();

// Opens the modal "Определяне права на потребителя" window; refuses with a warning
// unless the logged-in user has the administrator access level.
void OpenUserRightsWindow(QWidget* parent);

// Opens the modal "Преглед на извършените действия" window limited to the action
// codes lowestCode..highestCode (0 = no limit) and, when masterId is not 0, to the
// actions logged for that master record.
void OpenActionLogViewer(QWidget* parent, int highestCode, int lowestCode, std::int64_t masterId);

// How the viewer exports its grid: the export windows sit above the shell, and the program's
// wiring installs them. Without one the export button is disabled.
using TGridExporter = std::function<void(QTableView& grid, QWidget* parent)>;
void SetGridExporter(TGridExporter exporter);
const TGridExporter& GridExporter();

} // namespace vendaria
