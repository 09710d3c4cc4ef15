#pragma once
// The databases the login hands out and their file (login-databases.ini, mode 0600): one
// section per application code with the module name, the connection data and the two
// database accounts (administrators' and operators'). The account passwords are the
// secrets of this file.

#include "shell/login/LoginText.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

struct TApplicationDatabase {
    std::string code;   // "AVENDARIA"
    std::string module; // the older library's module name, "Licenses"
    std::string host;   // empty: a local file of the embedded engine
    int port = 3050;
    std::string database;             // path or database name
    std::string dialect = "firebird"; // "firebird", "postgre" or "oracle"
    std::string user;                 // the operators' account
    std::string password;
    std::string adminUser; // the administrators' account; empty: the operators' one
    std::string adminPassword;

    // "host/port:database", or ":database" without a host.
    std::string address() const;
    // 1 firebird, 2 postgre, 3 oracle, 0 for anything else.
    int dialectNumber() const;
    // The account of a role (administrators fall back to the operators' account).
    const std::string& userFor(bool administrator) const;
    const std::string& passwordFor(bool administrator) const;
};

class TLoginDatabases {
public:
    // The longest address, database user name and password (CP1251 characters), as the login
    // record holds them.
    static constexpr std::size_t MaxAddressChars = 250;
    static constexpr std::size_t MaxAccountChars = kMaxLoginAccountChars;

    // Reads the file; throws ELogin when it is missing or an entry is malformed.
    static TLoginDatabases Load(const std::filesystem::path& file);
    // Writes the file with mode 0600.
    void save(const std::filesystem::path& file) const;

    // Pointers and references into the list: only on a named object, never on a temporary.
    const std::vector<TApplicationDatabase>& all() const& noexcept { return m_databases; }
    const TApplicationDatabase* find(std::string_view code) const&;
    const TApplicationDatabase* findModule(std::string_view module) const&;
    const std::vector<TApplicationDatabase>& all() const&& = delete;
    const TApplicationDatabase* find(std::string_view code) const&& = delete;
    const TApplicationDatabase* findModule(std::string_view module) const&& = delete;

    // Adds or replaces the entry of database.code after checking its fields. Throws ELogin.
    void set(TApplicationDatabase database);
    static void Check(const TApplicationDatabase& database);

    // The module name an application code has when the file does not say.
    static std::string DefaultModule(std::string_view code);

private:
    std::vector<TApplicationDatabase> m_databases;
};

} // namespace vendaria
