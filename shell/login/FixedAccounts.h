#pragma once
// The fixed database accounts of the program (login-fixed-accounts.ini, mode 0600, beside the
// users file). After a login through libOstrelDll.so the program replaces the database
// account it got by one of these: the administrators' account when the returned user name is
// the administrators' role name (compared without regard to case), else the operators' one.
// One section per application code.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

struct TFixedAccountPair {
    std::string code;          // application code, "AVENDARIA"
    std::string adminRoleUser; // the back end's administrators' database user name
    std::string adminUser;     // e.g. five characters ending in the access level "6"
    std::string adminPassword;
    std::string operatorUser; // e.g. five characters ending in "7"
    std::string operatorPassword;
};

struct TFixedAccount {
    std::string user;
    std::string password;
};

class TFixedAccounts {
public:
    // Reads the file; throws ELogin when it is missing or malformed.
    static TFixedAccounts Load(const std::filesystem::path& file);
    // The file in the login folder of the running program.
    static TFixedAccounts LoadFromLoginFolder();
    // Writes the file with mode 0600.
    void save(const std::filesystem::path& file) const;

    const TFixedAccountPair* find(std::string_view code) const&;
    const TFixedAccountPair* find(std::string_view code) const&& = delete;
    // Adds or replaces the pair of pair.code after checking it. For "AVENDARIA" the account
    // names must be five characters ending in 6 (administrators) and 7 (operators), and the
    // role name eight letters. Throws ELogin.
    void set(TFixedAccountPair pair);

    // The account that replaces the returned database user name for an application code;
    // nothing when the file has no pair for the code.
    std::optional<TFixedAccount> select(std::string_view code, std::string_view returnedUser) const;

private:
    std::vector<TFixedAccountPair> m_pairs;
};

} // namespace vendaria
