/*
 * Works out which table rights an access level has from the schema scripts, turns them into grant
 * and revoke statements for Firebird or PostgreSQL, and compares them with what a live database
 * reports. LevelTableRights feeds both the granting and the checking side, so the two share one
 * idea of what is expected. The public methods validate names first, then read the catalogues and
 * collect statements as text, and runAll executes a collected list in one transaction. Names go
 * into the SQL unquoted, which is why accounts and roles must pass checkedIdentifier, and why
 * comparisons have to allow for the case folding of each server.
 */
#include "schema/tool/AccountGrants.h"

#include "data/SimpleExceptions.h"
#include "foundation/Exception.h"
#include "schema/tool/SchemaScript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace vendaria {

namespace {

// The areas (script names) whose tables operators only read, and those they read and add to.
const char* const kReadOnlyAreas[] = {"01-system", "03-users-rights"};
const char* const kAddOnlyAreas[] = {"05-nomenclatures"};
// Catalogues made with the action log, read by everyone and changed by no one in the program.
const char* const kCatalogues[] = {"ACTIONTYPE", "HISTORY_TYPES"};
// The counters: the numbering procedure moves the value on for whoever saves a document.
const char* const kCounterTable = "NUMKINDDOC_NOM";
const char* const kCounterColumn = "NUMKIND_VALUE";

// Firebird keeps unquoted names in upper case, so this form is used for its catalogue lookups and
// as the common form when names are compared. The cast matters: toupper is undefined for a
// negative char.
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// PostgreSQL folds unquoted names to lower case: "create role VENDOPER" is stored as vendoper, so
// a name compared with its catalogues inside a quoted literal needs this form.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts 1 to 63 characters: a Latin letter, then up to 62 letters, digits or underscores.
// regex_match has to cover the whole text, so a name with a space, quote or semicolon fails and
// cannot end the statement it is pasted into.
bool plainIdentifier(const std::string& name) {
    static const std::regex plain("[A-Za-z][A-Za-z0-9_]{0,62}");
    return std::regex_match(name, plain);
}

// Hands the name back unchanged so that it can wrap an expression; the noun in what goes into the
// message. An empty name is refused too, as the pattern needs at least one letter.
std::string checkedIdentifier(const std::string& name, const char* what) {
    if (!plainIdentifier(name))
        throw Exception(std::string("Неприемливо име на ") + what + ": \"" + name + "\"");
    return name;
}

// A password as a quoted SQL literal: account statements take no parameters. Control
// characters are refused; quotes are doubled (PostgreSQL runs it with standard strings).
std::string passwordLiteral(const std::string& password) {
    // Refused here, so CreateAccounts stops on it before any statement has run.
    if (password.empty())
        throw Exception("Паролата на акаунт не може да бъде празна.");
    std::string literal = "'";
    for (char c : password) {
        // Without the cast, bytes of UTF-8 text such as Cyrillic would be negative where char is
        // signed, and would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw Exception("Паролата на акаунт съдържа непозволен знак.");
        // The character is copied first and a quote then gets its twin: a'b becomes 'a''b'. A
        // backslash is copied as it is, which is right only while strings follow the standard
        // rules; CreateAccounts switches that on for PostgreSQL.
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

std::string privilegeWords(const std::string& letters) {
    std::string words;
    for (char c : letters) {
        const char* word = c == 'S' ? "select" : c == 'I' ? "insert" : c == 'U' ? "update" : "delete";
        words += (words.empty() ? "" : ", ") + std::string(word);
    }
    return words;
}

// Runs one statement outside the query classes. If it yields a result, the cursor is closed so
// that it does not stay open while the following statements of the transaction run.
void runDirect(TSimpleDatabase& db, const std::string& sql) {
    auto stmt = db.Connection().prepare(sql);
    stmt->execute();
    if (stmt->hasResult())
        stmt->closeCursor();
}

} // namespace

// Reads the Firebird scripts whichever server is in use, so table names and areas come from one
// place. The area is the file name without its extension, so moving a CREATE TABLE to another
// script can change what operators may do with that table. Level 6 gets full rights; a different
// level is handled as operators.
std::map<std::string, TableRights> LevelTableRights(const std::filesystem::path& root, int level) {
    static const std::regex createTable(R"(CREATE\s+TABLE\s+([A-Za-z0-9_]+))", std::regex::icase);
    std::map<std::string, TableRights> rights;
    for (const auto& file : SchemaScripts(SchemaFolder(root, dtFirebird), false)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string script = text.str();
        const std::string area = file.stem().string();
        const auto inAreas = [&](const auto& areas) {
            return std::any_of(std::begin(areas), std::end(areas), [&](const char* a) { return area == a; });
        };
        // The search runs over the whole script text, so the table name may stand on the line
        // after CREATE TABLE. Keys are upper case, and callers have to look tables up in that
        // form.
        for (std::sregex_iterator it(script.begin(), script.end(), createTable), end; it != end; ++it) {
            const std::string table = upper((*it)[1].str());
            TableRights& r = rights[table];
            // Full rights are the starting point and the branches below narrow them for operators.
            // A table from an area in neither list keeps "SIUD", so a new script gives operators
            // full rights on its tables unless it is listed above.
            r.privileges = "SIUD";
            if (level == 6)
                continue;
            const bool catalogue = std::any_of(std::begin(kCatalogues), std::end(kCatalogues),
                                               [&](const char* c) { return table == c; });
            // This test comes before the add-only one, so the counters stay read-only whichever
            // script makes them. Tables whose names merely begin with the counter table's name are
            // read-only as well, but the exact name alone gets the updatable column:
            // NUMKINDDOC_NOM ends up with "S" plus update of NUMKIND_VALUE.
            if (inAreas(kReadOnlyAreas) || catalogue || table.starts_with(std::string(kCounterTable))) {
                r.privileges = "S";
                if (table == kCounterTable)
                    r.updateColumns = {kCounterColumn};
            } else if (inAreas(kAddOnlyAreas)) {
                r.privileges = "SI";
            }
        }
    }
    // With an empty map Grant would give no table rights and Check would find nothing to complain
    // about, so a wrong root folder must stop here.
    if (rights.empty())
        throw Exception("В " + root.string() + " няма скриптове с таблици.");
    return rights;
}

// Serves both to find the level and to validate: several callers drop the result and rely on the
// exception. After a successful call the name may be pasted into SQL.
int AccountLevel(const std::string& account) {
    checkedIdentifier(account, "акаунт");
    // The fifth character has index 4: "VEND7A" gives 7, "VEND6" gives 6. A shorter name such as
    // "VEN7", or one without a digit there, gets 9, which is refused below like other levels
    // without a role.
    const int level =
        account.size() >= 5 && std::isdigit(static_cast<unsigned char>(account[4])) ? account[4] - '0' : 9;
    if (level != 6 && level != 7)
        throw Exception("Акаунтът \"" + account + "\" е за ниво на достъп " + std::to_string(level) +
                        ": акаунтите на програмата са за ниво 6 (администратори) или 7 (оператори), "
                        "според петия знак на името.");
    return level;
}

// The role names come from the caller and go into statements unquoted, so they are checked once
// here. They are compared without regard to case because both servers fold them: "Oper" and "OPER"
// would be a single role that collects the rights of both levels.
AccountGrants::AccountGrants(TSimpleDatabase& db, std::filesystem::path schemaRoot, ProgramRoles roles)
    : m_db(db), m_root(std::move(schemaRoot)), m_roles(std::move(roles)) {
    checkedIdentifier(m_roles.administrators, "роля");
    checkedIdentifier(m_roles.operators, "роля");
    if (upper(m_roles.administrators) == upper(m_roles.operators))
        throw Exception("Ролите на администраторите и операторите трябва да са различни.");
}

// A level other than 6 yields the operators' role, so the level must already have passed
// AccountLevel or be one of the two fixed values. The reference points into this object.
const std::string& AccountGrants::role(int level) const {
    return level == 6 ? m_roles.administrators : m_roles.operators;
}

// Runs a finished query and returns the first column of its rows. Check also uses it as a yes or
// no question, where an empty result means no.
std::vector<std::string> AccountGrants::names(const std::string& catalogue) {
    std::vector<std::string> result;
    auto stmt = m_db.Connection().prepare(catalogue);
    stmt->execute();
    while (stmt->fetch())
        result.emplace_back(stmt->getText(0));
    return result;
}

// Executes the statements in order, all or nothing: the first failure rolls back those before it.
// The order of the list matters, since revokes have to come before the grants that replace them.
void AccountGrants::runAll(const std::vector<std::string>& statements) {
    m_db.EnsureOpen();
    m_db.StartTransaction();
    try {
        for (const std::string& sql : statements) {
            try {
                runDirect(m_db, sql);
            } catch (const std::exception& e) {
                throw Exception(sql + ": " + e.what());
            }
        }
        m_db.Commit();
    } catch (...) {
        // A failed Commit may already have ended the transaction, so its state is asked first. The
        // bare throw then passes on the original error.
        if (m_db.InTransaction())
            m_db.Rollback();
        throw;
    }
}

void AccountGrants::CreateAccounts(
    const std::vector<std::pair<std::string, std::string>>& accountsAndPasswords) {
    const bool firebird = m_db.Dialect() == dtFirebird;
    // A first pass that checks the names and passwords and discards the results, so one bad entry
    // refuses the whole list before the database is touched, and also in the embedded case.
    for (const auto& [account, password] : accountsAndPasswords) {
        AccountLevel(account);
        passwordLiteral(password);
    }
    if (firebird && m_db.HostName().empty())
        return; // embedded: the engine takes any account name without a password
    m_db.EnsureOpen();
    std::set<std::string> existing;
    // PostgreSQL has no "create or alter" for roles, so the choice between the two statements
    // needs the list of existing ones. Firebird's statement covers both cases by itself.
    if (!firebird)
        for (const std::string& name : names("select rolname from pg_roles"))
            existing.insert(name);
    std::vector<std::string> statements;
    // "set local" lasts until the end of the transaction, so it has to be first in the same list
    // as the passwords. It makes a backslash in a quoted password an ordinary character, as
    // passwordLiteral expects.
    if (!firebird)
        statements.push_back("set local standard_conforming_strings = on");
    for (const auto& [account, password] : accountsAndPasswords) {
        AccountLevel(account);
        // Naming the plugin makes creation and later password changes go to the same Firebird user
        // manager. On the PostgreSQL side the lookup uses the folded name: VEND7A is found as
        // vend7a and gets "alter role".
        if (firebird)
            statements.push_back("create or alter user " + account + " password " +
                                 passwordLiteral(password) + " using plugin Srp");
        else
            statements.push_back((existing.count(lower(account)) ? "alter role " : "create role ") + account +
                                 " login password " + passwordLiteral(password));
    }
    runAll(statements);
}

// Builds the statements without running them. The grantee is placed after "to" as it stands, so a
// Firebird role must arrive as "role NAME", while an account or a PostgreSQL role arrives as the
// bare name.
std::vector<std::string> AccountGrants::grantStatements(const std::string& grantee, int level) {
    std::vector<std::string> out;
    const bool firebird = m_db.Dialect() == dtFirebird;
    const std::map<std::string, TableRights> rights = LevelTableRights(m_root, level);
    std::set<std::string> present;
    // Names are raised to upper case to match the keys of the rights map. The trim removes the
    // padding of Firebird's fixed-length name columns, and a null system flag counts as an
    // ordinary object.
    for (const std::string& name : names(
             firebird
                 ? "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"
                 : "select tablename from pg_tables where schemaname = 'public'"))
        present.insert(upper(name));
    for (const auto& [table, r] : rights) {
        // A grant on a table that does not exist would fail and roll back the whole list.
        if (!present.count(table))
            continue; // reported by the schema check
        // For an operator and the counter table this gives "grant select on NUMKINDDOC_NOM to X",
        // followed by "grant update (NUMKIND_VALUE) on NUMKINDDOC_NOM to X".
        out.push_back("grant " + privilegeWords(r.privileges) + " on " + table + " to " + grantee);
        for (const std::string& column : r.updateColumns)
            out.push_back("grant update (" + column + ") on " + table + " to " + grantee);
    }
    if (firebird) {
        // Firebird grants these one object at a time, so each catalogue query is paired with the
        // words that go before the object's name. Both levels get the same rights here.
        const std::pair<const char*, const char*> kinds[] = {
            {"select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0",
             "execute on procedure "},
            {"select trim(rdb$function_name) from rdb$functions where coalesce(rdb$system_flag, 0) = 0",
             "execute on function "},
            {"select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0",
             "usage on sequence "},
            {"select trim(rdb$exception_name) from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0",
             "usage on exception "}};
        for (const auto& [catalogue, privilege] : kinds)
            for (const std::string& name : names(catalogue))
                out.push_back(std::string("grant ") + privilege + name + " to " + grantee);
    } else {
        // Without usage on a schema its objects cannot be reached, whatever rights exist on them.
        // The "on all" forms below cover the objects present at that moment, so Grant has to be
        // run again after new ones are added.
        out.push_back("grant usage on schema public, sv to " + grantee);
        out.push_back("grant usage, select, update on all sequences in schema public to " + grantee);
        out.push_back("grant execute on all routines in schema public, sv to " + grantee);
    }
    return out;
}

// Firebird revokes what was granted one object at a time ("revoke all on all" needs the
// security database, which the embedded engine may not have): every right the grantee holds.
std::vector<std::string> AccountGrants::firebirdRevokes(const std::string& grantee, bool isRole) {
    std::vector<std::string> out;
    const std::string from = (isRole ? " from role " : " from ") + grantee;
    // The catalogue has a row for each privilege letter and for column rights, while one "revoke
    // all" covers a whole table: rows S, I, U and D of a table produce a single statement.
    std::set<std::string> done;
    auto stmt = m_db.Connection().prepare(
        "select trim(rdb$relation_name), trim(rdb$privilege), rdb$object_type from rdb$user_privileges where "
        "rdb$user = '" +
        upper(grantee) + "' and rdb$user_type = " + (isRole ? "13" : "8"));
    stmt->execute();
    while (stmt->fetch()) {
        const std::string object(stmt->getText(0));
        const std::string privilege(stmt->getText(1));
        const long type = std::stol(std::string(stmt->getText(2)));
        std::string sql;
        // Role membership must be tested before the object type: in such a row the relation name
        // holds the role, so the statement is "revoke ROLE from X". An object type not handled
        // below leaves the text empty and is skipped.
        if (privilege == "M")
            sql = "revoke " + object + from;
        else if (type == 0)
            sql = "revoke all on " + object + from;
        else if (type == 5)
            sql = "revoke execute on procedure " + object + from;
        else if (type == 15)
            sql = "revoke execute on function " + object + from;
        else if (type == 14)
            sql = "revoke usage on sequence " + object + from;
        else if (type == 7)
            sql = "revoke usage on exception " + object + from;
        if (!sql.empty() && done.insert(sql).second)
            out.push_back(sql);
    }
    return out;
}

// Works in three committed steps: the roles and their rights, then Revoke for the accounts, then
// membership and the accounts' new rights. The names are validated before the first of them.
void AccountGrants::Grant(const std::vector<std::string>& accounts) {
    for (const std::string& account : accounts)
        AccountLevel(account);
    m_db.EnsureOpen();
    const bool firebird = m_db.Dialect() == dtFirebird;
    std::set<std::string> roles;
    for (const std::string& name :
         names(firebird ? "select trim(rdb$role_name) from rdb$roles" : "select rolname from pg_roles"))
        roles.insert(upper(name));
    std::vector<std::string> statements;
    for (int level : {6, 7}) {
        const std::string& r = role(level);
        // A role that already exists is stripped before it gets its rights again, so a right
        // dropped from the level's set also disappears from the role. On PostgreSQL, revoking on a
        // table takes the column rights with it. A new role there is made without login, as it
        // merely carries rights.
        if (!roles.count(upper(r)))
            statements.push_back("create role " + r + (firebird ? "" : " nologin"));
        else if (firebird)
            for (std::string& sql : firebirdRevokes(r, true))
                statements.push_back(std::move(sql));
        else
            statements.push_back("revoke all on all tables in schema public from " + r);
        for (std::string& sql : grantStatements(firebird ? "role " + r : r, level))
            statements.push_back(std::move(sql));
    }
    // Whatever an account had before (an older tool gave every account everything) goes first.
    runAll(statements);
    // Has to come before the account grants are run: on Firebird it revokes whatever the catalogue
    // lists for the account at this moment, and would take the new rights away again.
    Revoke(accounts);
    statements.clear();
    for (const std::string& account : accounts) {
        const int level = AccountLevel(account);
        statements.push_back("grant " + role(level) + " to " + account);
        if (firebird)
            for (std::string& sql : grantStatements(account, level))
                statements.push_back(std::move(sql));
    }
    runAll(statements);
}

// On Firebird the statements follow from what the catalogue says the account holds, so an unknown
// account yields none. PostgreSQL gets a fixed set of revokes plus the role memberships found.
void AccountGrants::Revoke(const std::vector<std::string>& accounts) {
    for (const std::string& account : accounts)
        AccountLevel(account);
    m_db.EnsureOpen();
    std::vector<std::string> statements;
    if (m_db.Dialect() == dtFirebird) {
        for (const std::string& account : accounts)
            for (std::string& sql : firebirdRevokes(account, false))
                statements.push_back(std::move(sql));
    } else {
        std::set<std::string> roles;
        for (const std::string& name : names("select rolname from pg_roles"))
            roles.insert(upper(name));
        for (const std::string& account : accounts) {
            // Thrown while statements are still being collected, so one unknown account leaves the
            // others untouched.
            if (!roles.count(upper(account)))
                throw Exception("Акаунтът \"" + account + "\" не съществува на сървъра.");
            // Membership is revoked just for the two program roles; other roles the account
            // belongs to are left alone. The server returns vendoper where the program has
            // VENDOPER, hence the comparison in upper case.
            for (const std::string& held :
                 names("select r.rolname from pg_auth_members m join pg_roles r on r.oid = m.roleid join "
                       "pg_roles u on u.oid = m.member where u.rolname = '" +
                       lower(account) + "'"))
                for (int level : {6, 7})
                    if (upper(held) == upper(role(level)))
                        statements.push_back("revoke " + role(level) + " from " + account);
            statements.push_back("revoke all on all tables in schema public from " + account);
            statements.push_back("revoke all on all sequences in schema public from " + account);
            statements.push_back("revoke all on schema public, sv from " + account);
        }
    }
    runAll(statements);
}

// Reads and reports without changing anything; an empty result means no difference was found. Both
// branches fill the same two maps, so the comparison at the end does not depend on the server.
std::vector<std::string> AccountGrants::Check(const std::vector<std::string>& accounts) {
    std::vector<std::string> problems;
    m_db.EnsureOpen();
    const bool firebird = m_db.Dialect() == dtFirebird;
    for (const std::string& account : accounts) {
        const int level = AccountLevel(account);
        const std::map<std::string, TableRights> expected = LevelTableRights(m_root, level);
        // table -> the privileges the account has on the whole table, and on single columns.
        std::map<std::string, std::string> whole;
        // Entries have the form "U NUMKIND_VALUE": the privilege letter, a space and the column.
        std::map<std::string, std::set<std::string>> columns;
        if (firebird) {
            // Asks for rights held by the account itself, not through its role, which is how Grant
            // gives them on Firebird.
            auto stmt = m_db.Connection().prepare(
                "select trim(rdb$relation_name), trim(rdb$privilege), trim(rdb$field_name) from "
                "rdb$user_privileges where rdb$user = '" +
                upper(account) + "' and rdb$object_type = 0 and rdb$user_type = 8");
            stmt->execute();
            while (stmt->fetch()) {
                const std::string table(stmt->getText(0));
                const std::string privilege(stmt->getText(1));
                // A null field name means the right covers the whole table; otherwise it is for
                // one column and must not count as a table right. Letters outside "SIUD" are
                // ignored.
                if (!stmt->isNull(2))
                    columns[table].insert(privilege + " " + std::string(stmt->getText(2)));
                else if (privilege.size() == 1 && std::string("SIUD").find(privilege) != std::string::npos)
                    whole[table] += privilege;
            }
            bool member = false;
            for (const std::string& r : names("select trim(rdb$relation_name) from rdb$user_privileges where "
                                              "rdb$user = '" +
                                              upper(account) + "' and rdb$privilege = 'M'"))
                member = member || r == upper(role(level));
            if (!member)
                problems.push_back(account + ": не е член на ролята " + role(level));
        } else {
            // The privilege functions below raise an error for an unknown role, so a missing
            // account gets its own line and the check goes on with the next one.
            if (names("select 1 from pg_roles where rolname = '" + lower(account) + "'").empty()) {
                problems.push_back(account + ": акаунтът не съществува на сървъра");
                continue;
            }
            const std::string a = "'" + lower(account) + "'";
            // has_table_privilege also counts rights that come through role membership, which is
            // how accounts get theirs on PostgreSQL. It answers yes throughout for a superuser, so
            // such an account with an operator's name is reported as having too much.
            auto stmt = m_db.Connection().prepare(
                "select upper(c.relname), has_table_privilege(" + a +
                ", c.oid, 'SELECT')::int, has_table_privilege(" + a +
                ", c.oid, 'INSERT')::int, has_table_privilege(" + a +
                ", c.oid, 'UPDATE')::int, has_table_privilege(" + a +
                ", c.oid, 'DELETE')::int from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                "where n.nspname = 'public' and c.relkind = 'r'");
            stmt->execute();
            while (stmt->fetch()) {
                const std::string table(stmt->getText(0));
                std::string& have = whole[table];
                // Result columns 1 to 4 must stay in the order of the letters in "SIUD": the
                // values 1, 1, 0, 0 give "SI".
                for (std::size_t i = 0; i < 4; ++i)
                    if (const std::string_view v = stmt->getText(i + 1); v == "t" || v == "true" || v == "1")
                        have += "SIUD"[i];
            }
            // Asked just for the columns the level expects. The function also says yes when the
            // account may update the whole table; that excess is then reported through the table
            // rights below.
            for (const auto& [table, r] : expected)
                for (const std::string& column : r.updateColumns)
                    if (names("select 1 where has_column_privilege(" + a + ", '" + lower(table) + "', '" +
                              lower(column) + "', 'UPDATE')")
                            .size() == 1)
                        columns[table].insert("U " + column);
            if (names("select 1 where pg_has_role(" + a + ", '" + lower(role(level)) + "', 'MEMBER')")
                    .empty())
                problems.push_back(account + ": не е член на ролята " + role(level));
            // Looks for sequences the account may not use; however many there are, they make one
            // line. The case keeps the server from calling has_sequence_privilege on a relation
            // that is not a sequence, which would be an error, as conditions may be evaluated in a
            // different order than written.
            if (!names("select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace where "
                       "n.nspname = 'public' and c.relkind = 'S' and not case when c.relkind = 'S' then "
                       "has_sequence_privilege(" +
                       a + ", c.oid, 'USAGE') end")
                     .empty())
                problems.push_back(account + ": липсва право за използване на последователностите");
        }
        for (const auto& [table, r] : expected) {
            if (!whole.count(table) && !columns.count(table) && r.privileges.empty())
                continue;
            // A table with no rights found gets an empty string here, so the letters expected for
            // it are reported as missing.
            const std::string& have = whole[table];
            for (char p : std::string("SIUD")) {
                const bool want = r.privileges.find(p) != std::string::npos;
                const bool got = have.find(p) != std::string::npos;
                if (want && !got)
                    problems.push_back(account + ": липсва " + privilegeWords(std::string(1, p)) + " на " +
                                       table);
                else if (!want && got)
                    problems.push_back(account + ": излишно " + privilegeWords(std::string(1, p)) + " на " +
                                       table);
            }
            // A column right matters only when the level lacks update on the whole table. For
            // operators this is the counter value, looked up as "U NUMKIND_VALUE".
            for (const std::string& column : r.updateColumns)
                if (r.privileges.find('U') == std::string::npos && !columns[table].count("U " + column))
                    problems.push_back(account + ": липсва update на " + table + "." + column);
        }
    }
    return problems;
}

} // namespace vendaria
