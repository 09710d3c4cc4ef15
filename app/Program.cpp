/*
 * Drives one run of the program: settings, splash, login, main window, start-up stages, message
 * loop and clean-up, in that order. Login fills the shared LoginInfo(), which the start-up stages
 * read later. The main window is built before the stages run but shown only once they have
 * succeeded. A failed login or start-up returns 1, and EndProgram clears the shared state after a
 * failed start-up as well as after a normal end.
 */
#include "app/Program.h"

#include "app/BaseColor.h"
#include "app/CashDeskHooks.h"
#include "app/FormatSettings.h"
#include "app/LocalSettings.h"
#include "app/MainWindow.h"
#include "app/ProductVersion.h"
#include "app/SplashWindow.h"
#include "app/StartupStages.h"
#include "app/WorkFolder.h"
#include "controls/AccessLevel.h"
#include "controls/Prompt.h"
#include "controls/SqlDebugMode.h"
#include "data/SimpleManager.h"
#include "shell/HybridLogin.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"

#include <QApplication>
#include <QThread>
#include <memory>

namespace vendaria {

namespace {

// A single static object, because the first start-up stage creates the folder through the
// environment's pointer and EndProgram, which gets no arguments, must remove the same one.
TWorkFolder& workFolder() {
    static TWorkFolder folder;
    return folder;
}

void pause(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace

// Turns standard exceptions into a dialog and false, so that RunProgram sees only one kind of
// failure.
bool FacadeLogin(const TCommandLine& commandLine, TRLoginInfo& info) {
    try {
        const bool ok =
            commandLine.Silent
                ? HybridLogin::SilentLogin(HybridLogin::kApplicationCode, HybridLogin::kLoginData, info, true,
                                           commandLine.Password, commandLine.UserName)
                : HybridLogin::Login(HybridLogin::kApplicationCode, HybridLogin::kLoginData, info, true);
        // Without an error text the dialog login ends quietly, while the silent one still gets a
        // message.
        if (!ok && !HybridLogin::LastError().empty())
            Prompt().Error(QString::fromStdString(HybridLogin::LastError()));
        else if (!ok && commandLine.Silent)
            // No dialog was shown: the program must not end without a word.
            Prompt().Error(
                QStringLiteral("Неуспешен вход с потребителското име и паролата от командния ред!"));
        return ok;
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
}

int RunProgram(const TCommandLine& commandLine, const TProgramOptions& options) {
    SetFormatSettings();
    LocalSettings().AnimatedLogo = ReadAnimatedLogo();
    QApplication::setApplicationDisplayName(QStringLiteral("МОРВИК Общинска Търговия"));

    std::unique_ptr<TfrmSplash> splash;
    if (options.ShowSplash) {
        splash = std::make_unique<TfrmSplash>();
        splash->PlaceOnScreen();
        splash->ShowLogo(QStringLiteral("МОРВИК "), QStringLiteral("ОБЩИНСКА ТЪРГОВИЯ"),
                         LocalSettings().AnimatedLogo);
        splash->repaint();
    }

    const auto login = options.Login ? options.Login : FacadeLogin;
    if (!login(commandLine, LoginInfo())) {
        if (splash) {
            pause(options.FinalPauseMs);
            splash.reset();
        }
        return 1;
    }

    if (splash) {
        splash->SlideToCentre(1, 2);
        splash->ShowStatus(QStringLiteral("Начално инициализиране..."));
    }
    auto mainWindow = std::make_unique<TfrmMain>();

    TStartupEnvironment environment;
    environment.WorkFolder = &workFolder();
    environment.SettingsFile = SettingsFilePath();
    environment.Parameters = commandLine.Parameters;
    environment.ProgramVersion = ProductVersion::ProgramVersion();
    TStartupSequence startup = StandardStartup(environment);
    // The reporter holds a raw pointer, so the splash must live until Run() returns; it is reset
    // only after that.
    if (splash)
        startup.SetReporter([s = splash.get()](const QString& text) { s->ShowStatus(text); });
    // Called last before Run(), so the caller can still replace stages or the reporter.
    if (options.AdjustStartup)
        options.AdjustStartup(startup);
    if (!startup.Run()) {
        mainWindow.reset();
        splash.reset();
        EndProgram();
        return 1;
    }

    if (splash) {
        pause(options.FinalPauseMs);
        splash.reset();
    }
    mainWindow->show();
    if (options.MainWindowShown)
        options.MainWindowShown(*mainWindow);
    int code = 0;
    if (options.RunMessageLoop) {
        QObject::connect(mainWindow.get(), &QDialog::finished, qApp, &QApplication::quit);
        QApplication::setQuitOnLastWindowClosed(true);
        code = QApplication::exec();
    }
    // The window must be closed and destroyed before EndProgram releases the shared manager, or
    // its close handling would find no connection.
    mainWindow->close();
    mainWindow.reset();
    EndProgram();
    return code;
}

// Also runs after a failed start-up, when later stages never ran, so no step here may rely on a
// completed sequence.
void EndProgram() {
    if (CashDeskHooks().Disconnect)
        CashDeskHooks().Disconnect();
    UnhookBaseColor();
    UninstallSqlDebugging();
    TdmMain::Shutdown();
    ReleaseSharedManager();
    SetAccessLevelSource(nullptr);
    workFolder().Remove();
}

} // namespace vendaria
