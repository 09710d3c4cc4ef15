#pragma once
// The program's database accounts and what each may do. The access level of an account is the
// fifth character of its name (6 administrators, 7 operators); each level has a role and a
// fixed set of rights, and an account gets its level's set and nothing more:
//   administrators: reading and writing every table, the procedures, functions, generators
//     or sequences and exceptions;
//   operators: the same, except that the rights, the settings and the catalogues are only
//     read, the code lists only read and added to (a save may add a new type text), and of a
//     counter only the value moves on.
// On PostgreSQL the rights go to the roles and the accounts are their members. Firebird 3
// applies a role's rights only to a connection that names the role, and the program names
// none, so there the accounts get the same rights directly beside their role.

#include "data/SimpleDatabase.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vendaria {

struct ProgramRoles {
    std::string administrators = "VENDADMN";
    std::string operators = "VENDOPER";
};

// What one level may do with one table: any of "S", "I", "U", "D" (select, insert, update,
// delete), and columns it may update when it may not update the whole row.
struct TableRights {
    std::string privileges;
    std::vector<std::string> updateColumns;
};

// The rights of a level (6 or 7) on each of the schema's tables, found from the scripts under
// root (which area a table is made in decides).
std::map<std::string, TableRights> LevelTableRights(const std::filesystem::path& root, int level);

// The access level an account name gives (its fifth character); refuses a name that is not a
// plain identifier or whose level has no role (only 6 and 7 have).
int AccountLevel(const std::string& account);

class AccountGrants {
public:
    AccountGrants(TSimpleDatabase& db, std::filesystem::path schemaRoot, ProgramRoles roles = {});

    // Creates the server accounts (password each) that do not exist yet, or sets the password of
    // those that do. Embedded Firebird checks no passwords: nothing to create there.
    void CreateAccounts(const std::vector<std::pair<std::string, std::string>>& accountsAndPasswords);
    // Makes the roles (when missing), gives them their level's rights and each account its
    // level's role; one transaction.
    void Grant(const std::vector<std::string>& accounts);
    // Takes from the accounts every right on the schema's objects and their role.
    void Revoke(const std::vector<std::string>& accounts);
    // What the accounts lack of their level's rights, or have beyond them, one line each.
    std::vector<std::string> Check(const std::vector<std::string>& accounts);

private:
    std::vector<std::string> firebirdRevokes(const std::string& grantee, bool isRole);
    std::vector<std::string> grantStatements(const std::string& grantee, int level);
    std::vector<std::string> names(const std::string& catalogue);
    const std::string& role(int level) const;
    void runAll(const std::vector<std::string>& statements);

    TSimpleDatabase& m_db;
    std::filesystem::path m_root;
    ProgramRoles m_roles;
};

} // namespace vendaria
