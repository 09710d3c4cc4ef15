/*
 * Opens the party windows modally and hands the chosen key back to the caller. The two register
 * functions show an exception as an error message and then return their fallback key, so a caller
 * sees a failure just like a cancelled window.
 */
#include "registers/parties/PartyWindows.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "registers/parties/TfrmClearDuplicateDealers.h"
#include "registers/parties/TfrmRegFirms.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"

namespace vendaria {

namespace {

constexpr int kAdministratorLevel = 6;
constexpr int kAdministrationAction = 4;

} // namespace

int OpenRegister(QWidget* parent, bool registerMode, bool hideSearchTab, bool personsOnly, int key,
                 const QString& caption) {
    try {
        TfrmRegFirms window(parent, registerMode, hideSearchTab, personsOnly, key, caption);
        if (window.exec() == QDialog::Accepted)
            return window.ResultKey();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    // Reached on cancel and after an error, so the caller's present choice is kept.
    return key;
}

int AddFromText(QWidget* parent, bool hideSearchTab, bool personsOnly, const QString& caption,
                const QString& text) {
    try {
        TfrmRegFirms window(parent, false, hideSearchTab, personsOnly, 0, caption);
        // Runs before exec so that the window appears already filled in.
        window.PrepareFromText(text);
        if (window.exec() == QDialog::Accepted)
            return window.ResultKey();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    return 0;
}

void OpenFirmsRegister(QWidget* parent) {
    OpenRegister(parent, true, false, false, 0);
}

void OpenClearDuplicateDealers(QWidget* parent) {
    // The merge deletes parties across every register: administrators only.
    if (AccessLevel() != kAdministratorLevel) {
        try {
            // A refusal arrives as an exception whose text becomes the warning; if the call
            // returns normally, the window opens.
            CheckRight(kAdministratorLevel, kAdministrationAction);
        } catch (const std::exception& e) {
            Prompt().Warning(ToQString(e.what()));
            return;
        }
    }
    TfrmClearDuplicateDealers window(parent);
    window.exec();
}

} // namespace vendaria
