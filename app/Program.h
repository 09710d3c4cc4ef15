#pragma once
// The program's run from the command line to the end of the message loop: formats, splash,
// login, main window, the start-up sequence, the loop. Every outside step can be replaced, so
// that tests and the benchmark run the same path offscreen.

#include "app/CommandLine.h"

#include <functional>

namespace vendaria {

class TfrmMain;
class TfrmSplash;
class TStartupSequence;
struct TRLoginInfo;

struct TProgramOptions {
    // Logs the user in; default: the login facade (silent when the command line has a user
    // name and password). False ends the program.
    std::function<bool(const TCommandLine&, TRLoginInfo&)> Login;
    // Sees (and may change) the start-up sequence before it runs.
    std::function<void(TStartupSequence&)> AdjustStartup;
    // Called with the main window once start-up succeeded and it is shown.
    std::function<void(TfrmMain&)> MainWindowShown;
    bool ShowSplash = true;
    bool RunMessageLoop = true; // false: return right after the main window is shown
    int FinalPauseMs = 1000;    // the splash stays this long after start-up
};

// The standard login: the facade with the program's application code and login-data name.
bool FacadeLogin(const TCommandLine& commandLine, TRLoginInfo& info);

// Runs the program (a QApplication must exist); the process exit code: 0 after a normal
// end, 1 when login or start-up failed.
int RunProgram(const TCommandLine& commandLine, const TProgramOptions& options = {});

// Whatever a run left behind (shared connection, debug hooks, work folder) goes.
void EndProgram();

} // namespace vendaria
