// The login files: the key file format, users with password hashes, databases, fixed
// accounts, the configuration files and the login folder.

#include "LoginTestFolder.h"
#include "foundation/DatabaseAddress.h"
#include "platform/login/BackendConfig.h"
#include "platform/login/LoginDatabases.h"
#include "platform/login/LoginService.h"
#include "platform/login/LoginUsers.h"
#include "platform/login/PasswordHash.h"
#include "shell/login/FixedAccounts.h"
#include "shell/login/KeyFile.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace vendaria {
namespace {

namespace fs = std::filesystem;
using test::MakeTempFolder;

// Reads the raw bytes, so a test can search the stored file for a password in plain text.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The mask drops the file type bits, so the result compares directly with 0600. The structure
// starts at zero, so a failed stat gives mode 0 and cannot pass for a private file.
mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

// GoogleTest builds a new fixture object for each test, so every test gets an empty folder of its
// own, removed in TearDown().
class LoginStore : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir = MakeTempFolder();
};

TEST_F(LoginStore, KeyFileKeepsValuesVerbatimAndWritesPrivately) {
    TKeyFile keys;
    // The outer blanks and the characters "=", ";" and "#" belong to the value; a reader that
    // trimmed it or looked for comments would change a password.
    keys.set("AVENDARIA", "Password", " a=b; #c ");
    keys.set("avendaria", "user", "x");
    keys.set("AVENDARIA", "User", "y"); // same key, other case: replaced
    const fs::path file = m_dir / "keys.ini";
    keys.save(file, S_IRUSR | S_IWUSR);

    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary left";
    const TKeyFile read = TKeyFile::Load(file);
    EXPECT_EQ(read.value("avendaria", "PASSWORD").value_or("?"), " a=b; #c ");
    EXPECT_EQ(read.value("AVENDARIA", "User").value_or("?"), "y");
    // An absent key gives no value at all, which differs from a key with an empty value.
    EXPECT_FALSE(read.value("AVENDARIA", "Missing"));

    // A line break would end the value early and turn the rest into a line of its own; a "]" would
    // close the section name too soon. Both are refused on set, before anything reaches a file.
    EXPECT_THROW(keys.set("A", "Password", "two\nlines"), ELogin);
    EXPECT_THROW(keys.set("A]", "Key", "v"), ELogin);
}

TEST_F(LoginStore, KeyFileErrorsNameTheFile) {
    try {
        TKeyFile::Load(m_dir / "absent.ini");
        FAIL();
    } catch (const ELogin& e) {
        EXPECT_NE(e.message().find("absent.ini"), std::string::npos);
    }
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before Load reads it.
    std::ofstream(m_dir / "bad.ini") << "[S]\nno equals sign\n";
    EXPECT_THROW(TKeyFile::Load(m_dir / "bad.ini"), ELogin);
    std::ofstream(m_dir / "orphan.ini") << "Key=before any section\n";
    EXPECT_THROW(TKeyFile::Load(m_dir / "orphan.ini"), ELogin);
}

TEST(PasswordHash, IsSaltedAndVerifies) {
    const std::string first = HashPassword("Пар0ла");
    // The same password gives another text each time because of the salt, so hashes can't be
    // compared with each other; checking goes through VerifyPassword().
    const std::string second = HashPassword("Пар0ла");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("Пар0ла"), std::string::npos);
    EXPECT_TRUE(VerifyPassword(first, "Пар0ла"));
    EXPECT_TRUE(VerifyPassword(second, "Пар0ла"));
    EXPECT_FALSE(VerifyPassword(first, "пар0ла"));
    EXPECT_FALSE(VerifyPassword(first, ""));
    // A malformed or empty stored hash counts as a failed check and does not throw.
    EXPECT_FALSE(VerifyPassword("not a hash", "Пар0ла"));
    EXPECT_FALSE(VerifyPassword("", ""));
}

// Has no id, so add() assigns one. The hash is a mere placeholder: add() wants it non-empty but
// does not check its form. A test that verifies a password must replace it.
TLoginUser SampleUser(std::string login) {
    TLoginUser user;
    user.login = std::move(login);
    user.firstName = "Иван";
    user.lastName = "Иванов";
    user.applications = {"AVENDARIA"};
    user.passwordHash = "$argon2id$placeholder";
    return user;
}

TEST_F(LoginStore, UsersRoundTripWithoutPasswords) {
    TLoginUsers users;
    TLoginUser admin = SampleUser("Иван");
    admin.middleName = "Петров";
    admin.administrator = true;
    admin.applications = {"AVENDARIA", "DAVU"};
    admin.passwordHash = HashPassword("тайна");
    // Ids are handed out from 1 upwards, and add() returns the one assigned.
    EXPECT_EQ(users.add(admin), 1);
    EXPECT_EQ(users.add(SampleUser("maria")), 2);
    const fs::path file = m_dir / kLoginUsersFile;
    users.save(file);

    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadAll(file).find("тайна"), std::string::npos);
    const TLoginUsers read = TLoginUsers::Load(file);
    // Cyrillic letters have to match in any case as well, so comparing with ASCII rules would not
    // be enough.
    const TLoginUser* found = read.findLogin("иВАН");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 1);
    EXPECT_EQ(found->fullName(), "Иван Петров Иванов");
    EXPECT_TRUE(found->administrator);
    EXPECT_TRUE(found->mayUse("davu"));
    EXPECT_TRUE(VerifyPassword(found->passwordHash, "тайна"));
    // Without a middle name there is a single blank between the names, not two.
    EXPECT_EQ(read.findId(2)->fullName(), "Иван Иванов");
    EXPECT_FALSE(read.findId(2)->mayUse("DAVU"));
}

TEST(LoginUsers, AddRefusesUnusableUsers) {
    TLoginUsers users;
    // The user already in the list gives the two duplicate cases, by login and by id, something to
    // collide with.
    users.add(SampleUser("ivan"));
    struct Case {
        const char* what;
        TLoginUser user;
    };
    TLoginUser longName = SampleUser("long");
    // Each name alone is within 50 characters, but together with the blank they make 61, so the
    // limit is checked on the joined name.
    longName.firstName = std::string(30, 'a');
    longName.lastName = std::string(30, 'b'); // full name over 50 characters
    TLoginUser chinese = SampleUser("chinese");
    chinese.lastName = "王";
    TLoginUser noHash = SampleUser("nohash");
    noHash.passwordHash.clear();
    TLoginUser takenId = SampleUser("other");
    // Id 1 went to "ivan" above. A preset id is checked for duplicates and not quietly replaced.
    takenId.id = 1;
    const Case cases[] = {
        {"same login in other case", SampleUser("IVAN")},
        {"empty login", SampleUser("")},
        {"blank around login", SampleUser(" ivan2")},
        {"section character in login", SampleUser("a]b")},
        {"login over 50 characters", SampleUser(std::string(51, 'x'))},
        {"full name over 50 characters", longName},
        {"character outside code page 1251", chinese},
        {"no password hash", noHash},
        {"id taken", takenId},
    };
    for (const Case& c : cases)
        EXPECT_THROW(users.add(c.user), ELogin) << c.what;
    // A refused user leaves the list as it was.
    EXPECT_EQ(users.all().size(), 1u);
}

TEST(LoginDatabases, AddressIsWhatTheProgramSplits) {
    TApplicationDatabase db;
    db.database = "/srv/vendaria.fdb";
    // The colon stays even with no host; without it the path could not be told from a host name.
    EXPECT_EQ(db.address(), ":/srv/vendaria.fdb");
    db.host = "dbserver";
    db.port = 3051;
    EXPECT_EQ(db.address(), "dbserver/3051:/srv/vendaria.fdb");
    // Building and splitting must remain inverse to each other, so a change to one needs the same
    // change to the other.
    const auto split = SplitDatabaseAddress(db.address());
    ASSERT_TRUE(split);
    EXPECT_EQ(split->host, "dbserver");
    EXPECT_EQ(split->port, 3051);
    EXPECT_EQ(split->path, "/srv/vendaria.fdb");
}

TEST(LoginDatabases, CheckRefusesWhatTheRecordsCannotCarry) {
    // Every case starts from a new valid entry and spoils one thing, so an exception can have just
    // that cause. The check after it shows that the entry passes unspoilt.
    auto valid = [] {
        TApplicationDatabase db;
        db.code = "AVENDARIA";
        db.module = "Licenses";
        db.database = "/srv/vendaria.fdb";
        db.user = "vend7";
        return db;
    };
    EXPECT_NO_THROW(TLoginDatabases::Check(valid()));
    struct Case {
        const char* what;
        void (*change)(TApplicationDatabase&);
    };
    // The semicolon separates the fields of the database list, and the slash separates host and
    // port in an address. In the length case the path has 251 characters, and the leading colon
    // makes the address 252, over the limit of 250.
    const Case cases[] = {
        {"unknown dialect", [](TApplicationDatabase& d) { d.dialect = "mysql"; }},
        {"port 0", [](TApplicationDatabase& d) { d.port = 0; }},
        {"no database", [](TApplicationDatabase& d) { d.database.clear(); }},
        {"separator in database", [](TApplicationDatabase& d) { d.database = "a;b"; }},
        {"port separator in host", [](TApplicationDatabase& d) { d.host = "h/1"; }},
        {"address over 250", [](TApplicationDatabase& d) { d.database = "/" + std::string(250, 'd'); }},
        {"password over 50", [](TApplicationDatabase& d) { d.password = std::string(51, 'p'); }},
        {"no user", [](TApplicationDatabase& d) { d.user.clear(); }},
        {"code with blank", [](TApplicationDatabase& d) { d.code = "A B"; }},
    };
    for (const Case& c : cases) {
        TApplicationDatabase db = valid();
        c.change(db);
        EXPECT_THROW(TLoginDatabases::Check(db), ELogin) << c.what;
    }
}

TEST_F(LoginStore, DatabasesFileIsPrivateAndRoundTrips) {
    TLoginDatabases databases;
    TApplicationDatabase db;
    db.code = "AVENDARIA";
    db.module = "Licenses";
    db.host = "h";
    db.port = 5432;
    db.database = "vendaria";
    db.dialect = "postgre";
    db.user = "vend7";
    db.password = " pw with blanks ";
    db.adminUser = "vend6";
    db.adminPassword = "a=1";
    databases.set(db);
    const fs::path file = m_dir / kLoginDatabasesFile;
    databases.save(file);
    EXPECT_EQ(ModeOf(file), 0600u);

    const TLoginDatabases loaded = TLoginDatabases::Load(file);
    const TApplicationDatabase* read = loaded.find("avendaria");
    ASSERT_NE(read, nullptr);
    // The dialect is stored as a word and handed to the program as a number.
    EXPECT_EQ(read->dialectNumber(), 2);
    // The argument tells whether the user is an administrator: false picks the ordinary account,
    // true the separate administrators' one.
    EXPECT_EQ(read->passwordFor(false), " pw with blanks ");
    EXPECT_EQ(read->userFor(true), "vend6");
    EXPECT_EQ(read->passwordFor(true), "a=1");
}

TEST_F(LoginStore, FixedAccountsSelectByRoleNameInAnyCase) {
    TFixedAccounts accounts;
    // The order is application, administrators' role name, then user and password of the
    // administrators' account and of the operators' one.
    accounts.set({"AVENDARIA", "VendAdmn", "vadm6", "pw6", "vopr7", "pw7"});
    const fs::path file = m_dir / kLoginFixedAccountsFile;
    accounts.save(file);
    EXPECT_EQ(ModeOf(file), 0600u);

    const TFixedAccounts read = TFixedAccounts::Load(file);
    struct Case {
        const char* returned;
        const char* user;
        const char* password;
    };
    // The returned name is compared with the administrators' role name alone. "VENDOPER" is stored
    // nowhere: it gets the operators' account in the same way as an empty name, because it does
    // not match.
    for (const Case& c : {Case{"VENDADMN", "vadm6", "pw6"}, Case{"vendadmn", "vadm6", "pw6"},
                          Case{"VENDOPER", "vopr7", "pw7"}, Case{"", "vopr7", "pw7"}}) {
        const auto account = read.select("AVENDARIA", c.returned);
        ASSERT_TRUE(account) << c.returned;
        EXPECT_EQ(account->user, c.user) << c.returned;
        EXPECT_EQ(account->password, c.password) << c.returned;
    }
    // An application without a pair gives no account, not a fallback one.
    EXPECT_FALSE(read.select("DAVU", "VENDADMN"));
}

TEST(FixedAccounts, ProgramAccountsCarryTheirLevel) {
    TFixedAccounts accounts;
    // Apart from the flaw noted, a row keeps to the accepted form, so each refusal tests one rule.
    const TFixedAccountPair refused[] = {
        {"AVENDARIA", "VENDADMN", "vadm7", "", "vopr7", ""}, // administrators' account not level 6
        {"AVENDARIA", "VENDADMN", "vadm6", "", "vopr8", ""}, // operators' account not level 7
        {"AVENDARIA", "VENDADMN", "adm6", "", "vopr7", ""},  // four characters
        {"AVENDARIA", "VENDADM1", "vadm6", "", "vopr7", ""}, // role name not eight letters
        {"AVENDARIA", "VENDADM", "vadm6", "", "vopr7", ""},
        {"AVENDARIA", "VENDADMN", "vadm6", "", "", ""}, // no operators' account
    };
    for (const TFixedAccountPair& pair : refused)
        EXPECT_THROW(accounts.set(pair), ELogin)
            << pair.adminRoleUser << " " << pair.adminUser << " " << pair.operatorUser;
    // Other applications have pairs of their own form.
    EXPECT_NO_THROW(accounts.set({"DAVU", "cashadmin", "cadm", "x", "cop", "y"}));
}

TEST_F(LoginStore, ConfigurationFiles) {
    // The folder is still empty here: an absent configuration file is an error and does not bring
    // in the defaults.
    EXPECT_THROW(ReadMrvConfig(m_dir, "l_data"), ELogin);
    EXPECT_THROW(ReadOstrelConfig(m_dir), ELogin);

    // The extra section has its own number of attempts, which shows that the reader takes the
    // section asked for and not the first one.
    std::ofstream(m_dir / kMrvLoginConfig) << DefaultMrvConfigText() << "[other]\nAttempts=5\n";
    std::ofstream(m_dir / kOstrelConfig) << DefaultOstrelConfigText();
    EXPECT_EQ(ReadMrvConfig(m_dir, "l_data").attempts, TBackendConfig::DefaultAttempts);
    EXPECT_EQ(ReadMrvConfig(m_dir, "other").attempts, 5);
    EXPECT_THROW(ReadMrvConfig(m_dir, "missing"), ELogin);
    EXPECT_EQ(ReadOstrelConfig(m_dir).attempts, TBackendConfig::DefaultAttempts);

    const std::pair<const char*, const char*> badOstrel[] = {
        {"wrong root", "<Config><Login attempts=\"2\"/></Config>"},
        {"not well-formed", "<OstrelConfig><Login attempts=\"2\"></OstrelConfig>"},
        {"attempts out of range", "<OstrelConfig><Login attempts=\"0\"/></OstrelConfig>"},
    };
    for (const auto& [what, text] : badOstrel) {
        // Truncated each time, so nothing of the longer text before it stays in the file.
        std::ofstream(m_dir / kOstrelConfig, std::ios::trunc) << text;
        EXPECT_THROW(ReadOstrelConfig(m_dir), ELogin) << what;
    }
    // A valid file in the same place is read again, so the refusals above came from the content.
    // It also shows a value other than the default being used.
    std::ofstream(m_dir / kOstrelConfig, std::ios::trunc)
        << "<OstrelConfig><Login attempts=\"2\"/></OstrelConfig>";
    EXPECT_EQ(ReadOstrelConfig(m_dir).attempts, 2);
}

TEST(LoginFolder, VariableMustBeAbsolute) {
    // setenv may invalidate the pointer from getenv, so the value is copied before the first
    // change.
    const char* saved = std::getenv(kLoginDirVariable);
    const std::string restore = saved ? saved : "";
    setenv(kLoginDirVariable, "relative/folder", 1);
    EXPECT_THROW(LoginFolder("/opt/vendaria"), ELogin);
    setenv(kLoginDirVariable, "/etc/vendaria-login", 1);
    // An absolute folder in the variable wins over the folder passed in, which serves when the
    // variable is not set.
    EXPECT_EQ(LoginFolder("/opt/vendaria"), fs::path("/etc/vendaria-login"));
    unsetenv(kLoginDirVariable);
    EXPECT_EQ(LoginFolder("/opt/vendaria"), fs::path("/opt/vendaria"));
    // Restores the value for other tests in this process. If there was none before, the unsetenv
    // above has already left it that way.
    if (saved)
        setenv(kLoginDirVariable, restore.c_str(), 1);
}

} // namespace
} // namespace vendaria
