// The login facade over both stand-in login libraries: choosing the back end by the files
// present, silent login filling the login record, the fixed accounts, wrong passwords and
// missing files, and the cash desk's application checks.

#include "shell/HybridLogin.h"

#include "shell/login/FixedAccounts.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"
#include "tests/login/LoginTestFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::test;
namespace fs = std::filesystem;

namespace {

// The tests drive the static HybridLogin calls against a login folder that the fixture prepares,
// and check the TRLoginInfo each call fills in. SetUp points the facade at the built login
// libraries and stores the fixed accounts. A test then steers the choice of back end by deleting
// configuration files. The filled record is also the input of the later application checks, so a
// login has to come first. The program folder outlives a test and is therefore cleared in
// TearDown.
class HybridLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        HybridLogin::SetProgramFolder(VENDARIA_LOGIN_LIBRARY_DIR);
        TFixedAccounts accounts;
        // The tests below rely on these pairs: an administrator ends up as vadm6 with
        // admin-secret, an operator as vopr7.
        accounts.set({"AVENDARIA", "VENDADMN", "vadm6", "admin-secret", "vopr7", "operator-secret"});
        accounts.save(folder.file(kLoginFixedAccountsFile));
    }
    void TearDown() override { HybridLogin::SetProgramFolder({}); }
    // Leaves only the older back end's configuration in the login folder.
    void onlyOlderBackEnd() { fs::remove(folder.file(kOstrelConfig)); }

    // googletest builds a new fixture object for each test, and this member is constructed before
    // SetUp runs, so the accounts file already has a place to go.
    TLoginTestFolder folder;
};

// Fills and accepts the login dialog the next call opens (from inside its own loop).
void AnswerLoginDialog(const TTestUser& user) {
    // The timer lives on the heap because this function returns before the dialog exists; it first
    // fires inside the dialog's own event loop. The user is captured by copy for the same reason.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, user] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Stopped before the click, so that no further tick can fill in the dialog a second time.
        // deleteLater is used because the timer is still emitting the signal this code runs in.
        timer->stop();
        timer->deleteLater();
        auto* name = dialog->findChild<QLineEdit*>("edUser");
        auto* password = dialog->findChild<QLineEdit*>("edPassword");
        auto* ok = dialog->findChild<QPushButton*>("btnOK");
        // An unexpected dialog is closed after the failure is recorded; otherwise the modal loop
        // would go on waiting for input and the test run would hang.
        if (!name || !password || !ok) {
            ADD_FAILURE() << "not the login dialog: " << dialog->windowTitle().toStdString();
            dialog->close();
            return;
        }
        name->setText(QString::fromUtf8(user.login));
        password->setText(QString::fromUtf8(user.password));
        ok->click();
    });
    timer->start();
}

} // namespace

TEST_F(HybridLoginTest, UserManagementBackEndWithFixedAccounts) {
    TRLoginInfo info;
    ASSERT_TRUE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, kAdmin.password, kAdmin.login))
        << HybridLogin::LastError();
    EXPECT_TRUE(info.LoggedIn);
    EXPECT_TRUE(info.UserManagementBackEnd);
    EXPECT_EQ(info.User.UserId, kAdmin.id);
    EXPECT_EQ(info.User.LoginName, "admin");
    EXPECT_EQ(info.User.FullName, "Иван Петров Иванов");
    EXPECT_EQ(info.Database.HostName, "dbserver");
    EXPECT_EQ(info.Database.Port, 3051);
    EXPECT_EQ(info.Database.Database, "/srv/vendaria.fdb");
    EXPECT_EQ(info.Database.Dialect, "firebird");
    EXPECT_TRUE(info.Database.IsFirebird);
    // The administrators' role account is replaced by the program's administrators' account.
    EXPECT_EQ(info.Database.UserName, "vadm6");
    EXPECT_EQ(info.Database.Password, "admin-secret");
    EXPECT_EQ(AccessLevelFromUserName(info.Database.UserName), 6);

    TRLoginInfo op;
    ASSERT_TRUE(
        HybridLogin::SilentLogin("AVENDARIA", "l_data", op, true, kOperator.password, kOperator.login));
    EXPECT_EQ(op.Database.UserName, "vopr7");
    EXPECT_EQ(op.User.FullName, "Мария Георгиева"); // no middle name: one blank
    TRLoginInfo raw;
    ASSERT_TRUE(
        HybridLogin::SilentLogin("AVENDARIA", "l_data", raw, false, kOperator.password, kOperator.login));
    EXPECT_EQ(raw.Database.UserName, "VENDOPER");

    // The cash desk's application.
    EXPECT_TRUE(HybridLogin::MayUseApplication("DAVU", info));
    EXPECT_FALSE(HybridLogin::MayUseApplication("DAVU", op));
    TRDatabase cash;
    EXPECT_TRUE(HybridLogin::ApplicationDatabase("DAVU", info, false, cash));
    EXPECT_EQ(cash.Database, "/srv/davu.fdb");
    EXPECT_FALSE(HybridLogin::ApplicationDatabase("DAVU", op, false, cash));
}

TEST_F(HybridLoginTest, OlderBackEnd) {
    onlyOlderBackEnd();
    TRLoginInfo info;
    ASSERT_TRUE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, kAdmin.password, kAdmin.login))
        << HybridLogin::LastError();
    // The flag shows which library answered. The user and database values that follow match those
    // of the other back end, so callers can read the record without asking where it came from.
    EXPECT_FALSE(info.UserManagementBackEnd);
    EXPECT_EQ(info.User.UserId, kAdmin.id);
    EXPECT_EQ(info.User.LoginName, "admin");
    EXPECT_EQ(info.Database.HostName, "dbserver");
    EXPECT_EQ(info.Database.Port, 3051);
    EXPECT_EQ(info.Database.Database, "/srv/vendaria.fdb");
    EXPECT_EQ(info.Database.Dialect, "firebird");
    // The older back end hands out the role's database account itself.
    EXPECT_EQ(info.Database.UserName, "VENDADMN");
    EXPECT_EQ(HybridLogin::ModuleName("AVENDARIA"), "Licenses");
    EXPECT_TRUE(HybridLogin::MayUseApplication("DAVU", info)); // its list holds the module "Davu"
    TRDatabase cash;
    ASSERT_TRUE(HybridLogin::ApplicationDatabase("DAVU", info, false, cash));
    EXPECT_EQ(cash.Database, "/srv/davu.fdb");
    // The application brings its own database account, davu7, instead of the VENDADMN account of
    // the login it was derived from.
    EXPECT_EQ(cash.UserName, "davu7");
}

TEST_F(HybridLoginTest, RefusalsAndMissingFiles) {
    for (bool older : {false, true}) {
        if (older)
            onlyOlderBackEnd();
        TRLoginInfo info;
        EXPECT_FALSE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, "wrong", kAdmin.login))
            << older;
        EXPECT_FALSE(info.LoggedIn);
        EXPECT_TRUE(info.Database.Password.empty());
        // A user name longer than 50 characters is cut, not an error.
        EXPECT_FALSE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, "x", std::string(80, 'a')));
    }
    fs::remove(folder.file(kMrvLoginConfig));
    TRLoginInfo info;
    EXPECT_FALSE(HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, kAdmin.password, kAdmin.login));
    EXPECT_EQ(HybridLogin::LastError(), HybridLogin::kNoLoginFiles);
}

TEST_F(HybridLoginTest, InteractiveLoginThroughEitherLibrary) {
    for (bool older : {false, true}) {
        if (older)
            onlyOlderBackEnd();
        TRLoginInfo info;
        AnswerLoginDialog(kOperator);
        ASSERT_TRUE(HybridLogin::Login("AVENDARIA", "l_data", info, true))
            << older << HybridLogin::LastError();
        EXPECT_EQ(info.UserManagementBackEnd, !older);
        EXPECT_EQ(info.User.UserId, kOperator.id);
        EXPECT_EQ(info.User.LoginName, "operator");
        EXPECT_EQ(info.Database.Database, "/srv/vendaria.fdb");
        EXPECT_EQ(info.Database.UserName, older ? "VENDOPER" : "vopr7");
    }
}

TEST_F(HybridLoginTest, ALibraryThatCannotBeLoadedIsNamed) {
    // A program folder whose login library file is there but is not a library.
    fs::path program = MakeTempFolder();
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before the facade tries to load it.
    std::ofstream(program / kOstrelLibrary) << "not a library";
    // Replaces the folder set in SetUp. Both configurations are still present, so the newer back
    // end is chosen and its library is the one that fails to load.
    HybridLogin::SetProgramFolder(program.string());
    TRLoginInfo info;
    try {
        HybridLogin::SilentLogin("AVENDARIA", "l_data", info, true, kAdmin.password, kAdmin.login);
        FAIL() << "a broken library must be reported";
    } catch (const ELoginLibrary& e) {
        // A file that exists but cannot be loaded is reported with the word Missing as well. This
        // failure arrives as an exception, unlike a wrong password, which gives false.
        EXPECT_STREQ(e.what(), "Missing libOstrelDll.so.");
    }
    EXPECT_FALSE(info.LoggedIn);
    fs::remove_all(program);
}
