#pragma once
// HybridLogin: the login facade. Chooses one of the two login libraries by the files present
// (the user-management one when its configuration and library are there, else the older
// one), logs in with or without a dialog, and fills the login record with the user and the
// connection data of the program's database.

#include "foundation/Exception.h"
#include "shell/LoginInfo.h"

#include <string>

class QWidget;

namespace vendaria {

// A login library or one of its exports cannot be loaded.
VENDARIA_EXCEPTION(ELoginLibrary, Exception);

class HybridLogin {
public:
    // The program's application code and login-data name.
    static constexpr const char* kApplicationCode = "AVENDARIA";
    static constexpr const char* kLoginData = "l_data";
    static constexpr const char* kNoLoginFiles = "Не са намерени файловете на системата за вход!!!";

    // Interactive login (the library shows its dialog over `parent`). False when refused,
    // cancelled or no back end is installed (the caller shows kNoLoginFiles then: see
    // LastError); a library that cannot be loaded raises ELoginLibrary.
    static bool Login(const std::string& applicationCode, const std::string& loginData, TRLoginInfo& info,
                      bool useFixedAccount, QWidget* parent = nullptr);
    static bool SilentLogin(const std::string& applicationCode, const std::string& loginData,
                            TRLoginInfo& info, bool useFixedAccount, const std::string& password,
                            const std::string& userName);
    // The login system's password change. True when it reports the password changed (the
    // caller confirms it); the user-management back end reports nothing and confirms itself.
    static bool ChangePassword(const TRLoginInfo& info, QWidget* parent = nullptr);
    static bool MayUseApplication(const std::string& applicationCode, const TRLoginInfo& info);
    static bool ApplicationDatabase(const std::string& applicationCode, const TRLoginInfo& info,
                                    bool useFixedAccount, TRDatabase& database);
    // The older back end's module name of an application code ("Licenses" for AVENDARIA).
    static std::string ModuleName(const std::string& applicationCode);
    // Replaces the database account by one of the program's fixed accounts (from the login
    // folder's protected settings file).
    static void UseFixedAccount(const std::string& applicationCode, std::string& userName,
                                std::string& password);

    // The program folder the libraries are looked for in (default: the running program's).
    static void SetProgramFolder(const std::string& folder);
    static std::string ProgramFolder();
    // Why the last Login/SilentLogin returned false ("" when refused by the user or library).
    static const std::string& LastError();
};

} // namespace vendaria
