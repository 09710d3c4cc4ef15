/*
 * Runs the code-list windows modally behind a rights check. Each opener returns quietly when
 * allowed() says no. The editor and the numbering window are followed by ReloadCodeLists(), so
 * that the program's lists pick up what was changed, and an exception from either ends as a
 * message instead of reaching the caller.
 */
#include "registers/windows/RegisterWindows.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "registers/CodeLists.h"
#include "registers/NumkindContainer.h"
#include "registers/windows/TNomenEditForm.h"
#include "registers/windows/TfrmClearDuplicate.h"
#include "registers/windows/TfrmNomkindNom.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"

#include <QGuiApplication>

namespace vendaria {

namespace {

constexpr int kAdministratorLevel = 6;
constexpr int kAdministrationAction = 4;

// The right to change the code lists (action 4 at level 6); with levelSuffices the
// administrator's level is enough on its own. A refusal is shown.
bool allowed(bool levelSuffices) {
    if (levelSuffices && AccessLevel() == kAdministratorLevel)
        return true;
    try {
        // CheckRight can refuse by throwing; both handlers show the text and fall through to the
        // false below.
        return CheckRight(kAdministratorLevel, kAdministrationAction);
    } catch (const EPrivilege& e) {
        Prompt().Error(ToQString(e.what()));
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    return false;
}

} // namespace

void OpenNomenEditor(QWidget* parent, TNomens& nomens, TNumkindContainer& counters,
                     const std::string& listName) {
    if (!allowed(false))
        return;
    // Read after the rights check and before the window is built, so Shift must still be down at
    // this moment.
    const bool showKey = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    try {
        TNomenEditForm window(parent, nomens, counters, listName, showKey);
        window.exec();
        ReloadCodeLists();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void OpenNumberingWindow(QWidget* parent, TNumkindContainer& counters) {
    if (!allowed(true))
        return;
    try {
        TfrmNomkindNom window(parent, counters, [](int id) { return IsCounterUsed(id); });
        window.exec();
        ReloadCodeLists();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void OpenClearDuplicatesWindow(QWidget* parent) {
    if (!allowed(true))
        return;
    // No reload is needed here, since the window's Run() reloads the code lists itself.
    TfrmClearDuplicate window(parent);
    window.exec();
}

} // namespace vendaria
