#include "LoginTestFolder.h"

#include "platform/login/BackendConfig.h"
#include "platform/login/LoginDatabases.h"
#include "platform/login/LoginUsers.h"
#include "platform/login/PasswordHash.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vendaria::test {

std::filesystem::path MakeTempFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-login-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

TLoginTestFolder::TLoginTestFolder() : m_path(MakeTempFolder()) {
    TLoginUsers users;
    auto add = [&](const TTestUser& who, const char* first, const char* middle, const char* last, bool admin,
                   std::vector<std::string> apps) {
        TLoginUser user;
        user.id = who.id;
        user.login = who.login;
        user.firstName = first;
        user.middleName = middle;
        user.lastName = last;
        user.administrator = admin;
        user.applications = std::move(apps);
        user.passwordHash = HashPassword(who.password);
        users.add(user);
    };
    add(kAdmin, "Иван", "Петров", "Иванов", true, {"AVENDARIA", "DAVU"});
    // The operator gets PGAPP as well as AVENDARIA, so two of the three databases below.
    add(kOperator, "Мария", "", "Георгиева", false, {"AVENDARIA", "PGAPP"});
    add(kCashier, "Петър", "", "Касиеров", false, {"DAVU"});
    users.save(file(kLoginUsersFile));

    TLoginDatabases databases;
    TApplicationDatabase vendaria;
    vendaria.code = "AVENDARIA";
    vendaria.module = "Licenses";
    vendaria.host = "dbserver";
    vendaria.port = 3051;
    vendaria.database = "/srv/vendaria.fdb";
    vendaria.user = "VENDOPER";
    // The space, semicolon, equals sign and the Cyrillic letters below would come back changed
    // from a store that mishandled separators or encoding.
    vendaria.password = "op pw;=";
    vendaria.adminUser = "VENDADMN";
    vendaria.adminPassword = "adm-пароля";
    databases.set(vendaria);
    // Host, port, dialect and the admin login stay at the defaults of TApplicationDatabase here.
    TApplicationDatabase davu;
    davu.code = "DAVU";
    davu.module = "Davu";
    davu.database = "/srv/davu.fdb";
    davu.user = "davu7";
    davu.password = "d-pw";
    databases.set(davu);
    TApplicationDatabase pg;
    pg.code = "PGAPP";
    pg.module = "PgModule";
    pg.host = "127.0.0.1";
    pg.port = 5432;
    pg.database = "vendaria";
    pg.dialect = "postgre";
    pg.user = "pgop7";
    pg.password = "pg";
    databases.set(pg);
    databases.save(file(kLoginDatabasesFile));

    std::ofstream(file(kMrvLoginConfig)) << DefaultMrvConfigText();
    std::ofstream(file(kOstrelConfig)) << DefaultOstrelConfigText();
    activate();
}

TLoginTestFolder::~TLoginTestFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TLoginTestFolder::copyTo(const std::filesystem::path& target) const {
    // Creates the target if it is absent, but its parent must exist. Files of the same name are
    // replaced and others in the target stay.
    std::filesystem::copy(m_path, target,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return target;
}

void TLoginTestFolder::activate() const {
    setenv(kLoginDirVariable, m_path.c_str(), 1);
}

QApplication& TestApplication() {
    // Must come before the application is constructed. A platform already chosen outside, such as
    // an X server, is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps referring to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "test_login";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

} // namespace vendaria::test
