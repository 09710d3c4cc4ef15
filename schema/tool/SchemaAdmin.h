#pragma once
// Creating, seeding and checking a Vendaria database from the schema scripts: the work of
// the administration tool, also used by tests to make their databases. It never drops or
// overwrites an existing database unless told to replace it.

#include "data/SimpleDatabase.h"
#include "schema/tool/AccountGrants.h"
#include "schema/tool/SchemaScript.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {

struct DatabaseTarget {
    int dialect = dtFirebird;
    std::string database; // Firebird file (embedded when host is empty) or PostgreSQL database name
    std::string host;
    int port = 0; // 0: the dialect's default
    std::string user;
    std::string password;
};

struct SchemaCheck {
    std::string version;               // system string 0, empty when missing
    std::vector<std::string> problems; // missing or unexpected tables and columns, version mismatch
    bool ok() const { return problems.empty(); }
};

// The same on an open database (the schema's owner connected): gives, on commit, each account
// the rights of its access level (AccountGrants). An account name must be a plain identifier
// (it becomes statement text) ending its fifth character in 6 or 7; anything else is refused
// before a statement runs.
void GrantProgramRights(TSimpleDatabase& db, const std::vector<std::string>& accounts);

class SchemaAdmin {
public:
    using Progress = std::function<void(const std::string& message)>;

    SchemaAdmin(DatabaseTarget target, std::filesystem::path schemaRoot, std::string version);

    bool DatabaseExists();
    // Creates the empty database; an existing one is an error unless replace is set.
    void CreateEmpty(bool replace);
    // Runs the structure scripts (seed=false) or the seed scripts (seed=true).
    void RunScripts(bool seed);
    // Empty database, structure and (unless told otherwise) seed.
    void Create(bool replace, bool seed = true);
    // Seeds a database that has the structure but no seed yet.
    void Seed();
    SchemaCheck Check();
    // Gives the program's database accounts the rights of their access level through the
    // levels' roles (AccountGrants); Revoke takes them away. The accounts must exist.
    void Grant(const std::vector<std::string>& accounts, const ProgramRoles& roles = {});
    void Revoke(const std::vector<std::string>& accounts, const ProgramRoles& roles = {});
    // Creates the accounts on the server, or sets the passwords of those that exist.
    void CreateAccounts(const std::vector<std::pair<std::string, std::string>>& accountsAndPasswords);
    // What the accounts lack of their level's rights or have beyond them.
    std::vector<std::string> CheckGrants(const std::vector<std::string>& accounts,
                                         const ProgramRoles& roles = {});
    // A connected database object on the target.
    std::unique_ptr<TSimpleDatabase> Connect(const std::string& databaseName = {}) const;

    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    const DatabaseTarget& Target() const { return m_target; }

private:
    // A database object with the target's connection data, not yet connected.
    std::unique_ptr<TSimpleDatabase> unopened(const std::string& databaseName = {}) const;
    void report(const std::string& message) const;
    void dropExisting();

    DatabaseTarget m_target;
    std::filesystem::path m_root;
    std::string m_version;
    Progress m_progress;
};

} // namespace vendaria
