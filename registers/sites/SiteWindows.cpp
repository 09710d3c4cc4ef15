/*
 * Shows the register as a modal window and reduces its outcome to one key, falling back to the key
 * passed in.
 */
#include "registers/sites/SiteWindows.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "registers/sites/TfrmRegObjects.h"

#include <QDialog>

namespace vendaria {

int OpenSitesRegister(QWidget* parent, bool registerMode, bool hideSearchTab, int key, int popUpDelayMs) {
    try {
        // The constructor loads the site for a key above 0, so an exception from that load is
        // reported below.
        TfrmRegObjects window(parent, registerMode, hideSearchTab, key, popUpDelayMs);
        if (window.exec() == QDialog::Accepted && window.ChosenKey() > 0)
            return window.ChosenKey();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
    return key;
}

void OpenTradeSitesRegister(QWidget* parent, int popUpDelayMs) {
    OpenSitesRegister(parent, true, false, 0, popUpDelayMs);
}

} // namespace vendaria
