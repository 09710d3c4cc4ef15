/*
 * Turns a key file with one section per application code into a list of connection records and
 * back, and finds a record by its code or module name. Load fills in defaults for absent keys and
 * stops at the first section whose port or dialect it can't use. set runs the full Check before it
 * touches the list, while save writes the list as it stands. Lookups hand out pointers into the
 * vector, so they hold only until the list changes.
 */
#include "platform/login/LoginDatabases.h"

#include "foundation/TextUtils.h"
#include "shell/login/KeyFile.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <algorithm>
#include <sys/stat.h>

namespace vendaria {

// The port appears only together with a host: "db1", 3050 and "main" give "db1/3050:main", while
// an empty host gives ":main". Check keeps "/" and ":" out of the host, so the first "/" after a
// host ends it.
std::string TApplicationDatabase::address() const {
    if (host.empty())
        return ":" + database;
    return host + "/" + std::to_string(port) + ":" + database;
}

// The comparison is exact, so "Firebird" gives 0, which Load and Check both refuse.
int TApplicationDatabase::dialectNumber() const {
    if (dialect == "firebird")
        return 1;
    if (dialect == "postgre")
        return 2;
    if (dialect == "oracle")
        return 3;
    return 0;
}

const std::string& TApplicationDatabase::userFor(bool administrator) const {
    return administrator && !adminUser.empty() ? adminUser : user;
}

// Tests adminUser, not adminPassword, so that the name and password come from the same account. An
// administrators' account with an empty password returns that empty password, not the operators'
// one.
const std::string& TApplicationDatabase::passwordFor(bool administrator) const {
    return administrator && !adminUser.empty() ? adminPassword : password;
}

std::string TLoginDatabases::DefaultModule(std::string_view code) {
    return SameLogin(code, "AVENDARIA") ? "Licenses" : std::string(code);
}

TLoginDatabases TLoginDatabases::Load(const std::filesystem::path& file) {
    const TKeyFile keys = TKeyFile::Load(file);
    TLoginDatabases result;
    for (const TKeyFile::Section& section : keys.sections()) {
        TApplicationDatabase db;
        db.code = section.name;
        // The code must be set before this line, as it is both the section to read and the source
        // of the default module name.
        db.module = keys.value(db.code, "Module", DefaultModule(db.code));
        db.host = keys.value(db.code, "Host", "");
        // The default port is the same for every dialect, so an entry on another port must name
        // it.
        if (!TryParseInt(keys.value(db.code, "Port", "3050"), db.port))
            throw ELogin("Грешен порт на " + db.code + " във файла " + file.string() + "!!!");
        db.database = keys.value(db.code, "Database", "");
        db.dialect = keys.value(db.code, "Dialect", "firebird");
        db.user = keys.value(db.code, "User", "");
        db.password = keys.value(db.code, "Password", "");
        db.adminUser = keys.value(db.code, "AdminUser", "");
        db.adminPassword = keys.value(db.code, "AdminPassword", "");
        if (db.dialectNumber() == 0)
            throw ELogin("Непознат вид база данни на " + db.code + " във файла " + file.string() + "!!!");
        result.m_databases.push_back(std::move(db));
    }
    return result;
}

// Writes every field, including defaults that Load filled in: an entry read without a port is
// saved with Port 3050.
void TLoginDatabases::save(const std::filesystem::path& file) const {
    TKeyFile keys;
    for (const TApplicationDatabase& db : m_databases) {
        keys.set(db.code, "Module", db.module);
        keys.set(db.code, "Host", db.host);
        keys.set(db.code, "Port", std::to_string(db.port));
        keys.set(db.code, "Database", db.database);
        keys.set(db.code, "Dialect", db.dialect);
        keys.set(db.code, "User", db.user);
        keys.set(db.code, "Password", db.password);
        keys.set(db.code, "AdminUser", db.adminUser);
        keys.set(db.code, "AdminPassword", db.adminPassword);
    }
    // Owner read and write only, because the passwords go into the file as they are held in
    // memory.
    keys.save(file, S_IRUSR | S_IWUSR);
}

const TApplicationDatabase* TLoginDatabases::find(std::string_view code) const& {
    auto it = std::ranges::find_if(m_databases, [&](const auto& db) { return SameLogin(db.code, code); });
    return it == m_databases.end() ? nullptr : &*it;
}

// Only the code is kept unique by set, so several entries may share a module name; the first in
// list order wins.
const TApplicationDatabase* TLoginDatabases::findModule(std::string_view module) const& {
    auto it = std::ranges::find_if(m_databases, [&](const auto& db) { return SameLogin(db.module, module); });
    return it == m_databases.end() ? nullptr : &*it;
}

void TLoginDatabases::Check(const TApplicationDatabase& db) {
    // The code becomes a section name and also an item in the users' comma-separated application
    // lists, so it can't hold the marks of either.
    if (db.code.empty() || db.code.find_first_of("[]=;#, ") != std::string::npos)
        throw ELogin("Неприемлив код на приложение: " + db.code);
    CheckLoginText("Кодът на приложението", db.code, TLoginDatabases::MaxAccountChars);
    CheckLoginText("Името на модула", db.module, TLoginDatabases::MaxAccountChars);
    if (db.module.empty() || db.module.find(';') != std::string::npos)
        throw ELogin("Името на модула е празно или съдържа ;!!!");
    // These marks would blur the parts of address(). An empty host passes, as it stands for a
    // local file.
    if (db.host.find_first_of("/:;") != std::string::npos)
        throw ELogin("Името на сървъра не може да съдържа / : ;!!!");
    if (db.port <= 0 || db.port > 65535)
        throw ELogin("Портът трябва да бъде между 1 и 65535!!!");
    if (db.database.empty() || db.database.find(';') != std::string::npos)
        throw ELogin("Базата данни е празна или съдържа ;!!!");
    if (db.dialectNumber() == 0)
        throw ELogin("Видът на базата данни трябва да бъде firebird, postgre или oracle!!!");
    // The limit covers the joined address, not the database name alone: "db1/3050:" takes 9 of the
    // 250 characters and leaves 241 for the database.
    CheckLoginText("Адресът на базата данни", db.address(), MaxAddressChars);
    CheckLoginText("Потребителят на базата данни", db.user, MaxAccountChars);
    CheckLoginText("Паролата на базата данни", db.password, MaxAccountChars);
    CheckLoginText("Потребителят на администраторите", db.adminUser, MaxAccountChars);
    CheckLoginText("Паролата на администраторите", db.adminPassword, MaxAccountChars);
    // Only the operators' user is required, since userFor falls back to it when adminUser is
    // empty.
    if (db.user.empty())
        throw ELogin("Потребителят на базата данни е празен!!!");
}

// A refused entry leaves the list untouched, as Check comes first. A match replaces the whole
// entry in its old position, including the code's spelling.
void TLoginDatabases::set(TApplicationDatabase database) {
    Check(database);
    auto it =
        std::ranges::find_if(m_databases, [&](const auto& db) { return SameLogin(db.code, database.code); });
    if (it == m_databases.end())
        m_databases.push_back(std::move(database));
    else
        *it = std::move(database);
}

} // namespace vendaria
