// Start-up to the main window on the embedded database: a cold start (first connection of
// the process, fresh database file) and warm starts after it. Prints
//   FIGURE startup_cold_s <seconds> s <=1.5
//   FIGURE startup_warm_s <seconds> s <=1.5
// The splash's fixed pauses (fade-in, 100 ms per status line, 1 s before the main window)
// are left out: they are the same on every machine; what is measured is the work.

#include "app/ProductVersion.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "controls/Prompt.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "schema/tool/SchemaAdmin.h"
#include "shell/LoginInfo.h"

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

using namespace vendaria;

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    QApplication app(argc, argv);
    TfrmSplash::SetPausesEnabled(false);
    const std::string database = (folder.path() + "/bench.fdb").toStdString();
    {
        DatabaseTarget target;
        target.database = database;
        target.user = "SYSDBA";
        SchemaAdmin admin(target, DefaultSchemaRoot(), ProductVersion::ProgramVersion());
        admin.Create(true);
    }
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    TProgramOptions options;
    options.FinalPauseMs = 0;
    options.RunMessageLoop = false;
    options.Login = [&](const TCommandLine&, TRLoginInfo& info) {
        info.LoggedIn = true;
        info.Database.Database = database;
        info.Database.Dialect = "firebird";
        info.Database.UserName = "SYSDBA";
        info.User = {1, "bench", "Bench", "", ""};
        return true;
    };
    const auto once = [&] {
        const auto start = std::chrono::steady_clock::now();
        bool shown = false;
        options.MainWindowShown = [&](TfrmMain&) { shown = true; };
        const int code = RunProgram({}, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0 || !shown) {
            std::fprintf(stderr, "start-up failed\n");
            std::exit(1);
        }
        return seconds;
    };
    const double cold = once();
    double warm = 1e9;
    for (int i = 0; i < 5; ++i)
        warm = std::min(warm, once());
    const auto figure = [](const char* name, double value) {
        std::printf("FIGURE %s %.3f s <=1.5%s\n", name, value, value <= 1.5 ? "" : "  MISSED");
        return value <= 1.5;
    };
    const bool met = figure("startup_cold_s", cold) & figure("startup_warm_s", warm);
    return met ? 0 : 1;
}
