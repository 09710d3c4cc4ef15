#include "platform/login/LoginService.h"

#include "platform/login/PasswordHash.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

namespace vendaria {

// Members are initialised in the order the class declares them, so m_folder must stay declared
// first: both loads build their paths from it.
TLoginService::TLoginService(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_users(TLoginUsers::Load(m_folder / kLoginUsersFile)),
      m_databases(TLoginDatabases::Load(m_folder / kLoginDatabasesFile)) {}

const TApplicationDatabase& TLoginService::application(std::string_view code) const {
    if (const TApplicationDatabase* db = m_databases.find(code))
        return *db;
    throw ELogin("Приложението " + std::string(code) + " не е описано във файла " + kLoginDatabasesFile +
                 "!!!");
}

const TApplicationDatabase& TLoginService::module(std::string_view name) const {
    if (const TApplicationDatabase* db = m_databases.findModule(name))
        return *db;
    throw ELogin("Модулът " + std::string(name) + " не е описан във файла " + kLoginDatabasesFile + "!!!");
}

TLoginCheck TLoginService::check(std::string_view login, std::string_view password,
                                 const TApplicationDatabase& application, const TLoginUser** user) const {
    const TLoginUser* found = m_users.findLogin(login);
    if (found == nullptr || !VerifyPassword(found->passwordHash, password))
        return TLoginCheck::BadCredentials;
    // Access is tested after the password, so NoAccess is answered only to someone who gave the
    // right password.
    if (!found->mayUse(application.code))
        return TLoginCheck::NoAccess;
    // Written only on Granted; other answers leave the caller's pointer as it was. The pointer
    // refers to m_users and ends with the next successful changePassword.
    if (user != nullptr)
        *user = found;
    return TLoginCheck::Granted;
}

bool TLoginService::changePassword(int userId, std::string_view oldPassword, std::string_view newPassword) {
    const TLoginUser* user = m_users.findId(userId);
    if (user == nullptr || !VerifyPassword(user->passwordHash, oldPassword))
        return false;
    CheckNewPassword(newPassword);
    // Re-read the file so that a change made meanwhile by the tool is kept.
    const std::filesystem::path file = m_folder / kLoginUsersFile;
    TLoginUsers current = TLoginUsers::Load(file);
    // Throws if the user is gone from the file just read, before anything is written.
    current.setPasswordHash(userId, HashPassword(newPassword));
    current.save(file);
    // Memory is replaced only after the save succeeds, so a failed write leaves the old hash in
    // use here.
    m_users = std::move(current);
    return true;
}

std::string TLoginService::Message(TLoginCheck check) {
    switch (check) {
    case TLoginCheck::Granted:
        return {};
    case TLoginCheck::BadCredentials:
        return "Грешно потребителско име или парола!!!";
    case TLoginCheck::NoAccess:
        return "Потребителят няма достъп до това приложение!!!";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

void TLoginService::CheckNewPassword(std::string_view password) {
    if (password.empty())
        throw ELogin("Паролата не може да бъде празна!!!");
    CheckLoginText("Паролата", password, TLoginDatabases::MaxAccountChars);
}

} // namespace vendaria
