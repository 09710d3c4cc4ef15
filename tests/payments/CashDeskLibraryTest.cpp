// The binding of the cash desk's library over the stand-in's builds: the highest tuning and
// insert form is used and the values a lower form lacks are 0, texts cross in CP1251, the
// invoice numbers are cut to the caller's room, and only absolute paths load.

#include "payments/CashDeskLibrary.h"

#include "foundation/Cp1251.h"
#include "platform/tillbox/TillboxStore.h"
#include "tests/tillbox/TillboxTestFolder.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Has to be an absolute folder, because the binding refuses relative paths.
const std::filesystem::path kBin = VENDARIA_TILLBOX_BIN;

TCashDeskLogin login() {
    return {"SYSDBA", "secret", "host/3050:/db", "petrov", "Петър Петров", 7, nullptr, nullptr};
}

} // namespace

// Runs the same exchange against three builds. The form found in the library decides which extra
// values survive: form 3 carries all three, form 2 the first two, form 1 none.
TEST(CashDeskLibrary, PrefersTheHighestFormAndPassesExtrasThrough) {
    struct Case {
        const char* file;
        int form;
        double extra1, extra2;
        std::int16_t extra3;
    };
    for (const Case& c :
         {Case{"libtillbox.so", 3, 1.0, 120.5, 7}, Case{"libtillbox-nover3.so", 2, 1.0, 120.5, 0},
          Case{"libtillbox-plain.so", 1, 0, 0, 0}}) {
        SCOPED_TRACE(c.file);
        test::TillboxTestFolder folder;
        // The amount goes in as text and must come back from tuning as the number 120.5. The last
        // argument, 7, is the value expected in Extra3 when form 3 is in use.
        folder.addFee(12, "Такса за разрешително", "120.5", 2024, 0, 7);
        TCashDeskLibrary library(kBin / c.file);
        EXPECT_EQ(library.TuneForm(), c.form);
        EXPECT_EQ(library.InsertForm(), c.form);
        ASSERT_TRUE(library.InitTillbox(login()));

        // Besides Cyrillic letters the name holds typographic quotes, which CP1251 also contains,
        // so the conversion must handle more than the alphabet.
        const int person =
            library.InsertPerson({"ЕТ „Иван Петров“", "121212121", "", "София", "", "", "", "Иван"});
        ASSERT_GE(person, 1);
        TTaxTuning tuning;
        // Differs from the fee's 120.5 on purpose of the check below: tuning must replace the
        // caller's amount with that of the fee.
        tuning.Amount = 10;
        tuning.Extra3 = 99; // overwritten: a lower form yields 0
        ASSERT_TRUE(library.TuneTaxOrder(12, tuning));
        EXPECT_EQ(tuning.Description, "Такса за разрешително");
        EXPECT_EQ(tuning.Amount, 120.5);
        EXPECT_EQ(tuning.Year, 2024);
        EXPECT_EQ(tuning.Extra1, c.extra1);
        EXPECT_EQ(tuning.Extra2, c.extra2);
        EXPECT_EQ(tuning.Extra3, c.extra3);
        // No fee 77 was added, and an unknown code is reported by false rather than by an
        // exception.
        EXPECT_FALSE(library.TuneTaxOrder(77, tuning));

        TTaxOrderRequest request;
        request.DocumentId = 5;
        request.TaxCode = 12;
        request.Amount = tuning.Amount;
        request.OrderText = "Такса за разрешително юни за 2024 год.";
        request.DocumentText = "Разрешително № 15/2024";
        request.DueDate = DateTime::fromParts(2024, 6, 30, 12);
        request.Year = 2024;
        request.CorrespondentId = person;
        request.Extra1 = 1.0;
        request.Extra2 = 120.5;
        // Not the 7 that tuning returned, so the stored 3 can only come from this request.
        request.Extra3 = 3;
        const int id = library.InsertOneTaxOrder(request);
        ASSERT_GE(id, 1);
        library.CloseTillbox();

        // Reads the order straight from the folder after the library is closed, so the checks see
        // what was stored and not what the binding would convert back.
        tillbox::TTillboxStore store(folder.path());
        const auto order = store.FindOrder(id);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->OrderText, request.OrderText);
        EXPECT_EQ(order->DocumentText, request.DocumentText);
        EXPECT_EQ(FromCashDeskDate(order->DueDate), request.DueDate);
        // Insertion drops the same extras as tuning: the request's 1.0, 120.5 and 3 are stored as
        // 1.0, 120.5 and 0 with form 2, and as three zeros with form 1.
        EXPECT_EQ(order->Extra1, c.form >= 2 ? 1.0 : 0);
        EXPECT_EQ(order->Extra2, c.form >= 2 ? 120.5 : 0);
        EXPECT_EQ(order->Extra3, c.form == 3 ? 3 : 0);
    }
}

TEST(CashDeskLibrary, InvoiceNumbersAreCutToTheCallersRoom) {
    test::TillboxTestFolder folder;
    folder.addFee(12, "Такса");
    TCashDeskLibrary library(kBin / "libtillbox.so");
    ASSERT_TRUE(library.InitTillbox(login()));
    const int person = library.InsertPerson({"Фирма", "1", "", "", "", "", "", ""});
    TTaxOrderRequest request;
    request.TaxCode = 12;
    request.Amount = 10;
    request.CorrespondentId = person;
    const int id = library.InsertOneTaxOrder(request);
    {
        // The payment is entered directly in the store while the library stays initialised, so
        // GetTaxOrderInfo must pick up a change made outside it. The block ends the store's life
        // before the library is asked.
        tillbox::TTillboxStore store(folder.path());
        ASSERT_TRUE(store.Pay(id, "1111111111,2222222222",
                              ToCashDeskDate(DateTime::fromParts(2024, 3, 1, 10)), 2, 0));
    }
    TTaxOrderInfo info;
    // Room for 1000 is more than the 21 characters of the two numbers with their comma, so nothing
    // is cut.
    ASSERT_TRUE(library.GetTaxOrderInfo(id, info, 1000));
    EXPECT_TRUE(info.Paid);
    EXPECT_EQ(info.InvoiceNumbers, "1111111111,2222222222");
    EXPECT_EQ(info.InvoiceDate, DateTime::fromParts(2024, 3, 1, 10));
    EXPECT_EQ(info.Vat, 2);
    // With room for 11 the result has ten characters, one less than the room, so the first number
    // is whole and the comma is gone.
    ASSERT_TRUE(library.GetTaxOrderInfo(id, info, 11));
    EXPECT_EQ(info.InvoiceNumbers, "1111111111");
    // The folder is new and has had one order so far, so the next id does not exist yet.
    EXPECT_FALSE(library.GetTaxOrderInfo(id + 1, info, 100));

    // Inserts a second order to delete, since the first is already paid. The reason is a Cyrillic
    // text too.
    EXPECT_TRUE(library.DeleteTaxOrderWithReason(library.InsertOneTaxOrder(request), "дублирана"));
    std::string codes, texts;
    ASSERT_TRUE(library.DefineTaxes(0, codes, texts));
    EXPECT_EQ(codes, "12");
    EXPECT_EQ(texts, "Такса");
    library.CloseTillbox();
}

TEST(CashDeskLibrary, LoadsOnlyAbsolutePathsAndComplainsOfMissingLibraries) {
    // A bare name would leave the choice to the system loader's search path, and the one below
    // would depend on the current folder. Both are refused with the same exception as a missing
    // file.
    EXPECT_THROW(TCashDeskLibrary("libtillbox.so"), ECashDeskLibrary);
    EXPECT_THROW(TCashDeskLibrary("bin/libtillbox.so"), ECashDeskLibrary);
    EXPECT_THROW(TCashDeskLibrary(kBin / "no-such-library.so"), ECashDeskLibrary);
    // Loading succeeds although one function is absent. Callers can ask HasDeleteWithReason first;
    // calling the function anyway throws, here even before InitTillbox.
    TCashDeskLibrary old(kBin / "libtillbox-nodelete.so");
    EXPECT_FALSE(old.HasDeleteWithReason());
    EXPECT_THROW(old.DeleteTaxOrderWithReason(1, "x"), ECashDeskLibrary);
}

TEST(CashDeskLibrary, TextsWithoutACodePageFormAreRefusedBeforeTheCall) {
    test::TillboxTestFolder folder;
    TCashDeskLibrary library(kBin / "libtillbox.so");
    ASSERT_TRUE(library.InitTillbox(login()));
    // The Chinese character has no place in CP1251. The binding throws instead of sending a
    // substitute, and the library can still be closed normally afterwards.
    EXPECT_THROW(library.InsertPerson({"Firma \u4e2d", "1", "", "", "", "", "", ""}), ECodePage);
    library.CloseTillbox();
}
