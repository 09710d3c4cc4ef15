/*
 * Builds the list of registers the current user may view and runs the modal overview window on it.
 * OpenOverview asks OverviewRegisters for the list, which puts each register through a rights
 * check, and hands the remaining ones to the window. A missing right only shortens the list, while
 * other standard exceptions travel up to OpenOverview and end in an error dialog.
 */
#include "app/Overview.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/categorize/Categorize.h"
#include "documents/permits/Permits.h"
#include "documents/registration/Registration.h"
#include "documents/taxi/Taxi.h"
#include "documents/termperm/TermPerm.h"
#include "shell/UserRights.h"

namespace vendaria {

namespace {

// A false result and an EPrivilege both mean "no" here, so one forbidden register does not stop
// the rest from being listed.
bool mayView(const TDocumentDescription& kind) {
    try {
        return CheckRight(kind.levels.view, kind.actions.viewed);
    } catch (const EPrivilege&) {
        return false;
    }
}

} // namespace

std::vector<TOverviewRegister> OverviewRegisters() {
    // Each register is paired with its end-date columns and their captions; categorization has
    // three. The filter below keeps this order.
    std::vector<TOverviewRegister> all = {
        {PermitsDescription(), {{"L_DATAEND", "Разрешително"}}},
        {TermPermDescription(), {{"TP_DTSTOP", "Временно разрешение"}}},
        {TaxiDescription(), {{"TAXI_DATESTOP", "Разрешение за такси"}}},
        {CategorizeDescription(),
         {{"CAT_CATEGORYDATESTOP", "Категория"},
          {"CAT_CERTDATESTOP", "Удостоверение"},
          {"CAT_CERTTERMDATESTOP", "Временно удостоверение"}}},
        // Registrations end only by termination: their fees are shown, no term.
        {RegistrationDescription(), {}},
    };
    std::vector<TOverviewRegister> allowed;
    for (TOverviewRegister& r : all)
        if (mayView(r.description.kind))
            allowed.push_back(std::move(r));
    return allowed;
}

void OpenOverview(QWidget* parent) {
    try {
        std::vector<TOverviewRegister> registers = OverviewRegisters();
        if (registers.empty()) {
            Prompt().Warning(QString::fromUtf8(kPrivilegeMessage));
            return;
        }
        TfrmOverview window(std::move(registers), parent);
        window.exec();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
