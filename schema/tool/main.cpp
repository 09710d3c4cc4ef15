// vendaria-dbadmin: creates, seeds and checks a Vendaria database from the schema scripts, gives
// the program's accounts their rights, and backs the database up and restores it.

#include "schema/tool/DatabaseBackup.h"
#include "schema/tool/SchemaAdmin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef VENDARIA_VERSION
// Used when the build sets no version. The value replaces @VERSION@ in the scripts and is compared
// with the one in the database, so builds with different values do not accept each other's
// databases.
#define VENDARIA_VERSION "0"
#endif

using namespace vendaria;

namespace {

// The command and option names here are repeated in the lists inside main; a new one has to be
// added in both places.
const char* const kUsage = R"(Usage: vendaria-dbadmin COMMAND [OPTIONS]

Commands:
  create    create the database and its tables, functions and seed data
  seed      load the seed data into a database that has the tables but no seed yet
  check     compare the database with the expected tables and the program's version; with
            --accounts also the accounts' rights with those of their access level
  grant     give the program's accounts (--accounts) the rights of their access level through
            the administrators' and operators' roles (made when missing), and nothing more
  revoke    take from the accounts (--accounts) every right and their role
  backup    write the database to --file with the server's own tool (gbak, pg_dump) and
            the number of rows of every table beside it (FILE.counts)
  restore   restore --file into the database (gbak, pg_restore), then check it and compare
            the rows with FILE.counts; with --accounts grant their rights again

Options:
  --dialect firebird|postgre   the server kind (default firebird)
  --database NAME              Firebird: database file; PostgreSQL: database name
  --host HOST                  server host; Firebird without a host opens the file embedded
  --port PORT                  server port (Firebird 3050, PostgreSQL 5432)
  --user NAME                  user name (Firebird embedded: SYSDBA by default)
  --password TEXT              password (or the environment variable VENDARIA_DB_PASSWORD)
  --schema-dir DIR             folder of the schema scripts (default: found automatically)
  --accounts A,B               the program's accounts; the fifth character of a name is its
                               access level: 6 administrators, 7 operators (vadm6,vopr7)
  --create-accounts            grant: create the accounts on the server first (or set their
                               passwords); one password a line on standard input, in the
                               order of --accounts
  --admin-role NAME            the administrators' role (default VENDADMN)
  --operator-role NAME         the operators' role (default VENDOPER)
  --file PATH                  backup, restore: the backup file
  --replace                    create, restore: drop an existing database of that name first;
                               backup: overwrite the file
  --no-seed                    create: tables and functions only
  --quiet                      print only errors and the result
  --help                       this text

Exit status: 0 on success, 1 on failure, 2 on wrong usage.
)";

// Returns the exit status for wrong usage, so callers can report and leave in one statement. The
// text goes to the error stream, apart from normal results.
int usageError(const std::string& message) {
    std::cerr << "vendaria-dbadmin: " << message << "\n\n" << kUsage;
    return 2;
}

} // namespace

// Reads and checks the whole command line first, then runs one command inside a try block. Wrong
// usage gives 2; an exception or a list of found problems gives 1.
int main(int argc, char* argv[]) {
    std::string command;
    std::map<std::string, std::string> options;
    bool replace = false, seed = true, quiet = false, createAccounts = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help wins as soon as it is reached, even when no command was given; a wrong argument
        // before it is reported first.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--replace") {
            replace = true;
        } else if (arg == "--no-seed") {
            seed = false;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--create-accounts") {
            createAccounts = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Options in this list take the next argument as their value; the switches above take
            // none.
            static const char* const withValue[] = {
                "--dialect",    "--database", "--host",       "--port",          "--user", "--password",
                "--schema-dir", "--accounts", "--admin-role", "--operator-role", "--file"};
            bool known = false;
            for (const char* name : withValue)
                known = known || arg == name;
            if (!known)
                return usageError("unknown option " + arg);
            if (i + 1 >= argc)
                return usageError(arg + " needs a value");
            // The next argument is taken whatever it looks like, so "--file --quiet" stores
            // "--quiet" as the file name. An option given twice keeps its last value.
            options[arg] = argv[++i];
        } else if (command.empty()) {
            // The first argument that is not an option is the command, wherever it stands among
            // the options; a second one is an error.
            command = arg;
        } else {
            return usageError("unexpected argument " + arg);
        }
    }
    static const char* const commands[] = {"create", "seed", "check", "grant", "revoke", "backup", "restore"};
    if (std::find(std::begin(commands), std::end(commands), command) == std::end(commands))
        return usageError(command.empty() ? "no command given" : "unknown command " + command);
    std::vector<std::string> accounts;
    // Empty pieces are dropped, so "a,,b" gives two accounts. Blanks are kept as part of a name.
    // Reading with [] also adds an empty entry for an absent option, so an option that is later
    // tested with count must not be read this way before.
    std::stringstream list(options["--accounts"]);
    for (std::string account; std::getline(list, account, ',');)
        if (!account.empty())
            accounts.push_back(account);
    // Needs of single commands are checked before the target is looked at, so nothing has been
    // connected or changed when they fail.
    if ((command == "grant" || command == "revoke") && accounts.empty())
        return usageError(command + " needs --accounts");
    if ((command == "backup" || command == "restore") && options["--file"].empty())
        return usageError(command + " needs --file");
    // Starts with the default role names and replaces just the ones given.
    ProgramRoles roles;
    if (options.count("--admin-role"))
        roles.administrators = options["--admin-role"];
    if (options.count("--operator-role"))
        roles.operators = options["--operator-role"];

    DatabaseTarget target;
    std::string dialect = options.count("--dialect") ? options["--dialect"] : "firebird";
    target.dialect = DialectFromName(dialect);
    // SchemaAdmin refuses other dialects too, but with an exception and status 1; here it counts
    // as wrong usage.
    if (target.dialect != dtFirebird && target.dialect != dtPostgre)
        return usageError("--dialect must be firebird or postgre");
    target.database = options["--database"];
    if (target.database.empty())
        return usageError("--database is required");
    // An absent host becomes empty text, which for Firebird means opening the file embedded.
    target.host = options["--host"];
    if (options.count("--port")) {
        char* end = nullptr;
        long port = std::strtol(options["--port"].c_str(), &end, 10);
        // The whole text must be a number: "3050x" leaves "x" unread and is refused. Empty text
        // converts to 0 and fails the lower limit; a number too large for long is cut to its
        // maximum and fails the upper one. The cast below therefore can't lose digits.
        if (!end || *end || port <= 0 || port > 65535)
            return usageError("--port must be a number from 1 to 65535");
        target.port = static_cast<int>(port);
    }
    // Only Firebird has a default user; for PostgreSQL the name stays empty unless given.
    target.user =
        options.count("--user") ? options["--user"] : (target.dialect == dtFirebird ? "SYSDBA" : "");
    // The option goes before the environment variable, even when its value is empty.
    if (options.count("--password"))
        target.password = options["--password"];
    else if (const char* env = std::getenv("VENDARIA_DB_PASSWORD"))
        target.password = env;

    // Everything that reaches the schema files or the server lies inside this block, so its
    // exceptions end as one message and status 1.
    try {
        // The default folder is searched for only when none was given.
        std::filesystem::path root = options.count("--schema-dir")
                                         ? std::filesystem::path(options["--schema-dir"])
                                         : DefaultSchemaRoot();
        SchemaAdmin admin(target, root, VENDARIA_VERSION);
        // With --quiet no callback is set and the progress messages vanish, while the results
        // printed below still appear. The stream and printf can be mixed because the standard
        // streams are synchronized by default.
        if (!quiet)
            admin.SetProgress([](const std::string& message) { std::cout << message << std::endl; });
        auto started = std::chrono::steady_clock::now();
        if (command == "create") {
            admin.Create(replace, seed);
            // Measured right after creation: dropping an old database and seeding are included,
            // the check that follows is not.
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("Базата данни %s е създадена за %.2f s.\n", target.database.c_str(), seconds);
        } else if (command == "seed") {
            admin.Seed();
            std::printf("Началните данни са заредени.\n");
        } else if (command == "grant") {
            if (createAccounts) {
                // All passwords are read before the first account is created, so input that ends
                // too early changes nothing on the server.
                std::vector<std::pair<std::string, std::string>> withPasswords;
                for (const std::string& account : accounts) {
                    std::string password;
                    // Line by line, the password belongs to the account at the same place in
                    // --accounts. An empty line is accepted as an empty password; only the end of
                    // the input is an error.
                    if (!std::getline(std::cin, password))
                        return usageError("--create-accounts needs a password a line on standard input");
                    // Input with Windows line ends leaves "\r" at the end of each line, which
                    // would otherwise become part of the password.
                    if (!password.empty() && password.back() == '\r')
                        password.pop_back();
                    withPasswords.emplace_back(account, password);
                }
                admin.CreateAccounts(withPasswords);
            }
            // Comes after the creation, because rights can only be given to accounts that exist.
            admin.Grant(accounts, roles);
            std::printf("Правата са дадени.\n");
        } else if (command == "revoke") {
            admin.Revoke(accounts, roles);
            std::printf("Правата са отнети.\n");
        } else if (command == "backup") {
            DatabaseBackup backup(admin, root);
            const RowCounts counts = backup.Backup(options["--file"], replace);
            // Adds up the rows of the tables for the message; the separate numbers are in the
            // counts file beside the backup.
            long long rows = 0;
            for (const auto& [table, n] : counts)
                rows += n;
            std::printf("Архивът %s е записан: %zu таблици, %lld реда.\n", options["--file"].c_str(),
                        counts.size(), rows);
        } else if (command == "restore") {
            DatabaseBackup backup(admin, root);
            const std::vector<std::string> problems = backup.Restore(options["--file"], replace);
            for (const auto& problem : problems)
                std::printf("  %s\n", problem.c_str());
            // Leaves before the grants, so accounts get no rights on a database whose restore did
            // not pass its check.
            if (!problems.empty()) {
                std::printf("Възстановената база данни има %zu несъответствия.\n", problems.size());
                return 1;
            }
            // Optional: without --accounts the restored database gets no grants from here.
            if (!accounts.empty())
                admin.Grant(accounts, roles);
            std::printf("Базата данни %s е възстановена и проверена: броят на редовете съвпада.\n",
                        target.database.c_str());
        }
        // A creation is followed by the same check as the check command, so create also ends with
        // status 1 when tables or the version do not fit.
        if (command == "check" || command == "create") {
            SchemaCheck check = admin.Check();
            // Rights are compared only for the check command. Their problems join the same list,
            // so one missing right is enough to make ok() false.
            if (command == "check" && !accounts.empty())
                for (std::string& problem : admin.CheckGrants(accounts, roles))
                    check.problems.push_back(std::move(problem));
            for (const auto& problem : check.problems)
                std::printf("  %s\n", problem.c_str());
            if (!check.ok()) {
                std::printf("Проверката откри %zu несъответствия.\n", check.problems.size());
                return 1;
            }
            std::printf("Проверката е успешна: версия %s, всички таблици са налице.\n",
                        check.version.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        // Goes to the error stream, so it is still seen with --quiet or when the results are
        // redirected.
        std::fprintf(stderr, "vendaria-dbadmin: %s\n", e.what());
        return 1;
    }
}
