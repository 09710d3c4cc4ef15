#pragma once
// Where the login files live: the folder named by VENDARIA_LOGIN_DIR (absolute), else the
// program's folder, which is where the login libraries sit. Also the error every part of the
// login raises.

#include "foundation/Exception.h"

#include <filesystem>

namespace vendaria {

// A login file is missing or malformed, or a value is not acceptable. The message is
// Bulgarian and never holds a password.
VENDARIA_EXCEPTION(ELogin, Exception);

// The file names inside the login folder.
inline constexpr const char* kLoginUsersFile = "login-users.ini";
inline constexpr const char* kLoginDatabasesFile = "login-databases.ini";
inline constexpr const char* kLoginFixedAccountsFile = "login-fixed-accounts.ini";

// The login folder: VENDARIA_LOGIN_DIR when set, else defaultFolder. Throws ELogin when the
// variable is set but not an absolute path (a login file is never looked up relative to the
// working folder).
std::filesystem::path LoginFolder(const std::filesystem::path& defaultFolder);

// The folder of the shared library that holds this code (for the login libraries).
std::filesystem::path LibraryFolder();
// The folder of the running executable (for the program and the administration tool).
std::filesystem::path ExecutableFolder();

} // namespace vendaria
