// The program's entry point: the command line goes to the start-up, which does the rest.
#include "shell/app/Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MORVIK");
    QApplication::setApplicationName("Vendaria");
    QApplication::setApplicationVersion(VENDARIA_VERSION);
    return vendaria::RunProgram(vendaria::TCommandLine::Parse(argc, argv));
}
