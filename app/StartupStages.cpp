/*
 * Puts together the standard start-up sequence and holds the database checks it uses, along with
 * the process-wide cash desk hooks. StandardStartup mainly stores closures, whose work happens
 * later, when the caller runs the sequence. Login must have filled LoginInfo() by then. The order
 * matters: the connection stage reads the local settings and opens the shared connection that the
 * following database stages work on. An exception ends the start-up, except in the two stages
 * marked Warn.
 */
#include "app/StartupStages.h"

#include "app/CashDeskHooks.h"
#include "app/LocalSettings.h"
#include "app/ProductVersion.h"
#include "app/Wiring.h"
#include "app/WorkFolder.h"
#include "controls/AccessLevel.h"
#include "controls/SqlDebugMode.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "documents/permits/Permits.h"
#include "foundation/Exception.h"
#include "originals/FtpStorage.h"
#include "originals/StorageSettings.h"
#include "registers/CodeLists.h"
#include "registers/parties/PersonInfo.h"
#include "search/blanks/DocumentFiles.h"
#include "search/export/SaveRepViews.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/SystemString.h"
#include "shell/UserSetting.h"

#include <cstdio>

namespace vendaria {

TCashDeskHooks& CashDeskHooks() {
    static TCashDeskHooks hooks;
    return hooks;
}

// Rejects a database that contains a table named BLOB_HOLDER, by throwing. It queries through the
// shared manager, so the connection must already be open.
void CheckDatabaseTables() {
    TSimpleManager* manager = SharedManager();
    TSimpleQuery& q = manager->NewQuery();
    bool foreign = false;
    {
        // The inner block ends the query's release guard before the exception below is thrown.
        TSimpleRelease release(q);
        q.ParamByName("N").SetAsString("BLOB_HOLDER");
        // PostgreSQL is asked through information_schema and other dialects through rdb$relations.
        // Both compare upper-case names and leave out system tables.
        if (manager->Database().Dialect() == dtPostgre)
            q.Execute("select count(*) from information_schema.tables where upper(table_name) = :N "
                      "and table_schema not in ('pg_catalog', 'information_schema')",
                      true);
        else
            q.Execute("select count(*) from rdb$relations where upper(trim(rdb$relation_name)) = :N "
                      "and coalesce(rdb$system_flag, 0) = 0",
                      true);
        foreign = !q.Eof() && q.Fields(0).AsInteger() > 0;
    }
    if (foreign)
        throw Exception("Некоректна база данни!!!");
}

// Returns quietly on a match; otherwise the exception text names both versions, and the sequence
// shows it to the user.
void CheckDatabaseVersion(const std::string& programVersion, const std::string& databaseVersion) {
    if (ProductVersion::Matches(programVersion, databaseVersion))
        return;
    throw Exception("Некоректна версия на програма или база данни!!! \r\nПрограма " + programVersion +
                    ", база " + databaseVersion + ".");
}

TStartupSequence StandardStartup(const TStartupEnvironment& env) {
    TStartupSequence sequence;
    // The closure copies the environment, because it runs after StandardStartup has returned. The
    // copy still holds a pointer to the work folder, so that object must outlive the run. The
    // folder is created before its path is handed to the modules that use it.
    sequence.Add({stage::WorkFolder, QStringLiteral("...създаване на работна папка..."), [env] {
                      env.WorkFolder->Create();
                      SetWorkFolderPath(env.WorkFolder->Path());
                      SetDocumentFolder(env.WorkFolder->Path());
                      OriginalsEnvironment().WorkFolder = env.WorkFolder->Path();
                      OriginalsEnvironment().SettingsFile = env.SettingsFile;
                  }});
    sequence.Add({stage::Connection, QStringLiteral("...свързване с базата..."), [env] {
                      // Settings are read first, as the documents folder and the person register
                      // plugin set below come from them.
                      ReadSystemSection(LocalSettings(), env.SettingsFile);
                      SetKeptDocumentFolder(LocalSettings().DocumentsFolder);
                      if (!LocalSettings().PersonRegisterPlugin.empty())
                          SetPersonInfoPlugin(LocalSettings().PersonRegisterPlugin);
                      const TRLoginInfo& login = LoginInfo();
                      // The access level is derived from the database user name, not from the
                      // user's login name, and is set before the source that reports it.
                      SetAccessLevel(AccessLevelFromUserName(login.Database.UserName));
                      SetAccessLevelSource([] { return AccessLevel(); });
                      const TRDatabase& db = login.Database;
                      OpenSharedConnection(db.HostName, db.Port, db.Database, db.Dialect, db.UserName,
                                           db.Password, env.Parameters);
                      InstallSqlDebugging();
                  }});
    // Drops an existing cash desk connection before the system settings are loaded; the later cash
    // desk stage connects again.
    sequence.Add({stage::SystemSettings, QStringLiteral("...зареждане на настройките..."), [] {
                      if (CashDeskHooks().Disconnect)
                          CashDeskHooks().Disconnect();
                      LoadSystemSettings(UserSetting());
                  }});
    // The table check goes first, so a foreign database is turned away before its version string
    // is read.
    sequence.Add({stage::DatabaseCheck, QStringLiteral("...проверка на базата..."), [env] {
                      CheckDatabaseTables();
                      CheckDatabaseVersion(env.ProgramVersion, SysString::GetString(SystemString::Version));
                  }});
    // Has no status line, so the splash keeps showing the previous text. It precedes the log
    // stage, which passes TdmMain::ComputerId() to LogInit.
    sequence.Add({stage::Workstation, QString(), [] { TdmMain::RegisterComputer(); }});
    sequence.Add({stage::ActionLog, QString(), [] {
                      const TRLoginInfo& login = LoginInfo();
                      LogInit(SharedManager(), login.User.UserId, TdmMain::ComputerId(), "L",
                              login.User.LoginName);
                      // A failed entry is shown once the main window is up.
                      LogAction(0, 0, 0, std::nullopt, "", 1);
                  }});
    // The saved views of the grid export come with the export; until then only the settings
    // file is remembered for it.
    SetSettingsFileName(env.SettingsFile);
    sequence.Add({stage::ExportViews, QString(),
                  [file = env.SettingsFile] { InitUnit(file, LoginInfo().User.LoginName); }});
    // Originals storage is not required to start: a failure shows a warning with this prefix and
    // the next stage follows.
    sequence.Add({stage::FtpTest, QStringLiteral("...проверка връзка с FTP сървър за оригинали..."),
                  [] { TestOriginalsStorage(); }, TStartupStage::Failure::Warn,
                  QStringLiteral("Грешка при връзка с FTP за оригинали!!!\n")});
    std::function<void()> cashDesk;
    // The hook is tested while the sequence is being built, so it has to be installed before
    // StandardStartup is called. Without it the function stays empty and Run() marks the stage as
    // skipped.
    if (CashDeskHooks().Connect)
        cashDesk = [] { CashDeskHooks().Connect(); };
    sequence.Add({stage::CashDesk, QStringLiteral("...проверка връзка с модул Каса..."), cashDesk,
                  TStartupStage::Failure::Warn, QString()});
    // Code lists and document numbering, loaded once for the whole run.
    sequence.Add({stage::Nomenclatures, QStringLiteral("...зареждане на номенклатури..."), [] {
                      LoadCodeLists();
                      InstallRegisterHooks();
                  }});
    sequence.Add({stage::UserRecord, QString(), [] { TdmMain::UpdateUserRecord(); }});
    return sequence;
}

} // namespace vendaria
