// Both login libraries loaded with dlopen and called through their exports, as the program
// calls them: silent and interactive logins, the record and the out buffers, the lists, the
// password change, and the errors for missing login files.

#include "LoginTestFolder.h"
#include "foundation/Cp1251.h"
#include "platform/login/LoginService.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vendaria {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Holds one dlopen handle for the object's lifetime. A failed load is recorded as a test failure,
// not thrown, and leaves the handle null: symbol() then answers null for any name and get()
// throws.
class TLibrary {
public:
    // RTLD_NOW resolves undefined functions at load time, so an unresolved one shows up here and
    // not in the middle of a login. RTLD_LOCAL keeps the symbols of one library from satisfying
    // lookups of the other, since the fixture has both open in one process.
    explicit TLibrary(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr)
            ADD_FAILURE() << dlerror();
    }
    ~TLibrary() {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // A copy would call dlclose a second time for a single dlopen.
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // Null is a valid answer here: OnlyTheExportsAreVisible uses it to prove that a name is not
    // exported.
    void* symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
    // Throws on an absent name, so a test stops with that name in its report instead of calling
    // through a null pointer. The cast checks nothing: T has to be the function pointer type of
    // exactly this export.
    template <typename T> T get(const char* name) const {
        void* address = symbol(name);
        if (address == nullptr)
            throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<T>(address);
    }

private:
    void* m_handle;
};

// ---- raw access to the record, by the documented offsets ----

std::string TextAt(const TLogInfoRec& record, std::size_t offset) {
    // The byte at offset holds the length and the characters start one byte later, with no
    // terminator needed. For "VENDADMN" at 502, byte 502 is 8 and the text fills 503 to 510.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::string(reinterpret_cast<const char*>(bytes + offset + 1), bytes[offset]);
}

// memcpy takes the four bytes out of the record without any demand on alignment and without
// reading its storage through an int pointer.
std::int32_t IntAt(const TLogInfoRec& record, std::size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

// Record texts are in code page 1251 while the literals here are UTF-8, so expected non-ASCII
// record values pass through this. The UTF-16 answers of the other library are compared as UTF-8
// and don't need it.
std::string Cp(const char* utf8) {
    return cp1251::fromUtf8(utf8);
}

// A silent login through libMrvLogin.so as the program makes it.
bool MrvSilentLogin(const TLibrary& library, TLogInfoRec& record, const std::string& login,
                    const std::string& password, const char* module = "Licenses",
                    const char* loginData = "l_data") {
    // The record carries data both ways: the typed login and password go in through the fields
    // that later bring back the database account. Clearing it first lets a test reuse one record
    // without values from the previous login.
    std::memset(&record, 0, sizeof record);
    record.databaseUser.assignTruncated(cp1251::fromUtf8(login));
    record.databasePassword.assignTruncated(cp1251::fromUtf8(password));
    library.get<TSetClientNamesProc>("SetClientNames")("", "");
    // The two zeros ask for a login without a dialog; the interactive test passes 1 and 1 in the
    // same places.
    return library.get<TExternalLoginProc>("ExternalLogin")(nullptr, module, loginData, 0, 0, &record);
}

// The answer of libOstrelDll.so's MrvLogin or MrvLoginHidden.
struct TOstrelAnswer {
    std::int32_t result = -1;
    std::string host, database, databaseText, user, password, userText4, userText5, fullName, login;
    // Passed by address to the login exports, so they start at zero and not at a leftover value.
    std::int32_t port = 0, dialect = 0, userId = 0;
};

// Out buffers sized by GetVarLength, as the program allocates them.
struct TOstrelBuffers {
    explicit TOstrelBuffers(const TLibrary& library) {
        // GetVarLength answers in bytes and the buffers hold two-byte units, hence the division. A
        // length of 102 bytes gives 51 units: 50 characters and the terminator.
        auto length = library.get<TGetVarLengthProc>("GetVarLength");
        for (auto kind : {obkHost, obkDatabase, obkDatabaseText, obkDatabaseUser, obkDatabasePassword,
                          obkUserText4, obkUserText5, obkFullName, obkLoginName})
            buffers[kind].assign(static_cast<std::size_t>(length(kind)) / 2, u'#');
    }
    // The pointers stay valid as long as this object, because no vector is resized after the
    // constructor. A kind outside the constructor's list would add an empty vector and give no
    // usable buffer.
    char16_t* operator[](TOstrelBufferKind kind) { return buffers[kind].data(); }
    std::string text(TOstrelBufferKind kind) {
        return QString::fromUtf16(buffers[kind].data()).toStdString();
    }

    void read(TOstrelAnswer& answer) {
        answer.host = text(obkHost);
        answer.database = text(obkDatabase);
        answer.databaseText = text(obkDatabaseText);
        answer.user = text(obkDatabaseUser);
        answer.password = text(obkDatabasePassword);
        answer.userText4 = text(obkUserText4);
        answer.userText5 = text(obkUserText5);
        answer.fullName = text(obkFullName);
        answer.login = text(obkLoginName);
    }

    std::map<int, std::vector<char16_t>> buffers;
};

// The Ostrel exports take UTF-16 text, while the Mrv exports take byte strings.
std::u16string U16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

TOstrelAnswer OstrelHiddenLogin(const TLibrary& library, const std::string& code, const std::string& login,
                                const std::string& password) {
    TOstrelBuffers b(library);
    TOstrelAnswer a;
    // The call receives bare c_str() pointers, so these strings have to live until it returns.
    const std::u16string folder = U16("/opt/vendaria/"), app = U16(code), user = U16(login),
                         pw = U16(password);
    a.result = library.get<TMrvLoginHiddenProc>("MrvLoginHidden")(
        folder.c_str(), app.c_str(), user.c_str(), pw.c_str(), b[obkHost], b[obkDatabase], b[obkDatabaseText],
        b[obkDatabaseUser], b[obkDatabasePassword], &a.port, &a.dialect, &a.userId, b[obkFullName],
        b[obkLoginName], 0);
    b.read(a);
    return a;
}

// Blocks until the login dialog closes. Call WhenDialogOpens() first, or nobody answers the
// dialog. The login name and password are typed there, so they are not parameters.
TOstrelAnswer OstrelInteractiveLogin(const TLibrary& library, const std::string& code) {
    TOstrelBuffers b(library);
    TOstrelAnswer a;
    const std::u16string app = U16(code);
    a.result = library.get<TMrvLoginProc>("MrvLogin")(
        nullptr, app.c_str(), b[obkHost], b[obkDatabase], b[obkDatabaseText], b[obkDatabaseUser],
        b[obkDatabasePassword], &a.port, &a.dialect, &a.userId, b[obkUserText4], b[obkUserText5],
        b[obkFullName], b[obkLoginName]);
    b.read(a);
    return a;
}

// Runs act on the modal dialog that the next call opens, from inside the dialog's loop. A
// dialog that act leaves open (an unexpected one, such as an error box) is closed and fails
// the test, so that nothing waits for a person.
void WhenDialogOpens(std::function<void(QWidget*)> act) {
    // The call under test does not return while its dialog is up, so the act has to be armed
    // beforehand. The timer fires inside the dialog's own event loop. Arm it just before a call
    // that opens a dialog: an unused timer keeps polling and would act on a later one.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Captures by value, because this function has returned long before the timer fires. Whatever
    // act itself captures by reference must outlive the dialog.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Null until the dialog is shown; the timer then simply tries again 10 ms later.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that an event loop started inside act cannot run it a
            // second time. The timer is in the middle of its own signal here, which is why it is
            // deleted later and not at once.
            timer->stop();
            timer->deleteLater();
            act(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "dialog left open: " << dialog->windowTitle().toStdString();
                // Rejecting ends the dialog's loop, so the export returns and the test can go on
                // to report its failure.
                if (auto* box = qobject_cast<QDialog*>(dialog))
                    box->reject();
            }
        }
    });
    timer->start();
}

// Finds the field by its Qt object name, so renaming a widget in the dialogs breaks these tests.
// The assertion leaves just this helper; the caller carries on with its next step. setText
// replaces the old text, so a second attempt needs no clearing.
void Type(QWidget* dialog, const char* edit, const std::string& text) {
    auto* field = dialog->findChild<QLineEdit*>(edit);
    ASSERT_NE(field, nullptr) << edit;
    field->setText(QString::fromStdString(text));
}

// click() runs the connected slots before it returns, so a caller can check the dialog's message
// on the next line.
void Press(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// The suite shares one login folder, while each test opens its own library handles. A test that
// changes files works on a copy from privateFolder(), since changes to the shared folder would
// reach the tests after it.
class LoginLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_folder = new TLoginTestFolder; }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override {
        // privateFolder() leaves the variable pointing at a copy that TearDown() deletes, so every
        // test begins by activating the shared folder again.
        s_folder->activate();
        TestApplication();
    }
    void TearDown() override {
        // Runs after a failed assertion too, so the copies go away whatever the outcome. There can
        // be several: the test for missing files makes one per case.
        for (const fs::path& dir : m_copies)
            fs::remove_all(dir);
    }

    // A private copy of the login folder, made the login folder, for tests that change files.
    fs::path privateFolder() {
        const fs::path dir = s_folder->copyTo(MakeTempFolder());
        m_copies.push_back(dir);
        // The libraries are already loaded by now, so the tests count on them reading the variable
        // at the time of a call, not at load.
        setenv(kLoginDirVariable, dir.c_str(), 1);
        return dir;
    }

    static TLoginTestFolder* s_folder;
    std::vector<fs::path> m_copies;
    TLibrary m_mrv{VENDARIA_MRVLOGIN_LIBRARY};
    TLibrary m_ostrel{VENDARIA_OSTREL_LIBRARY};
};

TLoginTestFolder* LoginLibraries::s_folder = nullptr;

TEST_F(LoginLibraries, MrvSilentLoginFillsTheRecordAtItsOffsets) {
    TLogInfoRec record;
    ASSERT_TRUE(MrvSilentLogin(m_mrv, record, kAdmin.login, kAdmin.password));

    // Host, port and path travel as one text in this record, whereas libOstrelDll.so returns them
    // separately.
    EXPECT_EQ(TextAt(record, 0), "dbserver/3051:/srv/vendaria.fdb");
    // Without a host the address begins with a bare colon, so a local file still has the form that
    // the program splits.
    EXPECT_EQ(TextAt(record, 251), ":" + (s_folder->path() / kLoginUsersFile).string());
    EXPECT_EQ(TextAt(record, 502), "VENDADMN"); // the administrators' account
    // Ten characters in code page 1251, four Latin and six Cyrillic, so the length byte is 10; the
    // UTF-8 form would take 16 bytes.
    EXPECT_EQ(TextAt(record, 553), Cp("adm-пароля"));
    // The offsets add up from the field sizes: a text of up to 50 characters takes 51 bytes with
    // its length byte, so 502 leads to 553 and 604, and the four-byte id ends at 608.
    EXPECT_EQ(IntAt(record, 604), kAdmin.id);
    EXPECT_EQ(TextAt(record, 608), Cp("Иван Петров Иванов"));
    EXPECT_EQ(TextAt(record, 659), "admin");
    EXPECT_EQ(TextAt(record, 812), "");
    EXPECT_EQ(TextAt(record, 863), "");
    EXPECT_EQ(IntAt(record, 1916), 2); // admin and operator may use the module
    EXPECT_EQ(IntAt(record, 1928), 2); // AVENDARIA and DAVU
}

TEST_F(LoginLibraries, MrvListsFollowTheLogin) {
    TLogInfoRec record;
    ASSERT_TRUE(MrvSilentLogin(m_mrv, record, kAdmin.login, kAdmin.password));
    // The list exports get a pointer and no size, so the arrays must be sized from the counts of
    // the latest login. A smaller array would be written past its end.
    std::vector<TUserRightsEntry> applications(static_cast<std::size_t>(record.applicationsCount));
    std::vector<TUsersInfoEntry> users(static_cast<std::size_t>(record.usersCount));
    // No user is named here: the library answers for the login that it granted last, which is why
    // ExternalLogin has to come first.
    m_mrv.get<TGetUserRightsProc>("GetUserRights")(applications.data());
    m_mrv.get<TGetAppUsersListProc>("GetAppUsersList")(users.data());

    ASSERT_EQ(applications.size(), 2u);
    EXPECT_EQ(applications[0].moduleName.view(), "Licenses");
    EXPECT_EQ(applications[1].moduleName.view(), "Davu");
    EXPECT_EQ(applications[1].databaseUser.view(), "davu7");
    EXPECT_EQ(applications[1].databasePassword.view(), "d-pw");
    EXPECT_EQ(applications[1].applicationCode.view(), "DAVU");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].userId, kOperator.id);
    EXPECT_EQ(users[1].loginName.view(), "operator");
    EXPECT_EQ(users[1].fullName.view(), Cp("Мария Георгиева"));

    // An operator gets the operators' account and only the applications of the operator.
    ASSERT_TRUE(MrvSilentLogin(m_mrv, record, kOperator.login, kOperator.password));
    EXPECT_EQ(record.databaseUser.view(), "VENDOPER");
    // A blank, a semicolon and an equals sign must come through unchanged, although key files and
    // the database list use such characters as separators.
    EXPECT_EQ(record.databasePassword.view(), "op pw;=");
    EXPECT_EQ(record.applicationsCount, 2); // AVENDARIA and PGAPP
}

TEST_F(LoginLibraries, SilentLoginsAcceptOnlyTheRightPasswordForAnAllowedApplication) {
    struct Case {
        const char* what;
        std::string login;
        std::string password;
        bool granted;
    };
    // Login names match in any letter case, passwords do not. The cashier has a correct password
    // but no right to this application, which separates the access check from the password check.
    const Case cases[] = {
        {"right password", kOperator.login, kOperator.password, true},
        {"login name in other case", "OPERATOR", kOperator.password, true},
        {"Cyrillic password", kAdmin.login, kAdmin.password, true},
        {"wrong password", kOperator.login, "secret-8", false},
        {"password in other case", kOperator.login, "SECRET-7", false},
        {"empty password", kOperator.login, "", false},
        {"unknown user", "nobody", kOperator.password, false},
        {"user without the application", kCashier.login, kCashier.password, false},
    };
    for (const Case& c : cases) {
        TLogInfoRec record;
        // Silent logins report their refusals on stderr, as there is no dialog to show them. The
        // capture spans both logins, so errors holds the output of the two libraries together.
        testing::internal::CaptureStderr();
        const bool mrv = MrvSilentLogin(m_mrv, record, c.login, c.password);
        const TOstrelAnswer ostrel = OstrelHiddenLogin(m_ostrel, "AVENDARIA", c.login, c.password);
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(mrv, c.granted) << c.what;
        EXPECT_EQ(ostrel.result, c.granted ? orOk : orRefused) << c.what;
        if (!c.granted) {
            // MrvSilentLogin() put the typed password into this very field, so a length of 0
            // proves that the library wiped it on refusal.
            EXPECT_EQ(record.databasePassword.length, 0) << c.what << ": the password stays in the record";
            EXPECT_TRUE(ostrel.password.empty() && ostrel.user.empty()) << c.what;
            // An unknown user and a wrong password give the same message, so the answer does not
            // reveal which login names exist.
            EXPECT_NE(errors.find(TLoginService::Message(
                          c.login == kCashier.login ? TLoginCheck::NoAccess : TLoginCheck::BadCredentials)),
                      std::string::npos)
                << c.what;
            // Searching for an empty text succeeds at position 0, so the check would fail for the
            // empty password whatever was printed.
            if (!c.password.empty()) {
                EXPECT_EQ(errors.find(c.password), std::string::npos) << c.what << ": password shown";
            }
        }
    }
}

TEST_F(LoginLibraries, OstrelHiddenLoginAnswers) {
    const TOstrelAnswer admin = OstrelHiddenLogin(m_ostrel, "AVENDARIA", kAdmin.login, kAdmin.password);
    ASSERT_EQ(admin.result, orOk);
    EXPECT_EQ(admin.host, "dbserver");
    EXPECT_EQ(admin.database, "/srv/vendaria.fdb");
    EXPECT_EQ(admin.databaseText, "Licenses");
    EXPECT_EQ(admin.user, "VENDADMN");
    // Arrives as UTF-16, so it compares directly with the UTF-8 literal.
    EXPECT_EQ(admin.password, "adm-пароля");
    EXPECT_EQ(admin.port, 3051);
    EXPECT_EQ(admin.dialect, 1);
    EXPECT_EQ(admin.userId, kAdmin.id);
    EXPECT_EQ(admin.fullName, "Иван Петров Иванов");
    EXPECT_EQ(admin.login, "admin");

    const TOstrelAnswer operatorPg = OstrelHiddenLogin(m_ostrel, "PGAPP", "Operator", kOperator.password);
    ASSERT_EQ(operatorPg.result, orOk);
    // The PostgreSQL database answers with dialect 2, where the Firebird one above gave 1.
    EXPECT_EQ(operatorPg.dialect, 2);
    EXPECT_EQ(operatorPg.port, 5432);
    EXPECT_EQ(operatorPg.user, "pgop7");
    EXPECT_EQ(operatorPg.login, "operator") << "the stored login name, not the typed one";
}

TEST_F(LoginLibraries, OstrelUserAndApplicationQueries) {
    auto length = m_ostrel.get<TGetVarLengthProc>("GetVarLength");
    for (auto kind : {obkHost, obkDatabase, obkDatabaseText, obkDatabaseUser, obkDatabasePassword,
                      obkUserText4, obkUserText5, obkFullName, obkLoginName})
        EXPECT_GE(length(kind), 102) << kind << ": too small for 50 characters";
    // 110 can't be one of the nine kinds above, as those give at least 102. An unknown kind
    // answers 0 and not an error.
    EXPECT_EQ(length(110), 0);

    // The filler is not zero, so an empty text read back later proves that the library wrote a
    // terminator there and did not just leave the buffer alone.
    std::vector<std::vector<char16_t>> b(6, std::vector<char16_t>(kOstrelInfoBufferBytes / 2, u'#'));
    auto text = [&](int i) {
        return QString::fromUtf16(b[static_cast<std::size_t>(i)].data()).toStdString();
    };
    auto info = m_ostrel.get<TGetUserInfoByUserIdProc>("GetUserInfoByUserId");
    const std::u16string folder = U16("/opt/vendaria/");
    ASSERT_EQ(info(folder.c_str(), kOperator.id, b[0].data(), b[1].data(), b[2].data(), b[3].data(),
                   b[4].data(), b[5].data()),
              orOk);
    // The order is first, middle and last name, then login. This user has no middle name, which
    // gives an empty text.
    EXPECT_EQ(text(0), "Мария");
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(text(2), "Георгиева");
    EXPECT_EQ(text(3), "operator");
    EXPECT_EQ(info(folder.c_str(), 99, b[0].data(), b[1].data(), b[2].data(), b[3].data(), b[4].data(),
                   b[5].data()),
              orRefused);
    // The buffer still held the first name from the call before, so this shows that a refused
    // query clears it.
    EXPECT_EQ(text(0), "");

    auto count = m_ostrel.get<TMrvDatabaseCountByUserProc>("MrvDatabaseCountByUser");
    const std::u16string davu = U16("DAVU"), vendaria = U16("AVENDARIA"), unknown = U16("NOAPP");
    // An unknown application, an unknown user and a user without the right all count 0, so a
    // caller cannot tell them apart by the number.
    EXPECT_EQ(count(davu.c_str(), kAdmin.id), 1);
    EXPECT_EQ(count(davu.c_str(), kOperator.id), 0);
    EXPECT_EQ(count(unknown.c_str(), kAdmin.id), 0);
    EXPECT_EQ(count(vendaria.c_str(), 99), 0);

    auto database = m_ostrel.get<TMrvDatabaseInfoByUserProc>("MrvDatabaseInfoByUser");
    std::int32_t dialect = 0, port = 0;
    // The index counts from 0, so with a count of 1 it is the one valid value. The cashier,
    // refused for AVENDARIA above, may use DAVU.
    ASSERT_EQ(database(davu.c_str(), 0, kCashier.id, b[0].data(), b[1].data(), b[2].data(), b[3].data(),
                       b[4].data(), b[5].data(), &dialect, &port),
              orOk);
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "/srv/davu.fdb");
    EXPECT_EQ(text(3), "davu7");
    EXPECT_EQ(text(4), "d-pw");
    // The usual Firebird port is filled in, although the address of this database in the list
    // export is ":/srv/davu.fdb", without a port.
    EXPECT_EQ(port, 3050);
    EXPECT_EQ(database(davu.c_str(), 0, kOperator.id, b[0].data(), b[1].data(), b[2].data(), b[3].data(),
                       b[4].data(), b[5].data(), &dialect, &port),
              orRefused);
    // The password from the successful call was in this buffer, so the refusal must have erased
    // it.
    EXPECT_EQ(text(4), "") << "no password for a user without the application";
}

TEST_F(LoginLibraries, MrvApplicationDatabaseList) {
    auto list = m_mrv.get<TGetApplicationDBListProc>("GetApplicationDBList");
    std::int32_t length = 0;
    // With a null buffer the export just reports the bytes needed, as its result and through
    // length. The text has 33 characters, so the answer is 34 with the terminator.
    const std::int32_t needed = list("Davu", &length, nullptr);
    const std::string expected = "DAVU;Davu;:/srv/davu.fdb;firebird";
    EXPECT_EQ(needed, static_cast<std::int32_t>(expected.size() + 1));
    EXPECT_EQ(length, needed);

    // One byte short, 33 for a need of 34: the export must leave the buffer untouched, not cut the
    // text to fit.
    std::vector<char> small(static_cast<std::size_t>(needed - 1), 'x');
    length = needed - 1;
    list("Davu", &length, small.data());
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(small.size(), 'x'))
        << "written past the buffer";

    std::vector<char> buffer(static_cast<std::size_t>(needed));
    length = needed;
    // The module name is matched in any letter case: "davu" finds the same database as "Davu".
    list("davu", &length, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), expected);
    // No match means an empty list, which still needs one byte for its terminator.
    EXPECT_EQ(list("Unknown", &length, nullptr), 1);
}

TEST_F(LoginLibraries, MrvRefusesADatabaseItCannotDescribe) {
    // The record has no dialect: the program takes every database from it for Firebird.
    TLogInfoRec record;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MrvSilentLogin(m_mrv, record, kOperator.login, kOperator.password, "PgModule"));
    // The text has to mention Firebird, since the false result alone looks like any other refusal.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Firebird"), std::string::npos);
    EXPECT_EQ(record.databasePassword.length, 0);
}

TEST_F(LoginLibraries, MissingLoginFilesAreReportedByName) {
    struct Case {
        const char* missing;
        bool mrv;
    };
    // Each library has a configuration file of its own, but both read the users and databases
    // files, so those two appear once for each library.
    const Case cases[] = {
        {kMrvLoginConfig, true}, {kLoginUsersFile, true},  {kLoginDatabasesFile, true},
        {kOstrelConfig, false},  {kLoginUsersFile, false}, {kLoginDatabasesFile, false},
    };
    for (const Case& c : cases) {
        // A new copy in each round, because the previous one has already lost a file.
        const fs::path dir = privateFolder();
        fs::remove(dir / c.missing);
        testing::internal::CaptureStderr();
        if (c.mrv) {
            TLogInfoRec record;
            EXPECT_FALSE(MrvSilentLogin(m_mrv, record, kAdmin.login, kAdmin.password)) << c.missing;
        } else {
            // This library tells a configuration error from a refused login by its result. The
            // other one answers false to both, so there the text on stderr is the sole difference.
            EXPECT_EQ(OstrelHiddenLogin(m_ostrel, "AVENDARIA", kAdmin.login, kAdmin.password).result,
                      orConfiguration)
                << c.missing;
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(c.missing), std::string::npos) << errors;
        EXPECT_EQ(errors.find(kAdmin.password), std::string::npos);
    }

    // The last copy has no databases file; without this step the next login could fail over that
    // file and not over the section name.
    s_folder->activate();
    TLogInfoRec record;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MrvSilentLogin(m_mrv, record, kAdmin.login, kAdmin.password, "Licenses", "other_data"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[other_data]"), std::string::npos);

    // A relative folder is refused, and the message names the variable so that an administrator
    // knows what to correct.
    setenv(kLoginDirVariable, "relative/login", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OstrelHiddenLogin(m_ostrel, "AVENDARIA", kAdmin.login, kAdmin.password).result,
              orConfiguration);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(kLoginDirVariable), std::string::npos);
}

TEST_F(LoginLibraries, OnlyTheExportsAreVisible) {
    for (const char* name : {"SetClientNames", "ExternalLogin", "GetUserRights", "GetAppUsersList",
                             "ExternalChangePWD", "GetApplicationDBList"})
        EXPECT_NE(m_mrv.symbol(name), nullptr) << name;
    for (const char* name : {"GetVarLength", "MrvLogin", "MrvLoginHidden", "GetUserInfoByUserId",
                             "MrvPasswordChange", "MrvDatabaseCountByUser", "MrvDatabaseInfoByUser"})
        EXPECT_NE(m_ostrel.symbol(name), nullptr) << name;
    // Internal code of the libraries and of what they link statically stays hidden.
    for (const char* name : {"_ZN8vendaria13LibraryFolderEv",
                             "_ZN8vendaria7cp12516toUtf8ESt17basic_string_viewIcSt11char_traitsIcEE"}) {
        EXPECT_EQ(m_mrv.symbol(name), nullptr) << name;
        EXPECT_EQ(m_ostrel.symbol(name), nullptr) << name;
    }
    // dlsym on a handle searches that library and its dependencies, so null shows that the two
    // login libraries are not linked to each other.
    EXPECT_EQ(m_mrv.symbol("MrvLogin"), nullptr);
}

TEST_F(LoginLibraries, MrvInteractiveLoginThroughTheDialog) {
    // The first OK must leave the dialog open with the message, so the same dialog can take the
    // second attempt. If the assertion on the label fails, the act ends early and
    // WhenDialogOpens() closes the dialog.
    WhenDialogOpens([](QWidget* dialog) {
        Type(dialog, "edUser", "operator");
        Type(dialog, "edPassword", "wrong");
        Press(dialog, "btnOK");
        auto* message = dialog->findChild<QLabel*>("lblMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text().toStdString(), TLoginService::Message(TLoginCheck::BadCredentials));
        Type(dialog, "edPassword", kOperator.password);
        Press(dialog, "btnOK");
    });
    TLogInfoRec record;
    std::memset(&record, 0, sizeof record);
    ASSERT_TRUE(m_mrv.get<TExternalLoginProc>("ExternalLogin")(nullptr, "Licenses", "l_data", 1, 1, &record));
    EXPECT_EQ(record.userId, kOperator.id);
    EXPECT_EQ(record.databaseUser.view(), "VENDOPER");

    WhenDialogOpens([](QWidget* dialog) { Press(dialog, "btnCancel"); });
    std::memset(&record, 0, sizeof record);
    EXPECT_FALSE(
        m_mrv.get<TExternalLoginProc>("ExternalLogin")(nullptr, "Licenses", "l_data", 1, 1, &record));
    // Cancelling leaves the cleared record without a user id.
    EXPECT_EQ(record.userId, 0);
}

TEST_F(LoginLibraries, OstrelInteractiveLoginGivesUpAfterTheAttempts) {
    WhenDialogOpens([](QWidget* dialog) {
        Type(dialog, "edUser", "admin");
        Type(dialog, "edPassword", kAdmin.password);
        Press(dialog, "btnOK");
    });
    const TOstrelAnswer admin = OstrelInteractiveLogin(m_ostrel, "AVENDARIA");
    ASSERT_EQ(admin.result, orOk);
    EXPECT_EQ(admin.userId, kAdmin.id);
    // The fourth text gives the role and the fifth the application codes, joined by commas.
    EXPECT_EQ(admin.userText4, "administrator");
    EXPECT_EQ(admin.userText5, "AVENDARIA,DAVU");
    EXPECT_EQ(admin.user, "VENDADMN");

    WhenDialogOpens([](QWidget* dialog) {
        // The dialog has to close by itself on the third wrong password; if it stayed,
        // WhenDialogOpens() would report it as left open.
        for (int attempt = 0; attempt < 3; ++attempt) { // the configured number of attempts
            Type(dialog, "edUser", "admin");
            Type(dialog, "edPassword", "wrong");
            Press(dialog, "btnOK");
        }
    });
    const TOstrelAnswer refused = OstrelInteractiveLogin(m_ostrel, "AVENDARIA");
    EXPECT_EQ(refused.result, orRefused);
    EXPECT_EQ(refused.password, "");
}

TEST_F(LoginLibraries, PasswordChangeThroughBothLibraries) {
    // The changes below rewrite the users file, so they must not reach the shared folder.
    privateFolder();
    bool confirmed = false;
    WhenDialogOpens([&confirmed](QWidget* dialog) {
        Type(dialog, "edOldPassword", kOperator.password);
        Type(dialog, "edNewPassword", "новата-1");
        Type(dialog, "edRepeatPassword", "новата-1");
        // The confirmation box has to open after this click has returned, because the act that
        // answers it is armed only in the next step.
        Press(dialog, "btnOK");
        // The user-management system confirms the change itself.
        WhenDialogOpens([&confirmed](QWidget* box) {
            // A message box can hold more than one label, for example for its icon, so any label
            // with the text will do.
            const auto labels = box->findChildren<QLabel*>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
                return l->text() == QStringLiteral("Паролата е сменена.");
            }));
            confirmed = true;
            qobject_cast<QDialog*>(box)->accept();
        });
    });
    m_ostrel.get<TMrvPasswordChangeProc>("MrvPasswordChange")(nullptr, kOperator.id);
    // Without the flag an absent box would go unnoticed, since its act would simply never run.
    EXPECT_TRUE(confirmed) << "no confirmation after the change";
    EXPECT_EQ(OstrelHiddenLogin(m_ostrel, "AVENDARIA", kOperator.login, "новата-1").result, orOk);
    // The refusal below is expected; its report is captured and dropped to keep it out of the test
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(OstrelHiddenLogin(m_ostrel, "AVENDARIA", kOperator.login, kOperator.password).result,
              orRefused);
    testing::internal::GetCapturedStderr();

    WhenDialogOpens([](QWidget* dialog) {
        Type(dialog, "edOldPassword", "новата-1");
        Type(dialog, "edNewPassword", "второ");
        Type(dialog, "edRepeatPassword", "второ");
        Press(dialog, "btnOK");
    });
    // This export names the user by login where the other takes an id, and reports success by its
    // result. The old password typed here was set through libOstrelDll.so, so both libraries must
    // work on the same users file.
    EXPECT_TRUE(m_mrv.get<TExternalChangePWDProc>("ExternalChangePWD")(nullptr, "Licenses", "/3050:/x",
                                                                       "operator", ""));
    TLogInfoRec record;
    EXPECT_TRUE(MrvSilentLogin(m_mrv, record, kOperator.login, "второ"));

    WhenDialogOpens([](QWidget* dialog) { Press(dialog, "btnCancel"); });
    // A cancelled dialog answers false.
    EXPECT_FALSE(
        m_mrv.get<TExternalChangePWDProc>("ExternalChangePWD")(nullptr, "Licenses", "", "operator", ""));
}

} // namespace
} // namespace vendaria
