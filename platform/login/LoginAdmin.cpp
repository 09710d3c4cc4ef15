// vendaria-login-admin: sets up the login folder of the login libraries. Adds users and sets
// their passwords (read from standard input, or with a prompt without echo on a terminal), sets
// the databases the login hands out and the program's fixed database accounts, and lists the
// users (never their password hashes) and databases (never their passwords).

#include "foundation/TextUtils.h"
#include "platform/login/BackendConfig.h"
#include "platform/login/LoginDatabases.h"
#include "platform/login/LoginService.h"
#include "platform/login/LoginUsers.h"
#include "platform/login/PasswordHash.h"
#include "shell/login/FixedAccounts.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace vendaria {
namespace {

namespace fs = std::filesystem;

// Printed by run for --help and when no command is given. A new command or option has to be added
// here, in run's chain of commands and, if it takes no value, in parse's list of flags.
constexpr const char* kUsage = R"(Usage: vendaria-login-admin [--dir FOLDER] COMMAND [OPTIONS]

The login folder is FOLDER, else $VENDARIA_LOGIN_DIR (absolute), else the tool's own folder.

Commands:
  init --backend MrvLogin|OstrelDll
        write the configuration file of that login library when it is missing
  add-user LOGIN --first NAME [--middle NAME] --last NAME [--id N] [--admin]
           [--apps CODE,...] [--password TEXT]
        add a user (applications default to AVENDARIA)
  set-password LOGIN [--password TEXT]
  list-users
  set-database [--app CODE] [--module NAME] [--host HOST] [--port N] --database PATH
               --dialect firebird|postgre|oracle --user NAME [--admin-user NAME]
               [--password TEXT] [--admin-password TEXT] [--fixed-accounts]
        set the database an application code gets (AVENDARIA by default) and its database
        accounts: the operators' (--user) and, when given, the administrators' (--admin-user).
        With --fixed-accounts the two are only the names that tell administrators from
        operators, replaced by the fixed accounts (set-fixed-accounts): no password is asked
        for or stored
  list-databases
  set-fixed-accounts [--app CODE] --admin-role-user NAME --admin-user NAME --operator-user NAME
                     [--admin-password TEXT] [--operator-password TEXT]
        set the program's fixed database accounts that replace the account libOstrelDll.so
        returns: the administrators' one when that account is --admin-role-user

Passwords are read from standard input, one line each in the order of the command's
accounts, or asked for without echo on a terminal. --password and the other password
options are meant for scripts only: a command line can be seen by other users.
)";

// The command line split in two: positional[0] is the command and positional[1] the login name
// where one is needed. Options are keyed by their full name with the dashes, and a repeated option
// keeps its last value.
struct TArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // "--admin" -> ""

    // Nothing means that the option was not given, which differs from an option given with empty
    // text.
    std::optional<std::string> get(const std::string& name) const {
        auto it = options.find(name);
        return it == options.end() ? std::nullopt : std::optional(it->second);
    }
    // Only a missing option throws; an empty value passes and is left to the later checks.
    std::string require(const std::string& name) const {
        if (auto value = get(name))
            return *value;
        throw ELogin("missing option " + name);
    }
    bool has(const std::string& name) const { return options.contains(name); }
};

// Carries out one command per process. run sets m_folder before it calls a command method, and all
// of them build their file paths from it. The changing commands load a file, alter it in memory
// and save it as the last step, so an exception on the way leaves the old file as it was.
class TAdminTool {
public:
    int run(int argc, char** argv);

private:
    TArgs parse(int argc, char** argv);
    std::string readPassword(const std::string& prompt, const std::optional<std::string>& option);

    void init(const TArgs& args);
    void addUser(const TArgs& args);
    void setPassword(const TArgs& args);
    void listUsers();
    void setDatabase(const TArgs& args);
    void listDatabases();
    void setFixedAccounts(const TArgs& args);

    // A missing file gives an empty list, so the first add-user works in a new folder.
    TLoginUsers loadUsers() const {
        return fs::exists(m_folder / kLoginUsersFile) ? TLoginUsers::Load(m_folder / kLoginUsersFile)
                                                      : TLoginUsers();
    }

    fs::path m_folder;
    // Keeps the warning to one per run, although a command may take two passwords from options.
    bool m_warnedAboutOption = false;
};

// Options may stand before or after the command. For example, set-database --port 3050
// --fixed-accounts gives one positional argument, --port with 3050 and --fixed-accounts with empty
// text.
TArgs TAdminTool::parse(int argc, char** argv) {
    static const std::vector<std::string> flags = {"--admin", "--help", "--fixed-accounts"};
    TArgs args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            args.positional.push_back(arg);
        } else if (std::ranges::find(flags, arg) != flags.end()) {
            args.options[arg] = "";
        } else {
            // Whatever is not in flags takes the next argument as its value, even one that begins
            // with dashes: --first --last stores --last as the first name. A new option without a
            // value must therefore join flags, or it would swallow the argument after it.
            if (i + 1 >= argc)
                throw ELogin("option " + arg + " needs a value");
            args.options[arg] = argv[++i];
        }
    }
    return args;
}

// Takes the password from the option if given, else one line of piped input, else a prompt on the
// terminal. Only the prompt asks twice, because only there can an unseen typing slip occur.
std::string TAdminTool::readPassword(const std::string& prompt, const std::optional<std::string>& option) {
    if (option) {
        if (!m_warnedAboutOption)
            std::cerr << "warning: a password on the command line can be seen by other users of this machine "
                         "(process list, shell history); use standard input instead\n";
        m_warnedAboutOption = true;
        return *option;
    }
    // Each call consumes one line, so a command with two accounts needs its lines in the order of
    // its calls.
    if (!isatty(STDIN_FILENO)) {
        std::string line;
        if (!std::getline(std::cin, line))
            throw ELogin("no password on standard input for " + prompt);
        // getline removes only the line feed; a carriage return from a Windows line ending would
        // otherwise become part of the password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    // Only the echo is switched off, so editing the line with backspace still works.
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // The prompt goes to standard error, which keeps it visible when standard output is
    // redirected. TCSAFLUSH throws away input typed before the prompt, so stray keys do not end up
    // in the password.
    auto ask = [&](const std::string& text) {
        std::cerr << text << std::flush;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        std::string line;
        const bool ok = static_cast<bool>(std::getline(std::cin, line));
        // The terminal is restored before the result is checked, or the throw below would leave
        // the user's shell without echo. The line break replaces the Enter that was not shown.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
        if (!ok)
            throw ELogin("no password entered");
        return line;
    };
    std::string first = ask("Password for " + prompt + ": ");
    std::string second = ask("Repeat the password: ");
    // The result is kept in a variable because the second copy is wiped before the branch, on both
    // outcomes.
    const bool same = first == second;
    WipeSecret(second);
    if (!same) {
        WipeSecret(first);
        throw ELogin("the two passwords differ");
    }
    return first;
}

void TAdminTool::init(const TArgs& args) {
    const std::string backend = args.require("--backend");
    std::string file;
    std::string text;
    if (backend == "MrvLogin") {
        file = kMrvLoginConfig;
        text = DefaultMrvConfigText();
    } else if (backend == "OstrelDll") {
        file = kOstrelConfig;
        text = DefaultOstrelConfigText();
    } else {
        throw ELogin("--backend must be MrvLogin or OstrelDll");
    }
    const fs::path path = m_folder / file;
    // An existing file is left alone and counts as success, so init can be repeated without losing
    // edited settings.
    if (fs::exists(path)) {
        std::cout << path.string() << " exists, kept\n";
        return;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a late failure such as a full disk already shows in the
    // stream state tested next.
    out.close();
    if (!out)
        throw ELogin("cannot write " + path.string());
    std::cout << "wrote " << path.string() << "\n";
}

// Everything that can be judged without the password is checked first, so the operator is not
// asked for one in vain. The file is written only after the new user is in the list.
void TAdminTool::addUser(const TArgs& args) {
    if (args.positional.size() != 2)
        throw ELogin("add-user needs the login name");
    TLoginUsers users = loadUsers();
    TLoginUser user;
    user.login = args.positional[1];
    user.firstName = args.require("--first");
    user.middleName = args.get("--middle").value_or("");
    user.lastName = args.require("--last");
    user.administrator = args.has("--admin");
    // Without --id the field keeps its initial value and the id to report comes from add. Given
    // values such as 0, -4 or abc are refused.
    if (auto id = args.get("--id"); id && (!TryParseInt(*id, user.id) || user.id <= 0))
        throw ELogin("--id must be a positive number");
    user.applications = {"AVENDARIA"};
    // Giving --apps replaces the default application instead of adding to it.
    if (auto apps = args.get("--apps")) {
        user.applications.clear();
        // Cuts off one code per round. With A,,B the first round stores A and leaves ,B; the
        // second finds an empty code, skips it and leaves B; the third finds no comma, stores B
        // and empties rest, which ends the loop.
        for (std::string_view rest = *apps; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            const std::string code = TrimSet(rest.substr(0, comma), kBlankChars);
            if (!code.empty())
                user.applications.push_back(code);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    user.passwordHash = "-"; // checked before asking for the password
    TLoginUsers::Check(user);
    if (users.findLogin(user.login) != nullptr)
        throw ELogin("user " + user.login + " exists already");
    const TSecret password(readPassword(user.login, args.get("--password")));
    TLoginService::CheckNewPassword(password.str());
    // The real hash replaces the placeholder before the user enters the list, so the placeholder
    // is never saved.
    user.passwordHash = HashPassword(password.str());
    const int id = users.add(user);
    users.save(m_folder / kLoginUsersFile);
    std::cout << "added user " << user.login << " with id " << id << "\n";
}

void TAdminTool::setPassword(const TArgs& args) {
    if (args.positional.size() != 2)
        throw ELogin("set-password needs the login name");
    // Loads the file directly instead of through loadUsers, because an empty list would be of no
    // use here: the user must exist already.
    TLoginUsers users = TLoginUsers::Load(m_folder / kLoginUsersFile);
    const TLoginUser* user = users.findLogin(args.positional[1]);
    if (user == nullptr)
        throw ELogin("no user " + args.positional[1]);
    const TSecret password(readPassword(user->login, args.get("--password")));
    TLoginService::CheckNewPassword(password.str());
    users.setPasswordHash(user->id, HashPassword(password.str()));
    users.save(m_folder / kLoginUsersFile);
    std::cout << "password of " << user->login << " set\n";
}

void TAdminTool::listUsers() {
    std::cout << "id\tlogin\trole\tapplications\tfull name\n";
    const TLoginUsers users = loadUsers();
    for (const TLoginUser& user : users.all())
        std::cout << user.id << '\t' << user.login << '\t' << user.roleName() << '\t'
                  << user.applicationList() << '\t' << user.fullName() << '\n';
}

// Starts from the databases already in the file, or from an empty list the first time, and saves
// the whole list again with this entry set.
void TAdminTool::setDatabase(const TArgs& args) {
    const fs::path file = m_folder / kLoginDatabasesFile;
    TLoginDatabases databases = fs::exists(file) ? TLoginDatabases::Load(file) : TLoginDatabases();
    TApplicationDatabase db;
    db.code = args.get("--app").value_or("AVENDARIA");
    db.module = args.get("--module").value_or(TLoginDatabases::DefaultModule(db.code));
    db.host = args.get("--host").value_or("");
    // TryParseInt writes straight into db.port; without --port the field keeps its initial value.
    if (auto port = args.get("--port"); port && !TryParseInt(*port, db.port))
        throw ELogin("--port must be a number");
    db.database = args.require("--database");
    db.dialect = args.require("--dialect");
    db.user = args.require("--user");
    db.adminUser = args.get("--admin-user").value_or("");
    TLoginDatabases::Check(db); // before asking for passwords
    // With fixed accounts both password fields stay as they were initialised and standard input is
    // not read at all.
    if (!args.has("--fixed-accounts")) {
        // The operators' password is read first and the administrators' second, only if that
        // account was named. Piped input must follow this order.
        db.password = readPassword("database account " + db.user, args.get("--password"));
        if (!db.adminUser.empty())
            db.adminPassword = readPassword("database account " + db.adminUser, args.get("--admin-password"));
    }
    databases.set(db);
    // The wipes must come after set, which needs the passwords; they clear the fields of this
    // local entry.
    WipeSecret(db.password);
    WipeSecret(db.adminPassword);
    databases.save(file);
    std::cout << "database of " << db.code << " set in " << file.string() << " (mode 0600)\n";
}

void TAdminTool::listDatabases() {
    std::cout << "code\tmodule\taddress\tdialect\tuser\tadministrators' user\n";
    const TLoginDatabases databases = TLoginDatabases::Load(m_folder / kLoginDatabasesFile);
    for (const TApplicationDatabase& db : databases.all())
        std::cout << db.code << '\t' << db.module << '\t' << db.address() << '\t' << db.dialect << '\t'
                  << db.user << '\t' << db.adminUser << '\n';
}

// Calls set twice: first with the names alone, so that a bad name fails before any prompt, then
// with the passwords filled in. Nothing reaches the file until save, so a failed prompt changes
// nothing there.
void TAdminTool::setFixedAccounts(const TArgs& args) {
    const fs::path file = m_folder / kLoginFixedAccountsFile;
    TFixedAccounts accounts = fs::exists(file) ? TFixedAccounts::Load(file) : TFixedAccounts();
    TFixedAccountPair pair;
    pair.code = args.get("--app").value_or("AVENDARIA");
    pair.adminRoleUser = args.require("--admin-role-user");
    pair.adminUser = args.require("--admin-user");
    pair.operatorUser = args.require("--operator-user");
    accounts.set(pair); // checks the names before asking for passwords
    // Here the administrators' password comes first, the reverse of set-database, which matters to
    // scripts that pipe both lines.
    pair.adminPassword = readPassword("database account " + pair.adminUser, args.get("--admin-password"));
    pair.operatorPassword =
        readPassword("database account " + pair.operatorUser, args.get("--operator-password"));
    accounts.set(pair);
    WipeSecret(pair.adminPassword);
    WipeSecret(pair.operatorPassword);
    accounts.save(file);
    std::cout << "fixed accounts of " << pair.code << " set in " << file.string() << " (mode 0600)\n";
}

// Returns the exit status: 0 for success or requested help, 1 for an error and 2 when no command
// was given. Errors from the command methods end up here as a single message on standard error.
int TAdminTool::run(int argc, char** argv) {
    try {
        TArgs args = parse(argc, argv);
        // Handled before the folder is worked out, so help is available even where no login folder
        // can be found.
        if (args.positional.empty() || args.has("--help")) {
            std::cout << kUsage;
            return args.positional.empty() && !args.has("--help") ? 2 : 0;
        }
        // --dir wins over the other places. It is made absolute, so that the paths in the messages
        // are complete.
        m_folder = args.has("--dir") ? fs::absolute(args.require("--dir")) : LoginFolder(ExecutableFolder());
        const std::string& command = args.positional[0];
        // The list commands only read, so they must not create the folder as a side effect; the
        // others may be the first to use it.
        if (command.rfind("list-", 0) != 0)
            fs::create_directories(m_folder);
        if (command == "init")
            init(args);
        else if (command == "add-user")
            addUser(args);
        else if (command == "set-password")
            setPassword(args);
        else if (command == "list-users")
            listUsers();
        else if (command == "set-database")
            setDatabase(args);
        else if (command == "list-databases")
            listDatabases();
        else if (command == "set-fixed-accounts")
            setFixedAccounts(args);
        else
            throw ELogin("unknown command " + command + " (see --help)");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vendaria-login-admin: " << e.what() << "\n";
        return 1;
    }
}

} // namespace
} // namespace vendaria

int main(int argc, char** argv) {
    return vendaria::TAdminTool().run(argc, argv);
}
