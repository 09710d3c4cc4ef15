#pragma once
// The file names and C exports of the two login libraries, as the program loads and calls
// them with dlopen/dlsym: libMrvLogin.so (zero-terminated CP1251 texts and the TLogInfoRec
// record) and libOstrelDll.so (zero-terminated UTF-16 texts in caller-allocated buffers).

#include "shell/login/LoginRecord.h"

#include <cstdint>

namespace vendaria {

// The files the program looks for. A back end is present when both its configuration file
// (in the login folder) and its library (in the program's folder) exist.
inline constexpr const char* kMrvLoginLibrary = "libMrvLogin.so";
inline constexpr const char* kMrvLoginConfig = "MrvCfg.ini";
inline constexpr const char* kOstrelLibrary = "libOstrelDll.so";
inline constexpr const char* kOstrelConfig = "OstrelConfig.xml";
// An absolute folder that holds the login files instead of the libraries' own folder.
inline constexpr const char* kLoginDirVariable = "VENDARIA_LOGIN_DIR";

// ---- libMrvLogin.so ----

// SetClientNames(name, name): accepted and ignored.
using TSetClientNamesProc = void (*)(const char*, const char*);
// ExternalLogin(parent QWidget* or null, module name, login-data name, interactive 1/0,
// interactive 1/0, record) -> true when logged in and the record is filled.
using TExternalLoginProc = bool (*)(void*, const char*, const char*, std::int32_t, std::uint8_t,
                                    TLogInfoRec*);
// GetUserRights(entries): fills the applicationsCount entries counted by the last successful
// ExternalLogin of this loaded library.
using TGetUserRightsProc = void (*)(TUserRightsEntry*);
// GetAppUsersList(entries): fills the usersCount entries counted by the last successful login.
using TGetAppUsersListProc = void (*)(TUsersInfoEntry*);
// ExternalChangePWD(parent, module name, login store host/port:path, login name, "") -> true
// when the user changed the password in the dialog.
using TExternalChangePWDProc = bool (*)(void*, const char*, const char*, const char*, const char*);
// GetApplicationDBList(module name, in/out length, buffer or null) -> the bytes needed,
// including the final zero. With a buffer of at least that length it writes the lines
// "code;module;host/port:path;dialect", separated by "\n" and zero-terminated.
using TGetApplicationDBListProc = std::int32_t (*)(const char*, std::int32_t*, char*);

// ---- libOstrelDll.so ----

// Kinds of out buffers whose size GetVarLength gives (bytes, including the final zero).
enum TOstrelBufferKind : std::int32_t {
    obkHost = 102,
    obkDatabase = 103,
    obkDatabaseText = 104,
    obkDatabaseUser = 105,
    obkDatabasePassword = 106,
    obkUserText4 = 107,
    obkUserText5 = 108,
    obkFullName = 111,
    obkLoginName = 112,
};
// The size of the fixed buffers of GetUserInfoByUserId and MrvDatabaseInfoByUser.
inline constexpr int kOstrelInfoBufferBytes = 500;

// Answers of MrvLogin, MrvLoginHidden, GetUserInfoByUserId and MrvDatabaseInfoByUser.
enum TOstrelResult : std::int32_t {
    orOk = 0,
    orRefused = 1,       // wrong user name or password, no access, cancelled, not found
    orConfiguration = 2, // a login file is missing or malformed
    orFailure = 3,       // anything else (a value that does not fit its buffer, ...)
};

// Dialect numbers: 1 firebird, 2 postgre, 3 oracle.
using TGetVarLengthProc = std::int32_t (*)(std::int32_t);
// MrvLogin(parent, application code, out host, out database, out database text, out database
// user, out database password, var port, var dialect, var user id, out user text 4, out user
// text 5, out full name, out login name) -> TOstrelResult. Shows the login dialog.
using TMrvLoginProc = std::int32_t (*)(void*, const char16_t*, char16_t*, char16_t*, char16_t*, char16_t*,
                                       char16_t*, std::int32_t*, std::int32_t*, std::int32_t*, char16_t*,
                                       char16_t*, char16_t*, char16_t*);
// MrvLoginHidden(program folder, application code, user name, password, out host, out
// database, out database text, out database user, out database password, var port, var
// dialect, var user id, out full name, out login name, 0) -> TOstrelResult.
using TMrvLoginHiddenProc = std::int32_t (*)(const char16_t*, const char16_t*, const char16_t*,
                                             const char16_t*, char16_t*, char16_t*, char16_t*, char16_t*,
                                             char16_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                                             char16_t*, char16_t*, std::int32_t);
// GetUserInfoByUserId(program folder, user id, first, middle, last name, login name, role,
// applications) -> TOstrelResult; six buffers of kOstrelInfoBufferBytes.
using TGetUserInfoByUserIdProc = std::int32_t (*)(const char16_t*, std::int32_t, char16_t*, char16_t*,
                                                  char16_t*, char16_t*, char16_t*, char16_t*);
// MrvPasswordChange(parent, user id): the password change dialog.
using TMrvPasswordChangeProc = void (*)(void*, std::int32_t);
// MrvDatabaseCountByUser(application code, user id) -> 1 when the user may use it, else 0.
using TMrvDatabaseCountByUserProc = std::int32_t (*)(const char16_t*, std::int32_t);
// MrvDatabaseInfoByUser(application code, 0, user id, out host, out database, out database
// text, out database user, out database password, out dialect name, var dialect, var port)
// -> TOstrelResult; six buffers of kOstrelInfoBufferBytes.
using TMrvDatabaseInfoByUserProc = std::int32_t (*)(const char16_t*, std::int32_t, std::int32_t, char16_t*,
                                                    char16_t*, char16_t*, char16_t*, char16_t*, char16_t*,
                                                    std::int32_t*, std::int32_t*);

} // namespace vendaria
