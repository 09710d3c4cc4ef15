// The program's entry point: the guarded application, the wiring, and the command line to the
// start-up, which does the rest.
#include "app/GuardedApplication.h"
#include "app/Program.h"
#include "app/Wiring.h"
#include "controls/QtLanguage.h"
#include "controls/TextFieldGuard.h"
#include "payments/CashDeskLink.h"

int main(int argc, char* argv[]) {
    vendaria::TGuardedApplication app(argc, argv);
    QApplication::setOrganizationName("MORVIK");
    QApplication::setApplicationName("Vendaria");
    QApplication::setApplicationVersion(VENDARIA_VERSION);
    vendaria::InstallQtLanguage();
    vendaria::InstallTextFieldGuard();

    vendaria::InstallCashDeskHooks();
    vendaria::InstallOriginalsHooks();
    int code = vendaria::RunProgram(vendaria::TCommandLine::Parse(argc, argv));
    vendaria::DisconnectCashDesk();
    return code;
}
