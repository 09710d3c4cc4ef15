/*
 * Backs up and restores a database by running the server's own tools, gbak or pg_dump and
 * pg_restore, as child processes. Beside the backup goes a small text file with the number of rows
 * per schema table; Restore reads it first, runs the tool, then counts again and returns the
 * differences together with the schema check's findings. The two files belong together: Restore
 * refuses to begin without the counts. A tool that fails ends the operation with an exception.
 */
#include "schema/tool/DatabaseBackup.h"

#include "data/SimpleQuery.h"
#include "foundation/Exception.h"
#include "schema/tool/SchemaScript.h"

#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace vendaria {

namespace {

// Runs a server tool with an argument list (no shell) and the given variables added to the
// environment: passwords go there, never on the command line where every user sees them.
void runTool(const std::vector<std::string>& args, const std::vector<std::string>& variables) {
    // The arrays hold pointers into the strings of args and variables, which must stay unchanged
    // until the process is started. Both lists end with a null pointer, as posix_spawnp requires.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        // An inherited variable of the same name is left out, or the tool would see two and might
        // take the old one. The comparison includes the equals sign: 11 characters for
        // "PGPASSWORD=", so a longer name with the same beginning is kept.
        bool replaced = false;
        for (const std::string& v : variables)
            replaced = replaced || std::strncmp(*e, v.c_str(), v.find('=') + 1) == 0;
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string& v : variables)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw Exception("Програмата " + args[0] + " не може да бъде стартирана (инсталирана ли е?).");
    int status = 0;
    // A signal can interrupt the wait before the tool has ended; the wait is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool killed by a signal has no exit code, and the message shows -1 for it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Exception(args[0] + " завърши с грешка (код " +
                        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").");
}

// Host "srv" with port 0 and database "vend" gives "srv/3050:vend". Without a host the database is
// returned bare, which means local access.
std::string firebirdName(const DatabaseTarget& t) {
    if (t.host.empty())
        return t.database;
    return t.host + "/" + std::to_string(t.port > 0 ? t.port : 3050) + ":" + t.database;
}

// gbak takes the user and password from these two variables when they are not among its arguments.
std::vector<std::string> firebirdVariables(const DatabaseTarget& t) {
    return {"ISC_USER=" + (t.user.empty() ? std::string("SYSDBA") : t.user), "ISC_PASSWORD=" + t.password};
}

// With an empty host or user the option is left out and the client library picks its default.
// --no-password makes a tool fail rather than wait for someone to type a password.
std::vector<std::string> postgresArgs(const DatabaseTarget& t) {
    std::vector<std::string> args;
    if (!t.host.empty())
        args.insert(args.end(), {"--host", t.host});
    args.insert(args.end(), {"--port", std::to_string(t.port > 0 ? t.port : 5432)});
    if (!t.user.empty())
        args.insert(args.end(), {"--username", t.user});
    args.push_back("--no-password");
    return args;
}

// Writes one line per table, the name, a space and the count, which readCounts takes apart at
// white space; this relies on table names having no spaces.
void writeCounts(const std::filesystem::path& file, const RowCounts& counts) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& [table, rows] : counts)
        out << table << ' ' << rows << '\n';
    if (!out)
        throw Exception("Файлът " + file.string() + " не може да бъде записан.");
}

RowCounts readCounts(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Exception("Липсва файлът с броя на редовете " + file.string() + ".");
    RowCounts counts;
    std::string table;
    long long rows = 0;
    while (in >> table >> rows)
        counts[table] = rows;
    return counts;
}

} // namespace

// The tables come from the schema scripts and not from the database, so a table the schema does
// not list is not counted.
RowCounts CountRows(TSimpleDatabase& db, const std::filesystem::path& schemaRoot) {
    RowCounts counts;
    TSimpleQuery q(&db);
    for (const ExpectedTable& table : LoadExpectedTables(schemaRoot)) {
        q.Execute("select count(*) from " + table.name, true);
        counts[table.name] = q.Fields(0).AsInteger();
        q.Close();
    }
    return counts;
}

DatabaseBackup::DatabaseBackup(SchemaAdmin& admin, std::filesystem::path schemaRoot)
    : m_admin(admin), m_root(std::move(schemaRoot)) {}

// The suffix is added to the full name and does not replace the extension: "a.fbk" gives
// "a.fbk.counts", so "a.fbk" and "a.dump" keep separate counts.
std::filesystem::path DatabaseBackup::CountsFile(const std::filesystem::path& backup) {
    return backup.string() + ".counts";
}

RowCounts DatabaseBackup::Backup(const std::filesystem::path& file, bool replace) {
    if (std::filesystem::exists(file) && !replace)
        throw Exception("Файлът " + file.string() +
                        " вече съществува. Използвайте --replace, за да бъде заменен.");
    // Removing a file that does not exist is not an error, so this also serves the first backup.
    std::filesystem::remove(file);
    const DatabaseTarget& t = m_admin.Target();
    // The counts first, then the copy: a document saved in between makes the restore check
    // fail instead of passing with a row missing from the counts.
    RowCounts counts;
    {
        auto db = m_admin.Connect();
        counts = CountRows(*db, m_root);
    }
    if (t.dialect == dtFirebird) {
        runTool({"gbak", "-b", "-g", firebirdName(t), file.string()}, firebirdVariables(t));
    } else {
        // The custom format is one that pg_restore can read; a plain SQL dump is not.
        std::vector<std::string> args = {"pg_dump", "--format=custom", "--file", file.string()};
        for (std::string& a : postgresArgs(t))
            args.push_back(std::move(a));
        args.push_back(t.database);
        runTool(args, {"PGPASSWORD=" + t.password});
    }
    // Reached only when the tool has ended with code 0, since runTool throws otherwise.
    writeCounts(CountsFile(file), counts);
    return counts;
}

std::vector<std::string> DatabaseBackup::Restore(const std::filesystem::path& file, bool replace) {
    if (!std::filesystem::is_regular_file(file))
        throw Exception("Няма архив " + file.string() + ".");
    // Read before anything is changed, so a missing counts file stops the restore while an
    // existing database is still intact.
    const RowCounts expected = readCounts(CountsFile(file));
    const DatabaseTarget& t = m_admin.Target();
    if (t.dialect == dtFirebird) {
        if (m_admin.DatabaseExists() && !replace)
            throw Exception("Базата данни " + t.database +
                            " вече съществува. Използвайте --replace, за да бъде заменена.");
        // gbak overwrites an existing database with -rep and makes a new one with -c.
        runTool({"gbak", replace ? "-rep" : "-c", file.string(), firebirdName(t)}, firebirdVariables(t));
    } else {
        m_admin.CreateEmpty(replace);
        // Owners and rights belong to the server the backup came from: the restored database
        // belongs to the restoring user, and the accounts get their rights with "grant".
        std::vector<std::string> args = {"pg_restore",      "--no-owner", "--no-acl",
                                         "--exit-on-error", "--dbname",   t.database};
        for (std::string& a : postgresArgs(t))
            args.push_back(std::move(a));
        args.push_back(file.string());
        runTool(args, {"PGPASSWORD=" + t.password});
    }
    std::vector<std::string> problems = m_admin.Check().problems;
    auto db = m_admin.Connect();
    const RowCounts actual = CountRows(*db, m_root);
    for (const auto& [table, rows] : expected) {
        auto it = actual.find(table);
        // -1 marks a table absent from the new counts, which differs from a table that is there
        // with 0 rows.
        const long long got = it == actual.end() ? -1 : it->second;
        if (got != rows)
            problems.push_back("таблица " + table + ": " + std::to_string(got) + " реда вместо " +
                               std::to_string(rows));
    }
    return problems;
}

} // namespace vendaria
