/*
 * Keeps the login users as a list read from and written to a key file, with lookups by login name
 * and by id. Load builds the list section by section and refuses a repeated login or id; add
 * applies the same uniqueness rule after the wider field checks of Check. Changes through add and
 * setPasswordHash stay in memory until save is called. The pointers that lookups return hold only
 * until the list changes.
 */
#include "platform/login/LoginUsers.h"

#include "foundation/TextUtils.h"
#include "shell/login/KeyFile.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <algorithm>
#include <sys/stat.h>

namespace vendaria {

namespace {

// Blank items are dropped and the others trimmed: "A, ,B," gives "A" and "B".
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string item = TrimSet(text.substr(0, comma), kBlankChars);
        if (!item.empty())
            result.push_back(item);
        // Without a further comma the rest becomes empty, which ends the loop; otherwise it
        // continues just past the comma.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return result;
}

} // namespace

std::string TLoginUser::fullName() const {
    std::string name = firstName;
    if (!middleName.empty())
        name += ' ' + middleName;
    name += ' ' + lastName;
    // Trimming removes the joining space left over when the first or last name is empty.
    return TrimSet(name, kBlankChars);
}

// Load accepts exactly these two words, so a change here must be made there too, or saved files
// will no longer load.
std::string TLoginUser::roleName() const {
    return administrator ? "administrator" : "operator";
}

// The reverse of SplitList; it relies on codes without commas, which Check ensures for added
// users.
std::string TLoginUser::applicationList() const {
    std::string text;
    for (const std::string& code : applications)
        text += (text.empty() ? "" : ",") + code;
    return text;
}

// An empty list allows no application, and the administrator role gives no access beyond the list.
bool TLoginUser::mayUse(std::string_view applicationCode) const {
    return std::ranges::any_of(applications,
                               [&](const std::string& code) { return SameLogin(code, applicationCode); });
}

TLoginUsers TLoginUsers::Load(const std::filesystem::path& file) {
    const TKeyFile keys = TKeyFile::Load(file);
    TLoginUsers result;
    for (const TKeyFile::Section& section : keys.sections()) {
        TLoginUser user;
        user.login = section.name;
        const std::string where = " на потребител " + section.name + " във файла " + file.string() + "!!!";
        // The id has no default: each section must give a positive number.
        if (!TryParseInt(keys.value(section.name, "Id", ""), user.id) || user.id <= 0)
            throw ELogin("Грешен номер" + where);
        user.firstName = keys.value(section.name, "FirstName", "");
        user.middleName = keys.value(section.name, "MiddleName", "");
        user.lastName = keys.value(section.name, "LastName", "");
        // An absent role means operator, so administrator rights must be written out. Any other
        // spelling, even in letter case, is refused.
        const std::string role = keys.value(section.name, "Role", "operator");
        if (role != "administrator" && role != "operator")
            throw ELogin("Грешна роля" + where);
        user.administrator = role == "administrator";
        user.applications = SplitList(keys.value(section.name, "Applications", ""));
        user.passwordHash = keys.value(section.name, "PasswordHash", "");
        // Compares with the users read so far, so the second of two clashing entries is the one
        // reported, and the whole load fails.
        if (result.findLogin(user.login) != nullptr || result.findId(user.id) != nullptr)
            throw ELogin("Повторен потребител" + where);
        result.m_users.push_back(std::move(user));
    }
    return result;
}

void TLoginUsers::save(const std::filesystem::path& file) const {
    TKeyFile keys;
    for (const TLoginUser& user : m_users) {
        keys.set(user.login, "Id", std::to_string(user.id));
        keys.set(user.login, "FirstName", user.firstName);
        keys.set(user.login, "MiddleName", user.middleName);
        keys.set(user.login, "LastName", user.lastName);
        keys.set(user.login, "Role", user.roleName());
        keys.set(user.login, "Applications", user.applicationList());
        keys.set(user.login, "PasswordHash", user.passwordHash);
    }
    // Owner read and write only, as the file holds the password hashes.
    keys.save(file, S_IRUSR | S_IWUSR);
}

const TLoginUser* TLoginUsers::findLogin(std::string_view login) const& {
    auto it = std::ranges::find_if(m_users, [&](const TLoginUser& u) { return SameLogin(u.login, login); });
    return it == m_users.end() ? nullptr : &*it;
}

const TLoginUser* TLoginUsers::findId(int id) const& {
    auto it = std::ranges::find_if(m_users, [&](const TLoginUser& u) { return u.id == id; });
    return it == m_users.end() ? nullptr : &*it;
}

void TLoginUsers::Check(const TLoginUser& user) {
    // Blanks inside a login name are allowed, unlike in an application code; only those at the
    // ends are refused.
    if (TrimSet(user.login, kBlankChars) != user.login || user.login.empty())
        throw ELogin("Потребителското име е празно или започва или завършва с интервал!!!");
    if (user.login.find_first_of("[]=;#,") != std::string::npos)
        throw ELogin("Потребителското име не може да съдържа знаците [ ] = ; # ,!!!");
    CheckLoginText("Потребителското име", user.login, MaxLoginChars);
    CheckLoginText("Името", user.firstName, MaxNameChars);
    CheckLoginText("Презимето", user.middleName, MaxNameChars);
    CheckLoginText("Фамилията", user.lastName, MaxNameChars);
    // The joined name has its own limit: three parts of 20 characters each pass alone, but make 62
    // with the two spaces and are refused.
    CheckLoginText("Пълното име", user.fullName(), MaxNameChars);
    // A comma inside a code would split it in two at the next Load.
    for (const std::string& code : user.applications)
        if (code.find_first_of("[]=;#, ") != std::string::npos)
            throw ELogin("Неприемлив код на приложение: " + code);
    if (user.passwordHash.empty())
        throw ELogin("Потребителят няма парола!!!");
}

int TLoginUsers::add(TLoginUser user) {
    Check(user);
    if (findLogin(user.login) != nullptr)
        throw ELogin("Потребител " + user.login + " вече съществува!!!");
    // Takes one more than the highest id, so gaps are not filled: ids 1, 2 and 7 give 8, and an
    // empty list gives 1.
    if (user.id == 0) {
        user.id = 1;
        for (const TLoginUser& u : m_users)
            user.id = std::max(user.id, u.id + 1);
    } else if (user.id < 0 || findId(user.id) != nullptr) {
        throw ELogin("Номер " + std::to_string(user.id) + " е зает или неприемлив!!!");
    }
    m_users.push_back(std::move(user));
    // Read from the stored entry, as user has been moved from.
    return m_users.back().id;
}

void TLoginUsers::setPasswordHash(int id, std::string hash) {
    // Searches again instead of using findId, which returns a pointer to const.
    auto it = std::ranges::find_if(m_users, [&](const TLoginUser& u) { return u.id == id; });
    if (it == m_users.end())
        throw ELogin("Няма потребител с номер " + std::to_string(id) + "!!!");
    it->passwordHash = std::move(hash);
}

} // namespace vendaria
