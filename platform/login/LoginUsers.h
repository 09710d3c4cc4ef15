#pragma once
// The users of the login system and their file (login-users.ini, mode 0600): one section per
// login name with the user's id, names, role, the application codes the user may use and
// the salted password hash. No password is ever kept in the clear.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

struct TLoginUser {
    int id = 0;
    std::string login;
    std::string firstName;
    std::string middleName;
    std::string lastName;
    bool administrator = false;
    std::vector<std::string> applications; // application codes, e.g. "AVENDARIA"
    std::string passwordHash;

    // "first middle last", or "first last" without a middle name.
    std::string fullName() const;
    // "administrator" or "operator".
    std::string roleName() const;
    // The application codes joined with ",".
    std::string applicationList() const;
    bool mayUse(std::string_view applicationCode) const;
};

class TLoginUsers {
public:
    // The longest login name and full name (CP1251 characters), as the login record holds them.
    static constexpr std::size_t MaxLoginChars = 50;
    static constexpr std::size_t MaxNameChars = 50;

    // Reads the users file; throws ELogin when it is missing or a user's entry is malformed.
    static TLoginUsers Load(const std::filesystem::path& file);
    // Writes the users file with mode 0600.
    void save(const std::filesystem::path& file) const;

    // Pointers and references into the list: only on a named object, never on a temporary.
    const std::vector<TLoginUser>& all() const& noexcept { return m_users; }
    const std::vector<TLoginUser>& all() const&& = delete;
    // The user of a login name, compared without regard to letter case; null when none.
    const TLoginUser* findLogin(std::string_view login) const&;
    const TLoginUser* findId(int id) const&;
    const TLoginUser* findLogin(std::string_view login) const&& = delete;
    const TLoginUser* findId(int id) const&& = delete;

    // Adds a user after checking every field (names, id and login unique, a password hash
    // present); a zero id takes the next free one. Returns the id. Throws ELogin.
    int add(TLoginUser user);
    // Replaces the password hash of a user; throws ELogin when the id is unknown.
    void setPasswordHash(int id, std::string hash);

    // Checks the fields of a user as add does (without the uniqueness checks).
    static void Check(const TLoginUser& user);

private:
    std::vector<TLoginUser> m_users;
};

} // namespace vendaria
