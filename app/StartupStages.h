#pragma once
// The program's start-up stages, in their order: work folder, settings file and access level
// with the shared connection, system strings, the database checks, workstation, action log,
// saved export views, FTP test, cash-desk link, code lists and numbering, the user's row.

#include "app/StartupSequence.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vendaria {

class TWorkFolder;

struct TStartupEnvironment {
    TWorkFolder* WorkFolder = nullptr;
    std::filesystem::path SettingsFile;  // MrvVendaria.ini
    std::vector<std::string> Parameters; // the command line ("DEBUG")
    std::string ProgramVersion;          // compared with system string 0
};

// Stage names, for tests and for code that adds or replaces a stage.
namespace stage {
constexpr const char* WorkFolder = "work-folder";
constexpr const char* Connection = "connection";
constexpr const char* SystemSettings = "system-settings";
constexpr const char* DatabaseCheck = "database-check";
constexpr const char* Workstation = "workstation";
constexpr const char* ActionLog = "action-log";
constexpr const char* ExportViews = "export-views";
constexpr const char* FtpTest = "ftp-test";
constexpr const char* CashDesk = "cash-desk";
constexpr const char* Nomenclatures = "nomenclatures";
constexpr const char* UserRecord = "user-record";
} // namespace stage

TStartupSequence StandardStartup(const TStartupEnvironment& environment);

// The database checks on their own: a foreign table "BLOB_HOLDER" makes the database wrong;
// a version other than the program's stops with the version message.
void CheckDatabaseTables();
void CheckDatabaseVersion(const std::string& programVersion, const std::string& databaseVersion);

} // namespace vendaria
