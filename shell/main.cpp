// The program's entry point: the command line goes to the start-up, which does the rest.
#include "payments/CashDeskLink.h"
#include "shell/app/CashDeskLink.h"
#include "shell/app/Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MORVIK");
    QApplication::setApplicationName("Vendaria");
    QApplication::setApplicationVersion(VENDARIA_VERSION);

    // The cash-desk link: the library from the program's folder (or the absolute path in
    // VENDARIA_TILLBOX_LIBRARY); its problems are warnings and the program goes on.
    static vendaria::THybridCashDeskAccess access;
    auto& hooks = vendaria::CashDeskHooks();
    hooks.Connect = [] { vendaria::ConnectCashDesk(access); };
    hooks.Disconnect = [] { vendaria::DisconnectCashDesk(); };
    hooks.IsOpen = [] { return vendaria::CashDesk() != nullptr; };

    int code = vendaria::RunProgram(vendaria::TCommandLine::Parse(argc, argv));
    vendaria::DisconnectCashDesk();
    return code;
}
