// vendaria-login-admin run as an administrator runs it: passwords on standard input, files
// written privately, users and databases listed without secrets.

#include "LoginTestFolder.h"
#include "platform/login/BackendConfig.h"
#include "platform/login/LoginDatabases.h"
#include "platform/login/LoginService.h"
#include "platform/login/LoginUsers.h"
#include "platform/login/PasswordHash.h"
#include "shell/login/FixedAccounts.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace vendaria {
namespace {

namespace fs = std::filesystem;

struct TRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder, which
// TearDown removes.
class LoginAdminTool : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the tool to its end and returns its exit code and both output streams. The folder
    // option goes in front of the arguments, so the tool works on the test's own files.
    TRun run(const QStringList& arguments, const std::string& input = "") {
        QProcess process;
        QStringList all = {"--dir", QString::fromStdString(m_dir.string())};
        all += arguments;
        process.start(VENDARIA_LOGIN_ADMIN, all);
        process.write(input.data(), static_cast<qint64>(input.size()));
        // Closing the channel marks the end of input. A tool that asks for one password too many
        // then sees the end at once instead of waiting until the time limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    fs::path m_dir = test::MakeTempFolder();
};

TEST_F(LoginAdminTool, AddsUsersWhoCanThenLogIn) {
    const TRun added = run({"add-user", "ivan", "--first", "Иван", "--middle", "Петров", "--last", "Иванов",
                            "--admin", "--apps", "AVENDARIA, DAVU"},
                           "Тайна парола 1\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const fs::path users = m_dir / kLoginUsersFile;
    // Owner may read and write, group and others may do nothing.
    EXPECT_EQ(ModeOf(users), 0600u);
    EXPECT_EQ(ReadAll(users).find("Тайна"), std::string::npos) << "password stored in the clear";
    ASSERT_EQ(run({"add-user", "maria", "--first", "Мария", "--last", "Г"}, "m\n").exitCode, 0);

    // Logins are compared without regard to case, so "IVAN" collides with the stored "ivan".
    const TRun duplicate = run({"add-user", "IVAN", "--first", "И", "--last", "И"}, "x\n");
    EXPECT_EQ(duplicate.exitCode, 1);
    EXPECT_NE(duplicate.err.find("exists"), std::string::npos);
    // Input that ends before a line is read and a line with nothing on it are separate cases, and
    // both must be refused.
    EXPECT_EQ(run({"add-user", "nopw", "--first", "A", "--last", "B"}, "").exitCode, 1)
        << "no password given";
    EXPECT_EQ(run({"add-user", "emptypw", "--first", "A", "--last", "B"}, "\n").exitCode, 1)
        << "empty password";

    // No application is named here, yet the entry is found below as AVENDARIA, so that is the
    // default. Without an administrator user one password line is enough.
    ASSERT_EQ(run({"set-database", "--host", "db", "--database", "/srv/v.fdb", "--dialect", "firebird",
                   "--user", "VENDOPER"},
                  "op-secret\n")
                  .exitCode,
              0);
    // The service reads the files the tool has just written, which proves that both sides agree on
    // the format and on the hashing.
    TLoginService service(m_dir);
    const TApplicationDatabase& vendaria = service.application("AVENDARIA");
    const TLoginUser* user = nullptr;
    // The password went in through standard input without its line end, or this check would not
    // match. On success the fourth argument receives the user.
    EXPECT_EQ(service.check("ivan", "Тайна парола 1", vendaria, &user), TLoginCheck::Granted);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->id, 1);
    EXPECT_EQ(user->fullName(), "Иван Петров Иванов");
    EXPECT_TRUE(user->administrator);
    EXPECT_TRUE(user->mayUse("DAVU"));
    EXPECT_EQ(service.check("maria", "m", vendaria), TLoginCheck::Granted);
    // Ids follow the order of adding: ivan has 1 and maria 2.
    EXPECT_EQ(service.users().findLogin("maria")->id, 2);
    EXPECT_FALSE(service.users().findLogin("maria")->mayUse("DAVU"));

    const TRun list = run({"list-users"});
    ASSERT_EQ(list.exitCode, 0);
    // Fields are parted by tabs. The applications were given as "AVENDARIA, DAVU" and come back
    // without the space.
    EXPECT_NE(list.out.find("1\tivan\tadministrator\tAVENDARIA,DAVU\tИван Петров Иванов"), std::string::npos)
        << list.out;
    // Encoded Argon2 hashes start with this text, so its absence shows that no such hash was
    // printed.
    EXPECT_EQ(list.out.find("$argon2"), std::string::npos) << "hashes listed";

    // The login is found here too whatever its case.
    ASSERT_EQ(run({"set-password", "Ivan"}, "нова\n").exitCode, 0);
    // A second service is needed to load the changed file, as the first was built before the
    // change. The old password must stop working as soon as the new one is stored.
    TLoginService reread(m_dir);
    EXPECT_EQ(reread.check("ivan", "нова", vendaria), TLoginCheck::Granted);
    EXPECT_EQ(reread.check("ivan", "Тайна парола 1", vendaria), TLoginCheck::BadCredentials);
}

TEST_F(LoginAdminTool, PasswordOptionWorksWithAWarning) {
    // Nothing is sent on standard input, so the password can come from the option alone.
    const TRun added =
        run({"add-user", "script", "--first", "A", "--last", "B", "--password", "from-option"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.err.find("warning"), std::string::npos);
    // The warning must not repeat the password it warns about.
    EXPECT_EQ(added.err.find("from-option"), std::string::npos);
    const TLoginUsers users = TLoginUsers::Load(m_dir / kLoginUsersFile);
    EXPECT_TRUE(VerifyPassword(users.findLogin("script")->passwordHash, "from-option"));
}

TEST_F(LoginAdminTool, DatabaseAndFixedAccountsArePrivateAndListedWithoutPasswords) {
    // The passwords are read in a fixed order, operator first and administrator second. Swapping
    // the two lines would swap the accounts' passwords without an error, which the passwordFor
    // checks below would show.
    const TRun set = run({"set-database", "--host", "127.0.0.1", "--port", "5432", "--database", "vendaria",
                          "--dialect", "postgre", "--user", "VENDOPER", "--admin-user", "VENDADMN"},
                         "operator-secret\nadmin-secret\n");
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const fs::path databases = m_dir / kLoginDatabasesFile;
    EXPECT_EQ(ModeOf(databases), 0600u);
    const TLoginDatabases read = TLoginDatabases::Load(databases);
    const TApplicationDatabase* db = read.find("AVENDARIA");
    ASSERT_NE(db, nullptr);
    // The module was not given on the command line, so this is the default.
    EXPECT_EQ(db->module, "Licenses");
    // An address is written as host, slash, port, colon and database.
    EXPECT_EQ(db->address(), "127.0.0.1/5432:vendaria");
    EXPECT_EQ(db->passwordFor(false), "operator-secret");
    EXPECT_EQ(db->passwordFor(true), "admin-secret");

    const TRun list = run({"list-databases"});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("AVENDARIA\tLicenses\t127.0.0.1/5432:vendaria\tpostgre\tVENDOPER\tVENDADMN"),
              std::string::npos)
        << list.out;
    // Both passwords contain this word, so one search covers them.
    EXPECT_EQ(list.out.find("secret"), std::string::npos);

    // Names the fixed accounts replace: nothing asked for (nothing on standard input), no password kept.
    const TRun names = run({"set-database", "--host", "127.0.0.1", "--database", "vendaria", "--dialect",
                            "postgre", "--user", "VENDOPER", "--admin-user", "VENDADMN", "--fixed-accounts"},
                           "");
    ASSERT_EQ(names.exitCode, 0) << names.err;
    // The file is loaded again because the second set-database replaced the entry for the same
    // application. The passwords stored by the first run must be gone, not carried over.
    const TLoginDatabases namesOnly = TLoginDatabases::Load(databases);
    EXPECT_EQ(namesOnly.find("AVENDARIA")->passwordFor(true), "");
    EXPECT_EQ(namesOnly.find("AVENDARIA")->passwordFor(false), "");

    // Here the administrator's password comes first: "six" belongs to vadm6 and "seven" to vopr7.
    const TRun fixed = run({"set-fixed-accounts", "--admin-role-user", "VENDADMN", "--admin-user", "vadm6",
                            "--operator-user", "vopr7"},
                           "six\nseven\n");
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    const fs::path accounts = m_dir / kLoginFixedAccountsFile;
    EXPECT_EQ(ModeOf(accounts), 0600u);
    // The account is chosen by the name of the role user, without regard to case: "vendadmn"
    // matches VENDADMN and yields vadm6.
    const auto admin = TFixedAccounts::Load(accounts).select("AVENDARIA", "vendadmn");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->user, "vadm6");
    EXPECT_EQ(admin->password, "six");
}

TEST_F(LoginAdminTool, RefusesUnusableValuesBeforeAskingForPasswords) {
    // The fixed accounts differ from the accepted pair in the test above just by vadm7 in place of
    // vadm6. The name "王" has no CP1251 form.
    const QStringList refused[] = {
        {"set-database", "--database", "/v.fdb", "--dialect", "mysql", "--user", "u"},
        {"set-database", "--database", "/v.fdb", "--dialect", "firebird"},
        {"set-fixed-accounts", "--admin-role-user", "VENDADMN", "--admin-user", "vadm7", "--operator-user",
         "vopr7"},
        {"add-user", "bad[name", "--first", "A", "--last", "B"},
        {"add-user", "x", "--first", "王", "--last", "B"},
        {"set-password", "nobody"},
        {"no-such-command"},
        {"init", "--backend", "Other"},
    };
    for (const QStringList& arguments : refused) {
        // Two passwords are offered each time, so a refusal cannot be put down to missing input.
        const TRun result = run(arguments, "pw\npw\n");
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.empty());
    }
    // A refused command must not leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(m_dir / kLoginDatabasesFile));
    EXPECT_FALSE(fs::exists(m_dir / kLoginFixedAccountsFile));
    EXPECT_FALSE(fs::exists(m_dir / kLoginUsersFile));
}

TEST_F(LoginAdminTool, InitWritesTheConfigurationOnce) {
    ASSERT_EQ(run({"init", "--backend", "MrvLogin"}).exitCode, 0);
    // The second backend is set up in the same folder and must leave the first one's configuration
    // readable.
    ASSERT_EQ(run({"init", "--backend", "OstrelDll"}).exitCode, 0);
    EXPECT_NO_THROW(ReadMrvConfig(m_dir, "l_data"));
    EXPECT_NO_THROW(ReadOstrelConfig(m_dir));

    // A value changed by hand serves as the mark: a second init that wrote its defaults again
    // would lose the 5.
    std::ofstream(m_dir / kMrvLoginConfig, std::ios::trunc) << "[l_data]\nAttempts=5\n";
    const TRun again = run({"init", "--backend", "MrvLogin"});
    // Finding a configuration already there counts as success, so init can be repeated.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(ReadMrvConfig(m_dir, "l_data").attempts, 5) << "an existing configuration was overwritten";
}

} // namespace
} // namespace vendaria
