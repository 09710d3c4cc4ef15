// The stand-in cash desk through its C exports (loaded with dlopen, as the program loads it)
// and its control tool: which exports each build has, a tax order's life, buffer limits,
// CP1251 at the boundary, state kept across sessions, and pay/annul from the tool.

#include "foundation/Cp1251.h"
#include "payments/CashDeskApi.h"
#include "tests/tillbox/TillboxTestFolder.h"

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vendaria;
namespace cd = vendaria::cashdesk;

namespace {

const std::string kBin = VENDARIA_TILLBOX_BIN;

// One build of the library, opened for the test.
class Library {
public:
    // RTLD_NOW resolves the symbols at once, so an unresolved function fails here and not in the
    // middle of a test. RTLD_LOCAL keeps the exports of one build out of the symbol lookup of
    // libraries loaded later, which matters because the builds share export names.
    explicit Library(const std::string& file)
        : m_handle(dlopen((kBin + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!m_handle)
            throw std::runtime_error(dlerror());
    }
    ~Library() { dlclose(m_handle); }
    bool has(const char* name) const { return dlsym(m_handle, name) != nullptr; }
    // The caller supplies the function type and nothing checks it against the export, so F must
    // match the real signature. A missing name throws, while has() only reports it.
    template <typename F> F get(const char* name) const {
        void* p = dlsym(m_handle, name);
        if (!p)
            throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<F>(p);
    }

private:
    void* m_handle;
};

struct Result {
    // Stays -1 when the tool did not exit normally, for example when a signal ended it.
    int code = -1;
    std::string out;
};

// Runs the control tool with an argument list (no shell) and collects its standard output.
Result runTool(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        // Only standard output goes into the pipe; error messages still appear on the test's own
        // standard error.
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string tool = kBin + "/tillbox";
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream flushing copied
        // from the test process, and 127 differs from the tool's own codes 0 and 1 that the tests
        // expect.
        _exit(127);
    }
    // The parent has to close its write end, or read() would never see the end of the output.
    close(pipeFds[1]);
    Result r;
    std::array<char, 4096> buffer;
    ssize_t n;
    // Drains the pipe before waiting: a tool with more output than the pipe holds would block on
    // writing while the parent blocked in waitpid.
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0)
        r.out.append(buffer.data(), static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// What GetTaxOrderInfo reports about one order. ok is the call's return value; when it is false
// the other fields mean nothing to the tests.
struct OrderInfo {
    bool ok = false, paid = false, annulled = false;
    std::string numbers;
    double invoiceDate = 0, amount = 0, vat = 0, interest = 0;
    std::int32_t invoiceId = 0;
};

// Opens a session on the full build for each test, with fees 12 and 15 configured. The helpers
// wrap the exports with fixed arguments, so a test names only the values it cares about, while
// tool() changes the same stored orders from a separate process.
class Tillbox : public ::testing::Test {
protected:
    void SetUp() override {
        // Fee 12 carries its own amount, while fee 15 leaves it out; the tuning test depends on
        // this difference.
        folder.addFee(12, "Такса за разрешително", "120.5", 0, 20, 7);
        folder.addFee(15, "Такса за таксиметров превоз");
        open("libtillbox.so");
    }
    void TearDown() override {
        // lib is still null if loading the library threw in SetUp. The session is closed here
        // while the library is still loaded.
        if (lib)
            lib->get<cd::CloseTillboxFn>("CloseTillbox")();
    }
    void open(const std::string& file) {
        lib = std::make_unique<Library>(file);
        // A failed ASSERT returns from open() only, not from the method that called it.
        ASSERT_TRUE(init()) << file;
    }
    bool init() {
        return lib->get<cd::InitTillboxFn>("InitTillbox")(nullptr, "L", "SYSDBA", "secret", "/0:/db",
                                                          "petrov", "Petrov", 7, 0, nullptr);
    }
    std::int32_t person(const std::string& name, const std::string& bulstat = "121212121") {
        // The converted string needs a name of its own, since the call receives a pointer into it.
        // The tests expect an id of at least 1, or -1 on refusal.
        const std::string n = cp1251::fromUtf8(name);
        return lib->get<cd::InsertPersonFn>("InsertPerson")(n.c_str(), bulstat.c_str(), "", "София", "", "",
                                                            "", "", "", "", "", 0);
    }
    // Returns the new order's id, or 0 when the order is refused, unlike person(), which signals
    // refusal with -1.
    std::int32_t order(std::int32_t personId, int code = 12, double amount = 50,
                       const std::string& text = "Такса") {
        const std::string t = cp1251::fromUtf8(text);
        return lib->get<cd::InsertOneTaxOrderFn>("InsertOneTaxOrder")(100, 0, code, amount, t.c_str(), "Р-1",
                                                                      45000.0, 0, personId);
    }
    OrderInfo info(std::int32_t id) {
        OrderInfo i;
        // Zeroed so that numbers reads as an empty string even if the export writes nothing.
        std::array<char, 1000> numbers{};
        double ignored = 0;
        i.ok = lib->get<cd::GetTaxOrderInfoFn>("GetTaxOrderInfo")(id, &i.paid, &i.annulled, numbers.data(),
                                                                  &i.invoiceDate, &i.invoiceId, &i.amount,
                                                                  &i.vat, &i.interest, &ignored);
        i.numbers = numbers.data();
        return i;
    }
    Result tool(std::vector<std::string> args) {
        // Points the tool at the folder of this test, so that it sees the orders made through the
        // library.
        args.insert(args.begin(), {"--dir", folder.path().string()});
        return runTool(args);
    }

    test::TillboxTestFolder folder;
    // Declared after folder and therefore destroyed first, so the library is unloaded before the
    // folder object goes.
    std::unique_ptr<Library> lib;
};

} // namespace

TEST(TillboxBuilds, EachBuildHasItsExports) {
    const std::vector<const char*> always = {
        "InitTillbox",     "CloseTillbox", "InsertPerson",   "TuneTaxOrder", "InsertOneTaxOrder",
        "GetTaxOrderInfo", "DefineTaxes",  "DeleteTaxOrder", "ChangePrice",  "PreviewInvoice"};
    struct Case {
        const char* file;
        bool ver2, ver3, deleteWithReason;
    };
    // Each row names a build and the optional exports it should have. For libtillbox-nover3.so the
    // Ver2 pair must be present and the Ver3 pair absent.
    for (const Case& c :
         {Case{"libtillbox.so", true, true, true}, Case{"libtillbox-nover3.so", true, false, true},
          Case{"libtillbox-plain.so", false, false, true},
          Case{"libtillbox-nodelete.so", true, true, false}}) {
        SCOPED_TRACE(c.file);
        Library lib(c.file);
        for (const char* name : always)
            EXPECT_TRUE(lib.has(name)) << name;
        // Compares both ways: an export that should be absent fails the test just as a missing one
        // does.
        EXPECT_EQ(lib.has("TuneTaxOrderVer2"), c.ver2);
        EXPECT_EQ(lib.has("InsertOneTaxOrderVer2"), c.ver2);
        EXPECT_EQ(lib.has("TuneTaxOrderVer3"), c.ver3);
        EXPECT_EQ(lib.has("InsertOneTaxOrderVer3"), c.ver3);
        EXPECT_EQ(lib.has("DeleteTaxOrderWithReason"), c.deleteWithReason);
    }
}

TEST_F(Tillbox, CallsBeforeInitAndBadInitFail) {
    // SetUp has already opened a session, so it is closed first to reach the state without one.
    lib->get<cd::CloseTillboxFn>("CloseTillbox")();
    EXPECT_EQ(person("Фирма"), -1);
    EXPECT_FALSE(info(1).ok);
    EXPECT_FALSE(lib->get<cd::InitTillboxFn>("InitTillbox")(nullptr, "X", "", "", "", "", "", 0, 0, nullptr));
    // The variable is read again at each init, so changing it between calls is enough. A relative
    // path and a folder whose parent is missing must both be refused.
    setenv("VENDARIA_TILLBOX_DIR", "relative/folder", 1);
    EXPECT_FALSE(init());
    setenv("VENDARIA_TILLBOX_DIR", (folder.path() / "missing" / "deeper").c_str(), 1);
    EXPECT_FALSE(init());
    // Restores the good folder, which shows that the earlier refusals do not block a later init.
    setenv("VENDARIA_TILLBOX_DIR", folder.path().c_str(), 1);
    EXPECT_TRUE(init());
}

TEST_F(Tillbox, PersonsAreFoundAgainAndNeedAName) {
    const std::int32_t first = person("ЕТ Иван Петров");
    EXPECT_GE(first, 1);
    EXPECT_EQ(person("ЕТ Иван Петров"), first);
    // The same name with another bulstat is another person, so the name alone does not identify
    // one.
    EXPECT_NE(person("ЕТ Иван Петров", "999999999"), first);
    EXPECT_EQ(person("   "), -1);
}

TEST_F(Tillbox, TuneTakesTheFeeFromTheConfiguration) {
    auto tune3 = lib->get<cd::TuneTaxOrderVer3Fn>("TuneTaxOrderVer3");
    std::array<char, cd::kTextBufferSize> description{};
    // amount goes in as a proposal and comes out as the fee's own: 10 becomes 120.5 for fee 12.
    // year starts at -1 so that the 0 expected below proves it was written.
    double amount = 10, due = 0, extra1 = 0, extra2 = 0;
    std::int32_t year = -1;
    std::int16_t extra3 = 0;
    ASSERT_TRUE(tune3(12, &amount, description.data(), &due, &year, &extra1, &extra2, &extra3));
    EXPECT_EQ(amount, 120.5);
    EXPECT_EQ(std::string(description.data()), cp1251::fromUtf8("Такса за разрешително"));
    EXPECT_GT(due, 45000.0);
    EXPECT_EQ(year, 0);
    EXPECT_EQ(extra1, 1.0);
    EXPECT_EQ(extra2, 120.5);
    EXPECT_EQ(extra3, 7);

    amount = 33; // a fee without an amount keeps the proposed one
    ASSERT_TRUE(lib->get<cd::TuneTaxOrderFn>("TuneTaxOrder")(15, &amount, description.data(), &due, &year));
    EXPECT_EQ(amount, 33);
    // No fee 99 was added, so tuning it must fail.
    EXPECT_FALSE(tune3(99, &amount, description.data(), &due, &year, &extra1, &extra2, &extra3));
}

TEST_F(Tillbox, TextsNeverPassTheirBuffers) {
    folder.addFee(20, std::string(700, 'x'));
    // A short fee after the long one: its absence from the "12,15" list below shows that the list
    // stops at 20 and does not merely skip it.
    folder.addFee(21, "Б");
    std::array<char, 700> description;
    // The filler makes stray writes visible. The 700 characters are cut to 600 at indexes 0 to
    // 599, the terminator sits at 600, and index 601 must still be '#'.
    description.fill('#');
    double amount = 1, due = 0;
    std::int32_t year = 0;
    ASSERT_TRUE(lib->get<cd::TuneTaxOrderFn>("TuneTaxOrder")(20, &amount, description.data(), &due, &year));
    EXPECT_EQ(std::strlen(description.data()), 600u);
    EXPECT_EQ(description[601], '#');

    std::array<char, 700> codes, texts;
    codes.fill('#');
    texts.fill('#');
    ASSERT_TRUE(lib->get<cd::DefineTaxesFn>("DefineTaxes")(codes.data(), texts.data(), 0));
    // Whole items only: the long description does not fit, so the list stops before it.
    EXPECT_EQ(std::string(codes.data()), "12,15");
    EXPECT_LE(std::strlen(texts.data()), 600u);

    const std::int32_t id = order(person("Фирма"));
    // The tool accepts 150 digits, and the cut to kInvoiceNumbersLimit shows when the library
    // reports them.
    ASSERT_EQ(tool({"pay", std::to_string(id), "--invoice", std::string(150, '7')}).code, 0);
    EXPECT_EQ(info(id).numbers, std::string(cd::kInvoiceNumbersLimit, '7'));
}

TEST_F(Tillbox, OrderLifeThroughTheExports) {
    const std::int32_t who = person("Фирма");
    EXPECT_EQ(order(who, 99), 0) << "unknown fee";
    // Only one person was inserted here, so who + 100 is an id nobody has.
    EXPECT_EQ(order(who + 100), 0) << "unknown person";
    EXPECT_EQ(order(who, 12, -1), 0) << "negative amount";
    // The first order takes the defaults, fee 12 and amount 50; the second is for fee 15 and 20.
    // Later ids must be greater.
    const std::int32_t first = order(who), second = order(who, 15, 20);
    ASSERT_GE(first, 1);
    ASSERT_GT(second, first);

    OrderInfo open = info(first);
    ASSERT_TRUE(open.ok);
    EXPECT_FALSE(open.paid);
    EXPECT_FALSE(open.annulled);
    EXPECT_EQ(open.amount, 50);
    EXPECT_EQ(open.numbers, "");

    auto changePrice = lib->get<cd::ChangePriceFn>("ChangePrice");
    EXPECT_TRUE(changePrice(first, 75));
    EXPECT_EQ(info(first).amount, 75);
    // A negative price and an unknown id are both refused.
    EXPECT_FALSE(changePrice(first, -5));
    EXPECT_FALSE(changePrice(9999, 5));

    const std::string reason = cp1251::fromUtf8("грешка");
    auto deleteWithReason = lib->get<cd::DeleteTaxOrderWithReasonFn>("DeleteTaxOrderWithReason");
    EXPECT_TRUE(deleteWithReason(second, reason.c_str()));
    EXPECT_FALSE(info(second).ok) << "a deleted order is gone";
    EXPECT_FALSE(deleteWithReason(second, reason.c_str()));

    // The state outlives the session.
    lib->get<cd::CloseTillboxFn>("CloseTillbox")();
    // A new session on the same folder must bring back the changed price of 75 and still lack the
    // deleted order. The library stays loaded, so this covers closing and reopening, not
    // unloading.
    ASSERT_TRUE(init());
    EXPECT_EQ(info(first).amount, 75);
    EXPECT_FALSE(info(second).ok);
}

TEST_F(Tillbox, ToolPaysAndAnnulsAsTheCashDesk) {
    const std::int32_t who = person("Фирма");
    // Three orders: one to pay, one to annul unpaid, and one left alone to show that commands
    // touch only the order they name.
    const std::int32_t paid = order(who, 12, 100), annulled = order(who), other = order(who);
    const std::string p = std::to_string(paid);

    // On an amount of 100 the VAT below is 20, and the interest of 2.5 is reported separately
    // without changing it.
    Result r = tool({"pay", p, "--interest", "2.5"});
    ASSERT_EQ(r.code, 0) << r.out;
    OrderInfo i = info(paid);
    EXPECT_TRUE(i.paid);
    EXPECT_FALSE(i.annulled);
    EXPECT_GE(i.invoiceId, 1);
    // The tool was given no invoice number, so it assigns the first one, padded to ten digits.
    EXPECT_EQ(i.numbers, "0000000001");
    EXPECT_EQ(i.vat, 20) << "20 % of the amount";
    EXPECT_EQ(i.interest, 2.5);
    EXPECT_GT(i.invoiceDate, 45000.0);
    EXPECT_FALSE(lib->get<cd::ChangePriceFn>("ChangePrice")(paid, 1)) << "a paid order keeps its amount";
    EXPECT_FALSE(lib->get<cd::DeleteTaxOrderFn>("DeleteTaxOrder")(paid));

    EXPECT_EQ(tool({"pay", p}).code, 1) << "paid twice";
    ASSERT_EQ(tool({"annul", p}).code, 0);
    i = info(paid);
    EXPECT_TRUE(i.paid) << "annulled after payment stays paid";
    EXPECT_TRUE(i.annulled);

    ASSERT_EQ(tool({"annul", std::to_string(annulled), "--reason", "отказ"}).code, 0);
    EXPECT_TRUE(info(annulled).annulled);
    EXPECT_FALSE(info(annulled).paid);
    // Annulment is final: the order can be neither paid nor annulled again.
    EXPECT_EQ(tool({"pay", std::to_string(annulled)}).code, 1);
    EXPECT_EQ(tool({"annul", std::to_string(annulled)}).code, 1);
    EXPECT_FALSE(info(other).paid) << "only the named order changes";

    // An unknown id, an id that is not a number, a missing id, an unknown command and an unknown
    // option. Expecting exactly 1 also tells a refusal from 127, a tool that never started.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"pay", "9999"},
                                                {"pay", "abc"},
                                                {"pay"},
                                                {"frobnicate"},
                                                {"pay", "1", "--x"}})
        EXPECT_EQ(tool(bad).code, 1) << bad[0];
    // Called without --dir, so help must work with no folder given.
    EXPECT_EQ(runTool({"--help"}).code, 0);

    r = tool({"list"});
    ASSERT_EQ(r.code, 0);
    // Looks for the row anywhere in the output, so the order of rows does not matter. The order
    // paid and then annulled shows both states.
    EXPECT_NE(r.out.find(p + "\tannulled\tpaid\t100\t12\t100.00\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(other) + "\topen\t-"), std::string::npos) << r.out;
}
