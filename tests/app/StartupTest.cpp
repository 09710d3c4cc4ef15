// The program's start-up offscreen on each server: every stage in order on the splash, one
// error and exit code 1 when a stage fails or the versions differ, a cash desk that only
// warns, a missing login system, and a login from the command line without any dialog.

#include "app/CashDeskHooks.h"
#include "app/MainWindow.h"
#include "app/ProductVersion.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "app/StartupStages.h"
#include "app/WorkFolder.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "shell/HybridLogin.h"
#include "shell/LoginInfo.h"
#include "shell/SystemString.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Owns the one QApplication that the cases share. The environment variables are set before it is
// constructed, because Qt picks its platform plugin at that moment.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A platform given by the caller is kept, so the tests can also be watched on a real
        // screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's native settings on Unix live under this folder, so the run reads and writes a
        // temporary directory instead of the user's own configuration.
        qputenv("XDG_CONFIG_HOME", QByteArray(m_config.path().toUtf8()));
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and outlive SetUp.
        static int argc = 1;
        static char name[] = "test_shell_app";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setOrganizationName("MORVIK");
        QApplication::setApplicationName("Vendaria");
        TfrmSplash::SetPausesEnabled(false);
    }
    void TearDown() override { m_app.reset(); }

private:
    QTemporaryDir m_config;
    std::unique_ptr<QApplication> m_app;
};

// The initialiser runs before main, which registers the environment ahead of the test run.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs the whole program through RunProgram with its outside parts replaced by the callbacks in
// m_options: the login, the look at the main window and the changes to the stages. A case sets
// m_adjust or the cash desk hooks, calls run() and then checks the exit code, the prompts and the
// recorded statuses.
class Startup : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        CashDeskHooks() = {};
        // With no final pause and no message loop, RunProgram returns by itself instead of waiting
        // for somebody to close the main window.
        m_options.FinalPauseMs = 0;
        m_options.RunMessageLoop = false;
        // Stands in for the login dialog and points the program at the server under test. User id
        // 77 is the one countActions filters on, so the two must stay equal.
        m_options.Login = [this](const TCommandLine&, TRLoginInfo& info) {
            info.LoggedIn = true;
            info.Database.HostName = server().host;
            info.Database.Port = server().port;
            info.Database.Database = server().database;
            info.Database.Dialect = server().dialect == 2 ? "postgre" : "firebird";
            info.Database.UserName = server().user;
            info.Database.Password = server().password;
            info.User = {77, "tester", "Тест Тестов", "", ""};
            return true;
        };
        // The window is looked at inside the callback and only plain values are kept, since it may
        // not be used once RunProgram has returned.
        m_options.MainWindowShown = [this](TfrmMain& window) {
            m_mainShown = window.isVisible();
            m_title = window.windowTitle();
        };
        // m_adjust is read when the program starts, not here, so a case can set it after SetUp.
        // The reporter is installed first and collects the status lines in the order they are
        // reported.
        m_options.AdjustStartup = [this](TStartupSequence& s) {
            s.SetReporter([this](const QString& line) { m_statuses << line; });
            if (m_adjust)
                m_adjust(s);
        };
    }
    // The cash desk hooks are shared by the whole process and may hold lambdas that refer to a
    // case's local variables, so they are emptied before the next case.
    void TearDown() override {
        CashDeskHooks() = {};
        EndProgram();
        SchemaDatabaseTest::TearDown();
    }
    // The prompt scope covers just the run, so whatever the program says lands in m_prompt, while
    // the connection settings come from the Login callback.
    int run(const TCommandLine& line = {}) {
        TPromptScope scope(m_prompt);
        return RunProgram(line, m_options);
    }
    // The run ends by closing the shared connection; the case's own checks open it again.
    void reopen() {
        // Does nothing while a connection exists, so it can be called before any database check.
        // The dialect is chosen as in the Login callback: 2 gives "postgre", anything else
        // "firebird".
        if (SharedManager() == nullptr)
            OpenSharedConnection(server().host, server().port, server().database,
                                 server().dialect == 2 ? "postgre" : "firebird", server().user,
                                 server().password);
    }
    // Counts the log rows of user 77 with this action type; the cases use 1 for the start of work
    // and 2 for its end. The value is read before Release, as the query must not be used after it.
    int countActions(int code) {
        reopen();
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.ParamByName("C").SetAsInteger(code);
        q.Execute("select count(*) from ActionLog where AL_ACTIONTYPE = :C and AL_USERID = 77", true);
        const int count = static_cast<int>(q.Fields(0).AsInteger());
        q.Release();
        return count;
    }

    TProgramOptions m_options;
    TScriptedPrompt m_prompt;
    std::function<void(TStartupSequence&)> m_adjust;
    QStringList m_statuses;
    bool m_mainShown = false;
    QString m_title;
};

TEST_P(Startup, ReachesTheMainWindowReportingEveryStageInOrder) {
    // The log may already hold rows from earlier cases, so the test compares with these counts and
    // expects one more of each.
    const int before1 = countActions(1), before2 = countActions(2);
    std::filesystem::path work;
    // The path is only known while the program runs, so an extra stage records it. Its caption is
    // empty and it therefore adds no line to the expected statuses.
    m_adjust = [&](TStartupSequence& s) { s.Add({"probe", QString(), [&] { work = WorkFolderPath(); }}); };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(m_mainShown);
    EXPECT_EQ(m_title, QStringLiteral("МОРВИК Търговия"));
    EXPECT_TRUE(m_prompt.Calls().empty());
    const QStringList expected{
        "...създаване на работна папка...",
        "...свързване с базата...",
        "...зареждане на настройките...",
        "...проверка на базата...",
        "...проверка връзка с FTP сървър за оригинали...",
        "...проверка връзка с модул Каса... (не е налично)",
        "...зареждане на номенклатури...",
        "зареждането приключи.",
    };
    EXPECT_EQ(m_statuses, expected);
    EXPECT_EQ(countActions(1), before1 + 1) << "start of work";
    EXPECT_EQ(countActions(2), before2 + 1) << "end of work when the main window closed";
    // The work folder was private while the program ran and is gone afterwards.
    ASSERT_FALSE(work.empty());
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_P(Startup, AFailingStageShowsOneErrorAndEndsTheProgram) {
    std::filesystem::path work;
    bool laterRan = false;
    m_adjust = [&](TStartupSequence& s) {
        // Replaces the work of a real stage by a throw, which also shows that the message box
        // joins the general connection error and the exception's text. The stage added at the end
        // would set laterRan if the sequence went on.
        s.Find(stage::DatabaseCheck)->Run = [&] {
            work = WorkFolderPath();
            throw Exception("Проба на грешка");
        };
        s.Add({"after", QString(), [&] { laterRan = true; }});
    };
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(m_mainShown);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Last().type, mtError);
    EXPECT_EQ(m_prompt.Last().text, QStringLiteral("Грешка при свързване!!!\nПроба на грешка"));
    EXPECT_FALSE(laterRan) << "no stage runs after the failing one";
    ASSERT_FALSE(work.empty());
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_P(Startup, AWrongDatabaseVersionStopsWithBothVersions) {
    const std::string saved = SysString::GetString(SystemString::Version);
    // "7" is a whole number and so is compared with the full program version, which makes the
    // check fail.
    SysString::SetString(SystemString::Version, "7");
    // The result is kept and the version put back before anything is asserted: a failed ASSERT
    // leaves the function at once and the wrong version would stay in the database for the
    // following cases.
    const int code = run();
    reopen();
    SysString::SetString(SystemString::Version, saved);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Last().text,
              QStringLiteral("Грешка при свързване!!!\nНекоректна версия на програма или база данни!!! \r\n"
                             "Програма %1, база 7.")
                  .arg(QString::fromStdString(ProductVersion::ProgramVersion())));
}

TEST_P(Startup, ACashDeskThatCannotBeReachedOnlyWarns) {
    bool connected = false;
    // The hook warns through Prompt(), which run() has redirected to m_prompt. Setting Connect
    // also changes the status line: it no longer ends in "(не е налично)" as in the case without
    // hooks.
    CashDeskHooks().Connect = [&] {
        connected = true;
        Prompt().Warning(QStringLiteral("Няма връзка с модул Каса!!!"));
    };
    CashDeskHooks().IsOpen = [] { return false; };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(m_mainShown);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Last().type, mtWarning);
    EXPECT_TRUE(m_statuses.contains(QStringLiteral("...проверка връзка с модул Каса...")));
}

TEST_P(Startup, ADatabaseWithTheForeignTableIsRefused) {
    TSimpleQuery& q = SharedManager()->NewQuery();
    q.Execute("create table BLOB_HOLDER (ID integer)", false);
    q.Release();
    // The program connects anew, so the table must be committed before the run can see it.
    SharedManager()->Database().Commit();
    // As with the version, the table is dropped and the drop committed before the assertions, so
    // that a failure here cannot make later start-ups refuse the database.
    const int code = run();
    reopen();
    TSimpleQuery& drop = SharedManager()->NewQuery();
    drop.Execute("drop table BLOB_HOLDER", false);
    drop.Release();
    SharedManager()->Database().Commit();
    EXPECT_EQ(code, 1);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Last().text, QStringLiteral("Грешка при свързване!!!\nНекоректна база данни!!!"));
}

// The real login system: files written by its administration tool, the libraries beside
// the test. The command line's user name and password log in without any dialog.
TEST_P(Startup, TheCommandLineLogsInWithoutADialog) {
    if (server().dialect != 1)
        GTEST_SKIP() << "the login stand-in's demonstration set-up uses the embedded database";
    QTemporaryDir login;
    const QString bin = QCoreApplication::applicationDirPath();
    const std::string admin = (bin + "/vendaria-login-admin --dir " + login.path()).toStdString();
    const std::string db = server().database;
    // The commands are joined with &&, so the first one that fails ends the chain and gives a
    // non-zero result. Passwords are fed through standard input by printf, two lines where two are
    // asked for.
    const std::string script =
        admin + " init --backend OstrelDll >/dev/null && printf 'secret\\n' | " + admin +
        " add-user clerk --first Иван --last Петров --admin --apps AVENDARIA >/dev/null && "
        "printf 'x\\nx\\n' | " +
        admin + " set-database --host '' --database '" + db +
        "' --dialect firebird --user VENDOPER --admin-user VENDADMN >/dev/null && "
        "printf 'x\\nx\\n' | " +
        admin +
        " set-fixed-accounts --admin-role-user VENDADMN --admin-user vadm6 "
        "--operator-user vopr7 >/dev/null && " +
        (bin + "/vendaria-dbadmin").toStdString() + " grant --quiet --database '" + db +
        "' --accounts vadm6,vopr7 >/dev/null";
    ReleaseSharedManager(); // the grants go through another engine instance
    ASSERT_EQ(std::system(script.c_str()), 0);
    qputenv("VENDARIA_LOGIN_DIR", login.path().toUtf8());
    HybridLogin::SetProgramFolder(bin.toStdString());
    m_options.Login = nullptr; // the login facade
    // A wrong password on the command line: said, and the program ends.
    EXPECT_EQ(run(TCommandLine::Parse({"clerk", "wrong"})), 1);
    EXPECT_FALSE(m_mainShown);
    ASSERT_FALSE(m_prompt.Calls().empty());
    m_prompt.Clear();
    const int code = run(TCommandLine::Parse({"clerk", "secret"}));
    // The variable is removed before the checks on the second run, so a failing one does not leave
    // it set for other cases.
    qunsetenv("VENDARIA_LOGIN_DIR");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_mainShown);
    // A silent login should say nothing, so each prompt left over is reported as a failure with
    // its own text.
    for (const auto& call : m_prompt.Calls())
        ADD_FAILURE() << call.text.toStdString();
    EXPECT_EQ(LoginInfo().User.LoginName, "clerk");
    // The person logs in as clerk, but the database connection uses the fixed account vadm6 set up
    // by the script, not the clerk's own name.
    EXPECT_EQ(LoginInfo().Database.UserName, "vadm6");
}

TEST_P(Startup, WithoutTheLoginSystemTheProgramSaysSoAndEnds) {
    QTemporaryDir empty;
    qputenv("VENDARIA_LOGIN_DIR", empty.path().toUtf8());
    HybridLogin::SetProgramFolder(empty.path().toStdString());
    m_options.Login = nullptr;
    // Both ways in are tried: two parameters give a silent login and none gives the ordinary one.
    // Each must end with code 1 and the same single message, so the prompts are cleared on every
    // round.
    for (const auto& line : {TCommandLine::Parse({"clerk", "secret"}), TCommandLine::Parse({})}) {
        m_prompt.Clear();
        EXPECT_EQ(run(line), 1);
        ASSERT_EQ(m_prompt.Calls().size(), 1u) << line.Silent;
        EXPECT_EQ(m_prompt.Last().text, QString::fromUtf8(HybridLogin::kNoLoginFiles));
    }
    qunsetenv("VENDARIA_LOGIN_DIR");
    EXPECT_FALSE(m_mainShown);
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Startup);

} // namespace
