/*
 * Builds, replaces, seeds and checks one Firebird or PostgreSQL database. The SchemaAdmin methods
 * share the target, the schema folder, the version and the progress callback, but no connection:
 * each makes its own database object for its work. A full creation goes from an empty database
 * through the structure scripts to the seed scripts, in that order, and each script statement runs
 * directly on the driver. The account methods pass a fresh connection to AccountGrants. Failures
 * leave as exceptions, while the differences found by a check are collected in a list.
 */
#include "schema/tool/SchemaAdmin.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleQuery.h"
#include "data/driver/FirebirdConnection.h"
#include "data/driver/PostgresConnection.h"
#include "schema/tool/AccountGrants.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace vendaria {

namespace {

// Binary mode keeps the bytes as they are in the file, line ends included. A file that can't be
// opened throws instead of passing for an empty script.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("Файлът " + path.string() + " не може да бъде прочетен.");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. With a 3-character replacement for a match at 10, the next search starts at
// 13. The searched text must not be empty, since an empty one matches everywhere and the loop
// would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

// Runs one statement straight on the driver connection: schema scripts are written for
// their own server and are neither translated nor scanned for parameters.
void runDirect(TSimpleDatabase& db, const std::string& sql) {
    db.EnsureOpen();
    auto stmt = db.Connection().prepare(sql);
    stmt->execute();
    // A script may contain a statement that returns rows; nobody reads them here, so the cursor is
    // closed at once.
    if (stmt->hasResult())
        stmt->closeCursor();
}

// The demonstration templates ("<kind>-<name>.docx" beside the schema, made by
// vendaria-demo-blanks) into an empty BLANKS.
void seedDemoTemplates(TSimpleDatabase& db, const std::filesystem::path& folder) {
    // The templates are optional: without the folder seeding simply goes on.
    if (!std::filesystem::is_directory(folder))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".docx")
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the templates take their numbers from
    // the sequence in the same order on each run.
    std::sort(files.begin(), files.end());
    TSimpleQuery q(&db);
    q.Execute("select count(*) from BLANKS", true);
    // One row in BLANKS is enough to leave the table alone, so templates already there are neither
    // doubled nor mixed with the samples.
    const bool empty = q.Fields(0).AsInteger() == 0;
    q.Close();
    if (!empty)
        return;
    for (const auto& file : files) {
        const std::string stem = file.stem().string();
        // The first dash divides kind from name: "3-offer-long.docx" gives B_TYPE 3 and the name
        // "offer-long" with the sample suffix. Files without a dash are skipped; the part before
        // it must begin with a number, because std::stoi throws otherwise.
        const size_t dash = stem.find('-');
        if (dash == std::string::npos)
            continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        // The number comes from the BID_GEN sequence, so later inserts that use the same sequence
        // do not meet these rows' numbers.
        q.ParamByName("B_ID").SetAsInteger(q.NextSequenceValue("BID_GEN", 1));
        q.ParamByName("B_NAME").SetAsString(stem.substr(dash + 1) + " - образец");
        q.ParamByName("B_COMMENT").SetAsString("Всички полета от каталога");
        q.ParamByName("B_TYPE").SetAsInteger(std::stoi(stem.substr(0, dash)));
        q.ParamByName("B_DATA").SetAsBlob(data.str());
        q.Execute("insert into BLANKS (B_ID, B_NAME, B_COMMENT, B_TYPE, B_DATA) values (:B_ID, :B_NAME, "
                  ":B_COMMENT, "
                  ":B_TYPE, :B_DATA)",
                  false);
    }
}

} // namespace

// The checks read the members, because the parameters have already been moved from when the body
// runs.
SchemaAdmin::SchemaAdmin(DatabaseTarget target, std::filesystem::path schemaRoot, std::string version)
    : m_target(std::move(target)), m_root(std::move(schemaRoot)), m_version(std::move(version)) {
    // The other methods treat whatever is not Firebird as PostgreSQL; refusing other dialects here
    // is what makes those two-way branches valid.
    if (m_target.dialect != dtFirebird && m_target.dialect != dtPostgre)
        throw ESimpleDatabase("Грешен тип за база данни!!!");
    // An empty name also means "the target's own database" in unopened, so the target itself must
    // have one.
    if (m_target.database.empty())
        throw Exception("Не е посочена база данни.");
}

// The callback is optional: until SetProgress is called messages are dropped.
void SchemaAdmin::report(const std::string& message) const {
    if (m_progress)
        m_progress(message);
}

// Callers use the unconnected object either for its connection parameters alone or to change a
// parameter before connecting.
std::unique_ptr<TSimpleDatabase> SchemaAdmin::unopened(const std::string& databaseName) const {
    auto db = std::make_unique<TSimpleDatabase>(m_target.dialect);
    db->SetUserName(m_target.user);
    db->SetPassword(m_target.password);
    db->SetDatabase(databaseName.empty() ? m_target.database : databaseName);
    db->SetHostName(m_target.host);
    // Port 0 is not passed on, which leaves the dialect's default in force.
    if (m_target.port > 0)
        db->SetPort(m_target.port);
    return db;
}

std::unique_ptr<TSimpleDatabase> SchemaAdmin::Connect(const std::string& databaseName) const {
    auto db = unopened(databaseName);
    if (!db->Connect(false))
        throw ESimpleDatabase("Failed to establish new connection to the db.\r\n" + db->LastError());
    return db;
}

// An embedded Firebird database is a local file and is looked up as one. With a host the file lies
// on the server, so a successful connection is the proof. PostgreSQL is asked through its
// "postgres" database, because the target may not exist yet.
bool SchemaAdmin::DatabaseExists() {
    if (m_target.dialect == dtFirebird) {
        if (m_target.host.empty())
            return std::filesystem::exists(m_target.database);
        return unopened()->Connect(true);
    }
    auto server = Connect("postgres");
    // The name is bound as a value and compared exactly, including case: a target "Shop" does not
    // match a database "shop".
    auto stmt = server->Connection().prepare("select 1 from pg_database where datname = $1");
    stmt->bind(0, Value(m_target.database));
    stmt->execute();
    bool found = stmt->fetch();
    stmt->closeCursor();
    return found;
}

void SchemaAdmin::dropExisting() {
    report("Изтриване на съществуващата база данни " + m_target.database);
    if (m_target.dialect == dtFirebird) {
        dropFirebirdDatabase(unopened()->Params());
    } else {
        // PostgreSQL can't drop the database a session is connected to, so the connection data is
        // that of "postgres" and the target's name goes separately.
        auto server = Connect("postgres");
        dropPostgresDatabase(server->Params(), m_target.database);
    }
}

// The existence test comes before any change: without replace an existing database throws here and
// stays untouched.
void SchemaAdmin::CreateEmpty(bool replace) {
    if (DatabaseExists()) {
        if (!replace)
            throw Exception("Базата данни " + m_target.database +
                            " вече съществува. Използвайте --replace, за да бъде заменена.");
        dropExisting();
    }
    report("Създаване на базата данни " + m_target.database);
    if (m_target.dialect == dtFirebird) {
        createFirebirdDatabase(unopened()->Params());
    } else {
        auto server = Connect("postgres");
        createPostgresDatabase(server->Params(), m_target.database);
    }
}

// Runs all scripts of one kind over a single connection and stops at the first failing statement;
// the statements before it stay committed. Seed scripts need the structure to be there already.
void SchemaAdmin::RunScripts(bool seed) {
    // Left unconnected at first, because ForcedWrites has to be among the parameters before the
    // connection is made.
    std::unique_ptr<TSimpleDatabase> db = unopened();
    // Every statement commits on its own: without synchronous writes building the database
    // takes a fraction of the time. They are switched back on when the scripts are done.
    if (m_target.dialect == dtFirebird)
        db->Connection().params().set("ForcedWrites", "False");
    if (!db->Connect(false))
        throw ESimpleDatabase("Failed to establish new connection to the db.\r\n" + db->LastError());
    for (const auto& file : SchemaScripts(SchemaFolder(m_root, m_target.dialect), seed)) {
        report("Скрипт " + file.filename().string());
        std::string script = readFile(file);
        for (const auto& statement : SplitSchemaScript(script, file.filename().string())) {
            try {
                // The version is put in after the script has been split, so the replacement can't
                // shift the line numbers. With version 2.5, '@VERSION@' in a statement becomes
                // '2.5'.
                runDirect(*db, replaceAll(statement.text, "@VERSION@", m_version));
            } catch (const std::exception& e) {
                // Adds the place to the server's message, such as "tables.sql:40: ...". The line
                // is where the statement begins, not where inside it the error lies.
                throw Exception(statement.file + ":" + std::to_string(statement.line) + ": " + e.what());
            }
        }
    }
    // The templates lie in a folder next to the schema root: for /opt/app/schema that is
    // /opt/app/search/blanks/demo.
    if (seed)
        seedDemoTemplates(*db, m_root.parent_path() / "search" / "blanks" / "demo");
    if (m_target.dialect == dtFirebird) {
        // The working connection is released first; a second one then carries the opposite
        // setting.
        db.reset();
        std::unique_ptr<TSimpleDatabase> sync = unopened();
        sync->Connection().params().set("ForcedWrites", "True");
        if (!sync->Connect(false))
            throw ESimpleDatabase("Failed to establish new connection to the db.\r\n" + sync->LastError());
    }
}

// Structure and seed are separate passes, each with its own connection, and the seed pass comes
// second because it fills tables the first one makes.
void SchemaAdmin::Create(bool replace, bool seed) {
    CreateEmpty(replace);
    RunScripts(false);
    if (seed)
        RunScripts(true);
}

void SchemaAdmin::Seed() {
    // The version in system string 0 serves as the mark of a seeded database. Other problems found
    // by the check do not stop the seeding here.
    SchemaCheck check = Check();
    if (!check.version.empty())
        throw Exception("Базата данни вече съдържа начални данни (версия " + check.version + ").");
    RunScripts(true);
}

void GrantProgramRights(TSimpleDatabase& db, const std::vector<std::string>& accounts) {
    // Works with the default schema root and the default role names, as there is no SchemaAdmin
    // here to supply others.
    AccountGrants(db, DefaultSchemaRoot()).Grant(accounts);
}

void SchemaAdmin::Grant(const std::vector<std::string>& accounts, const ProgramRoles& roles) {
    auto db = Connect();
    AccountGrants(*db, m_root, roles).Grant(accounts);
    // Reported only after Grant has returned, so an exception leaves no success message. The
    // number is that of the names passed in.
    report("Правата на " + std::to_string(accounts.size()) + " акаунта са дадени.");
}

void SchemaAdmin::Revoke(const std::vector<std::string>& accounts, const ProgramRoles& roles) {
    auto db = Connect();
    AccountGrants(*db, m_root, roles).Revoke(accounts);
    report("Правата на " + std::to_string(accounts.size()) + " акаунта са отнети.");
}

void SchemaAdmin::CreateAccounts(
    const std::vector<std::pair<std::string, std::string>>& accountsAndPasswords) {
    auto db = Connect();
    // Creating accounts gives them no program rights by itself; that is the work of Grant, which
    // expects the accounts to exist.
    AccountGrants(*db, m_root).CreateAccounts(accountsAndPasswords);
    report("Акаунтите са създадени.");
}

std::vector<std::string> SchemaAdmin::CheckGrants(const std::vector<std::string>& accounts,
                                                  const ProgramRoles& roles) {
    auto db = Connect();
    return AccountGrants(*db, m_root, roles).Check(accounts);
}

// Reads the real tables and columns from the server's catalogue, compares them in both directions
// with the expected list, then compares the version. Differences become entries in problems; only
// a failing connection, query or file throws.
SchemaCheck SchemaAdmin::Check() {
    SchemaCheck result;
    auto db = Connect();
    db->EnsureOpen();
    // Both queries return table and column in the form of the expected list, upper case without
    // padding. Firebird pads its catalogue names with blanks, hence trim; PostgreSQL folds
    // unquoted names to lower case, hence upper. Views are left out in both, and so would not
    // count as unexpected tables.
    const char* catalogue =
        m_target.dialect == dtFirebird
            ? "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name) from rdb$relation_fields rf "
              "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
              "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"
            : "select upper(c.table_name), upper(c.column_name) from information_schema.columns c "
              "join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = "
              "c.table_name "
              "where c.table_schema = current_schema() and t.table_type = 'BASE TABLE'";
    std::map<std::string, std::set<std::string>> actual;
    {
        auto stmt = db->Connection().prepare(catalogue);
        stmt->execute();
        while (stmt->fetch())
            actual[std::string(stmt->getText(0))].insert(std::string(stmt->getText(1)));
    }
    std::set<std::string> expectedNames;
    for (const auto& table : LoadExpectedTables(m_root)) {
        expectedNames.insert(table.name);
        auto it = actual.find(table.name);
        // A missing table is one problem; its columns are not listed as well.
        if (it == actual.end()) {
            result.problems.push_back("липсва таблица " + table.name);
            continue;
        }
        // Compared both ways: with A and B expected and A and C present, B is reported as missing
        // and C as unexpected.
        std::set<std::string> expectedColumns(table.columns.begin(), table.columns.end());
        for (const auto& col : table.columns)
            if (!it->second.count(col))
                result.problems.push_back("липсва колона " + table.name + "." + col);
        for (const auto& col : it->second)
            if (!expectedColumns.count(col))
                result.problems.push_back("неочаквана колона " + table.name + "." + col);
    }
    for (const auto& [name, cols] : actual)
        if (!expectedNames.count(name))
            result.problems.push_back("неочаквана таблица " + name);

    // Without this test the query would fail on a database that lacks the table, and the problems
    // gathered so far would be lost with the exception.
    if (actual.count("SYSTEM_STRINGS")) {
        auto stmt = db->Connection().prepare(m_target.dialect == dtFirebird
                                                 ? "select SYS_STR from SYSTEM_STRINGS where SYS_ID = 0"
                                                 : "select sys_str from system_strings where sys_id = 0");
        stmt->execute();
        // No row and a null value both leave the version empty, which is reported just below.
        if (stmt->fetch() && !stmt->isNull(0))
            result.version = std::string(stmt->getText(0));
        stmt->closeCursor();
    }
    // Either the version is missing or it differs, never both. The comparison is of plain text, so
    // "2.5" and "2.5.0" differ.
    if (result.version.empty())
        result.problems.push_back("липсва версията (системен низ 0)");
    else if (result.version != m_version)
        result.problems.push_back("версията на базата данни е " + result.version + ", а на програмата " +
                                  m_version);
    return result;
}

} // namespace vendaria
