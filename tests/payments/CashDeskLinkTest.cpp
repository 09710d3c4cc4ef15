// ConnectCashDesk and DisconnectCashDesk on each server: the link opens over the stand-in,
// every failure is one warning and the program goes on, an old library is refused, and a
// workstation clock more than five whole minutes off the server's is named as the cause.

#include "payments/CashDeskLink.h"

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLibrary.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"
#include "tests/tillbox/TillboxTestFolder.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

const std::filesystem::path kBin = VENDARIA_TILLBOX_BIN;

// Stands in for the program's rights and database records. Both switches start as true, so a test
// turns off just what it wants to fail.
class FakeAccess : public ICashDeskAccess {
public:
    bool granted = true;
    bool haveDatabase = true;
    // Shows whether the link got as far as checking rights, and how often: it stays empty when the
    // link is switched off.
    std::vector<std::string> asked;
    bool MayUseApplication(const std::string& code) override {
        asked.push_back(code);
        return granted;
    }
    bool ApplicationDatabase(const std::string&, TRDatabase& database) override {
        if (!haveDatabase)
            return false;
        database.HostName = "127.0.0.1";
        database.Port = 3050;
        database.Database = "/var/lib/tillbox.fdb";
        database.UserName = "TILL";
        database.Password = "secret";
        return true;
    }
};

// The first line of a failure warning; the detail follows after the line break.
const QString kLinkError = QString::fromUtf8(TCashDeskLink::kLinkError) + "\r\n";

class CashDeskLink : public test::SchemaDatabaseTest {
protected:
    // The link switch and the logged-in user are global, so they are set for each test. The base
    // class goes first.
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        UserSetting().CashDeskLink = true;
        LoginInfo().User = {7, "petrov", "Петър Петров", "", ""};
        folder.addFee(12, "Такса");
        options.LibraryPath = kBin / "libtillbox.so";
    }
    // The link is a process-wide instance. Left open, it would make the next test's
    // ConnectCashDesk return without doing anything. It is closed while the test folder and the
    // base fixture still exist.
    void TearDown() override {
        DisconnectCashDesk();
        UserSetting().CashDeskLink = false;
        SchemaDatabaseTest::TearDown();
    }
    // The server's time now (what the clock check compares with).
    DateTime serverNow() {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute("select cast(\"NOW\" as date) CURRDATE from RDB$DATABASE", true);
        DateTime now = q.Fields(0).AsDateTime();
        // The value is copied out before this; q must not be used after it is released.
        q.Release();
        return now;
    }
    std::vector<QString> messages() const {
        std::vector<QString> texts;
        for (const auto& call : prompt.Calls())
            texts.push_back(call.text);
        return texts;
    }

    test::TillboxTestFolder folder;
    TScriptedPrompt prompt;
    // Refers to prompt, so it must be declared after it: members are destroyed in reverse order,
    // and the scope then ends while the prompt still exists.
    TPromptScope scope{prompt};
    FakeAccess access;
    TCashDeskLinkOptions options;
};

} // namespace

TEST_P(CashDeskLink, OpensOverTheLibraryAndClosesAgain) {
    ConnectCashDesk(access, options);
    // messages() is evaluated only if the expectation fails, when the list has a first entry;
    // front() on an empty list would be undefined.
    EXPECT_TRUE(prompt.Calls().empty()) << messages().front().toStdString();
    ASSERT_TRUE(TCashDeskLink::Instance().Linked());
    ASSERT_NE(CashDesk(), nullptr);
    EXPECT_EQ(access.asked, std::vector<std::string>{"ATILLBOX"});
    EXPECT_EQ(TCashDeskLink::Instance().Library()->TuneForm(), 3);
    TTaxTuning tuning;
    EXPECT_TRUE(CashDesk()->TuneTaxOrder(12, tuning));

    ConnectCashDesk(access, options); // already open: nothing happens
    // Still one question about rights, so the second call returned before reaching that check.
    EXPECT_EQ(access.asked.size(), 1u);

    DisconnectCashDesk();
    EXPECT_FALSE(TCashDeskLink::Instance().Linked());
    EXPECT_EQ(CashDesk(), nullptr);
    DisconnectCashDesk(); // closed: nothing happens
}

TEST_P(CashDeskLink, SwitchOffDoesNothing) {
    // The fixture turned the switch on. The checks show that it is read before rights are asked
    // for, and that no warning appears.
    UserSetting().CashDeskLink = false;
    ConnectCashDesk(access, options);
    EXPECT_FALSE(TCashDeskLink::Instance().Linked());
    EXPECT_TRUE(access.asked.empty());
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_P(CashDeskLink, MissingDatabaseRecordWarnsAndGoesOn) {
    // The one failure in these tests that does not keep the link closed: the user gets a warning,
    // and the library is opened all the same.
    access.haveDatabase = false;
    ConnectCashDesk(access, options);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Last().text, kLinkError + "DbInfo: Error connecting to database.");
    EXPECT_EQ(prompt.Last().type, mtWarning);
    EXPECT_TRUE(TCashDeskLink::Instance().Linked());
}

TEST_P(CashDeskLink, EachFailureIsOneWarningAndTheLinkStaysClosed) {
    struct Case {
        const char* name;
        bool granted;
        std::filesystem::path library; // empty: the program folder
        std::filesystem::path programFolder;
        const char* stateFolder; // VENDARIA_TILLBOX_DIR relative to the test folder ("": unchanged)
        const char* detail;      // a piece of the warning's second line
    };
    // The folder exists but is empty, so this case fails on the missing library and not on a
    // missing folder.
    const std::filesystem::path empty = folder.path() / "program";
    std::filesystem::create_directories(empty);
    for (const Case& c : {
             Case{"no access", false, kBin / "libtillbox.so", {}, "", "ATILLBOX"},
             Case{"no library in the program folder", true, {}, empty, "", "libtillbox.so"},
             Case{"configured path not absolute", true, "lib/libtillbox.so", {}, "", "lib/libtillbox.so"},
             Case{"library refuses", true, kBin / "libtillbox.so", {}, "missing/deeper", "InitTillbox"},
         }) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        // Rights, library path and program folder are all set again for each case, so nothing
        // carries over from the one before.
        access.granted = c.granted;
        options.LibraryPath = c.library;
        options.ProgramFolder = c.programFolder;
        if (*c.stateFolder)
            setenv("VENDARIA_TILLBOX_DIR", (folder.path() / c.stateFolder).c_str(), 1);
        ConnectCashDesk(access, options);
        // Restored at once, before the checks, because a failed ASSERT leaves the test and the
        // variable belongs to the whole process.
        setenv("VENDARIA_TILLBOX_DIR", folder.path().c_str(), 1);
        EXPECT_FALSE(TCashDeskLink::Instance().Linked());
        EXPECT_EQ(CashDesk(), nullptr);
        // One failure must give exactly one warning, and it also guards the Last() calls below.
        ASSERT_EQ(prompt.Calls().size(), 1u);
        EXPECT_TRUE(prompt.Last().text.startsWith(kLinkError)) << prompt.Last().text.toStdString();
        EXPECT_TRUE(prompt.Last().text.contains(QString::fromUtf8(c.detail)))
            << prompt.Last().text.toStdString();
    }
}

TEST_P(CashDeskLink, LibraryWithoutDeleteWithReasonIsTooOld) {
    options.LibraryPath = kBin / "libtillbox-nodelete.so";
    ConnectCashDesk(access, options);
    EXPECT_FALSE(TCashDeskLink::Instance().Linked());
    // The old version is named in the first message, and the last one is the general link error.
    // Both calls below need at least one entry.
    ASSERT_GE(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls().front().text, QString::fromUtf8(TCashDeskLink::kOldVersion));
    EXPECT_TRUE(prompt.Last().text.startsWith(kLinkError));

    // The older forms of tuning and inserting are still a usable library.
    prompt.Clear();
    // The failed attempt must not block a later one: the same link instance opens now. Form 1 is
    // enough for that, so deleting with a reason is the function it insists on.
    options.LibraryPath = kBin / "libtillbox-plain.so";
    ConnectCashDesk(access, options);
    EXPECT_TRUE(TCashDeskLink::Instance().Linked());
    EXPECT_EQ(TCashDeskLink::Instance().Library()->TuneForm(), 1);
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_P(CashDeskLink, ClockSkewIsNamedWhenTheLinkFails) {
    const QString skew = kLinkError + QString::fromUtf8(TCashDeskLink::kClockSkew);
    // Nothing exists at this path, so the link fails in each case and the clock alone decides
    // which detail is shown.
    options.LibraryPath = folder.path() / "absent" / "libtillbox.so";
    struct Case {
        int offsetSeconds; // workstation minus server
        bool skewed;
    };
    // Whole minutes: 5 min 30 s is not more than five, 6 min 30 s is, either way round.
    for (const Case& c :
         {Case{330, false}, Case{-330, false}, Case{390, true}, Case{-390, true}, Case{0, false}}) {
        SCOPED_TRACE(c.offsetSeconds);
        prompt.Clear();
        // Read anew for each case, so time spent on earlier cases does not count. The server's
        // clock runs on during the connect: with 390 the difference must stay at 360 seconds or
        // more, and with -330 it must not reach -360, which leaves about 30 seconds.
        const DateTime base = serverNow();
        // Captures base and c by reference, so the clock may only be called within this round of
        // the loop. The offset becomes microseconds, 390 giving 390,000,000; the LL suffix makes
        // the product 64-bit, where an int would overflow beyond 2147 seconds.
        options.WorkstationClock = [&] { return DateTime{base.micros + c.offsetSeconds * 1'000'000LL}; };
        ConnectCashDesk(access, options);
        EXPECT_FALSE(TCashDeskLink::Instance().Linked());
        ASSERT_EQ(prompt.Calls().size(), 1u);
        // The skew text takes the place of the usual detail, so the whole message is compared.
        // Otherwise the warning must name the library that could not be loaded.
        if (c.skewed)
            EXPECT_EQ(prompt.Last().text, skew);
        else
            EXPECT_TRUE(prompt.Last().text.contains("libtillbox.so")) << prompt.Last().text.toStdString();
    }
}

// Supplies the servers as parameters for the TEST_P tests above, which would not run without it.
VENDARIA_INSTANTIATE_SERVER_TESTS(CashDeskLink);
