#pragma once
// What both login libraries do behind their exports: read the users and databases files of
// the login folder, check a user name and password for an application, and change a
// password. Passwords are only ever compared with their salted hashes.

#include "platform/login/LoginDatabases.h"
#include "platform/login/LoginUsers.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vendaria {

enum class TLoginCheck { Granted, BadCredentials, NoAccess };

class TLoginService {
public:
    // Reads login-users.ini and login-databases.ini of the folder; throws ELogin.
    explicit TLoginService(std::filesystem::path folder);

    const std::filesystem::path& folder() const noexcept { return m_folder; }
    const TLoginUsers& users() const noexcept { return m_users; }
    const TLoginDatabases& databases() const noexcept { return m_databases; }

    // The entry of an application code or of an older module name; throws ELogin when the
    // databases file has none.
    const TApplicationDatabase& application(std::string_view code) const;
    const TApplicationDatabase& module(std::string_view module) const;

    // Checks a user name (any letter case) and password for an application. An unknown user
    // and a wrong password give the same answer. On Granted, *user points to the user.
    TLoginCheck check(std::string_view login, std::string_view password,
                      const TApplicationDatabase& application, const TLoginUser** user = nullptr) const;

    // Stores a hash of the new password in the users file when the old one is right.
    // Returns false for a wrong old password; throws ELogin when the new one is not
    // acceptable (empty, or with a character outside CP1251) or the file cannot be written.
    bool changePassword(int userId, std::string_view oldPassword, std::string_view newPassword);

    // The Bulgarian message for a refused login.
    static std::string Message(TLoginCheck check);
    // Checks a new password: not empty, CP1251 characters only, at most 50 of them (the
    // login record's limit). Throws ELogin.
    static void CheckNewPassword(std::string_view password);

private:
    std::filesystem::path m_folder;
    TLoginUsers m_users;
    TLoginDatabases m_databases;
};

} // namespace vendaria
