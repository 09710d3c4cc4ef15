// TCommonPayment on each server over the stand-in cash desk: requests for one code, a comma
// list and a yearly fee; payment and annulment read back; price change and removal; the cash
// desk and the database ending alike when the database part fails; the link down; rights
// refused; two clerks numbering requests of one document at once.

#include "data/SimpleDatabase.h"
#include "payments/PaymentUnit.h"
#include "shell/UserRights.h"
#include "tests/payments/PaymentTestBase.h"

#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class PaymentRequests : public test::PaymentTestBase {};

// Answers the period dialog from a list: a text chooses that period text, "" cancels.
struct ScriptedPeriods {
    std::vector<std::string> answers;
    // Counts the questions, a cancelled one included, so a test can tell a skipped code from one
    // that was not asked about.
    int asked = 0;
    // The two dates are left as the caller passed them. That is why the answer "Март" still goes
    // with a row dated 01.01.2025 to 31.12.2025.
    bool operator()(Date&, Date&, std::string& text) {
        // at() throws when there are more questions than listed answers, so an unexpected dialog
        // fails the test.
        const std::string answer = answers.at(static_cast<size_t>(asked++));
        if (answer.empty())
            return false;
        text = answer;
        return true;
    }
};

// Fails the next insert into PAYMENT (after the cash desk made its order); `before` runs first.
void failPaymentInsert(std::function<void()> before = {}) {
    // The hook keeps its own copy of `before`, because it outlives this call. It has no counter:
    // it throws at each matching insert until another hook replaces it.
    SharedManager()->SetQueryHook([before](const std::string& sql, TSimpleParams*, TSimpleParams*) {
        // The blank after PAYMENT keeps inserts into PAYMENT_HIST from matching.
        if (sql.rfind("insert into PAYMENT ", 0) == 0 || sql.rfind("INSERT INTO PAYMENT ", 0) == 0) {
            if (before)
                before();
            throw EDatabaseError("simulated: the server refused the row");
        }
        return sql;
    });
}

} // namespace

TEST_P(PaymentRequests, OneCodeACommaListAndAYearlyFee) {
    struct Case {
        int taxId;
        std::vector<std::string> periods; // the dialog's answers, in order
        Strings rows;                     // P_NUM:P_TAXKASA:P_INFO:P_DTSTART:P_DTSTOP:P_VAL
        std::string deskText;             // the newest order's text in the cash desk
    };
    // The cases share one database, so the numbers run on from case to case: 1, 2, 3. Reordering
    // them changes the expected rows.
    const Case cases[] = {
        {1,
         {"Март"},
         {"1:12:Такса за разрешително, №РТ-42/01.03.2024  Март:01.01.2025:31.12.2025:120.5"},
         "Такса за разрешително, №РТ-42/01.03.2024  Март"},
        // "12,,15": one request per code; Cancel for the second code skips only it.
        {2,
         {"01.01.2025/31.12.2025", ""},
         {"2:12:Такса за разрешително, №РТ-42/01.03.2024  01.01.2025/31.12.2025:01.01.2025:31.12.2025:120.5"},
         "Такса за разрешително, №РТ-42/01.03.2024  01.01.2025/31.12.2025"},
        // A fee with a year: that whole year, no dialog, the year in the cash desk's text.
        {3,
         {},
         {"3:20:Годишна такса, №РТ-42/01.03.2024  :01.01.2024:31.12.2024:300"},
         "Годишна такса, №РТ-42/01.03.2024   за 2024 год."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taxId);
        ScriptedPeriods periods;
        periods.answers = c.periods;
        // The lambda refers to `periods` instead of handing over the object, since a copied object
        // would do its counting in the copy and leave `asked` at 0 here.
        std::vector<int> made = TCommonPayment::AddTaxOrders(
            document(), c.taxId, 0,
            [&periods](Date& f, Date& t, std::string& x) { return periods(f, t, x); });
        // For fee 2 this is two questions, for codes 12 and 15; the empty entry between the commas
        // asks nothing. The yearly fee asks none.
        EXPECT_EQ(periods.asked, static_cast<int>(c.periods.size()));
        // Must stop the test on a mismatch, because made.back() below is undefined for an empty
        // list.
        ASSERT_EQ(made.size(), c.rows.size());
        EXPECT_EQ(
            rows("select P_NUM, P_TAXKASA, P_INFO, P_DTSTART, P_DTSTOP, P_VAL from PAYMENT where P_NUM = " +
                 std::to_string(made.back())),
            c.rows);
        const auto o = order(toid(made.back()));
        ASSERT_TRUE(o);
        EXPECT_EQ(o->OrderText, c.deskText);
        EXPECT_EQ(o->DocumentText, "№РТ-42/01.03.2024");
        EXPECT_EQ(o->DocumentId, 100);
    }
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT where P_FLAGS = \"11000000000000000000\" and P_UID = 5"),
              "3");
    EXPECT_EQ(history(), (Strings{"1:1", "2:1", "3:1"}));
    // The log carries the text of P_INFO, not that of the cash desk: the yearly fee appears
    // without " за 2024 год.".
    EXPECT_EQ(log(),
              (Strings{"1601:Заявка за плащане на лиценз Такса за разрешително, №РТ-42/01.03.2024  Март",
                       "1601:Заявка за плащане на лиценз Такса за разрешително, №РТ-42/01.03.2024  "
                       "01.01.2025/31.12.2025",
                       "1601:Заявка за плащане на лиценз Годишна такса, №РТ-42/01.03.2024  "}));
    // Request 3 covers exactly 01.01.2024 to 31.12.2024. Moving the start by one day, as in the
    // last check, is enough to make HasRequestFor false.
    EXPECT_TRUE(
        TCommonPayment::HasRequestFor(100, 1, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31)));
    // The wider range is accepted here because request 3 lies wholly inside it; requests 1 and 2
    // share only its last day, 01.01.2025.
    EXPECT_TRUE(
        TCommonPayment::HasRequestWithin(100, 1, Date::fromYmd(2023, 6, 1), Date::fromYmd(2025, 1, 1)));
    EXPECT_FALSE(
        TCommonPayment::HasRequestFor(100, 1, Date::fromYmd(2024, 1, 2), Date::fromYmd(2024, 12, 31)));
}

TEST_P(PaymentRequests, PaidThenAnnulledIsReadBackOnce) {
    // A local payment first, so that the annulled request is the newest.
    TCommonPayment::SaveLocalPayment(100, 1, 1, 0,
                                     {Date::fromYmd(2025, 1, 1), Date::fromYmd(2025, 1, 31), 10, 1,
                                      "Стара такса", "77", Date::fromYmd(2025, 2, 1)});
    const int number = TCommonPayment::AddTaxOrders(document(), 3, 0, {}).at(0);
    ASSERT_EQ(number, 2);
    const std::string id = std::to_string(toid(number));
    ASSERT_EQ(tool({"pay", QString::fromStdString(id), "--invoice", "0000000042", "--interest", "3.5"}), 0);

    TCommonPayment::SyncDocumentPayments(100, 1);
    // 300 is the fee, 60 is a fifth of it, and 3.5 is the interest given to the tool.
    EXPECT_EQ(rows("select P_INVOICENUMBERS, P_VAL, P_DDS, P_LIXVA from PAYMENT where P_NUM = 2"),
              Strings{"0000000042:300:60:3.5"});
    EXPECT_NE(SqlOne("select P_INVOICEID from PAYMENT where P_NUM = 2"), "NULL");
    EXPECT_NE(SqlOne("select P_INVOICEDATE from PAYMENT where P_NUM = 2"), "NULL");

    ASSERT_EQ(tool({"annul", QString::fromStdString(id), "--reason", "грешка"}), 0);
    // The second run meets a row already marked as annulled. Prefix and suffix must still appear
    // once each, so repeated synchronisation may not pile them up.
    for (int run = 0; run < 2; ++run) {
        // The local payment is never asked about.
        EXPECT_EQ(TCommonPayment::SyncAllPayments().Rows, 1);
        // Compared with a fresh request, only the third position has changed from 0 to 1.
        EXPECT_EQ(SqlOne("select P_FLAGS from PAYMENT where P_NUM = 2"), "11100000000000000000");
        EXPECT_EQ(SqlOne("select P_INFO from PAYMENT where P_NUM = 2"),
                  "!!! Анулирана : Годишна такса, №РТ-42/01.03.2024   - модул Каса");
    }
    // The local payment has P_TOID 0, so no cash desk order stands behind it. Its total is 10 + 1
    // = 11.
    EXPECT_EQ(rows("select P_INFO, P_FLAGS, P_TOID, P_TOTAL, P_INVOICENUMBERS from PAYMENT where P_NUM = 1"),
              Strings{"Стара такса:11000000000000000000:0:11:77"});
    // The newest request is annulled: nothing to repeat, although none other is live either.
    EXPECT_EQ(failure([] {
                  TCommonPayment::QueryRepeat(100, 101, 1, Date::fromYmd(2026, 1, 1),
                                              Date::fromYmd(2026, 12, 31), "№2", 0);
              }),
              "Невалиден номер на плащане - QueryRepeat");
    // Synchronisation updates are not history.
    EXPECT_EQ(history(), (Strings{"1:1", "2:1"}));
}

TEST_P(PaymentRequests, PriceChangeRemovalAndRepeat) {
    // Two requests are needed: the later removal of number 2 must leave number 1 standing, and the
    // repeat must show which of them it copies.
    TCommonPayment::AddTaxOrders(document(), 3, 0, {});
    TCommonPayment::AddTaxOrders(document(), 3, 0, {});
    ASSERT_TRUE(TCommonPayment::ChangeRequestPrice(100, toid(2), 12.5, 2, 1, "01.03.2024",
                                                   "Търговска Алфа ООД", "Годишна"));
    EXPECT_EQ(SqlOne("select P_VAL from PAYMENT where P_NUM = 2"), "12.5");
    EXPECT_EQ(order(toid(2))->Amount, 12.5);

    // Copies the newest request of document 100 to document 101. The amount 12.5 shows that number
    // 2 was the source, as number 1 still costs 300. The result is 1 because numbers are counted
    // per document.
    const int repeated = TCommonPayment::QueryRepeat(100, 101, 1, Date::fromYmd(2026, 1, 1),
                                                     Date::fromYmd(2026, 12, 31), " №РТ-43 ", 7);
    EXPECT_EQ(repeated, 1);
    const auto copy = order(toid(1, 101));
    // The blanks at the end of the source text are dropped before the new year is added, and the
    // document text loses its outer blanks too.
    EXPECT_EQ(copy->OrderText, "Годишна такса, №РТ-42/01.03.2024 за 2026 год.");
    EXPECT_EQ(copy->DocumentText, "№РТ-43");
    EXPECT_EQ(copy->Amount, 12.5);

    // Kept in a variable because number 2 is given out again below, and toid(2) would then name
    // another order.
    const int removed = toid(2);
    TCommonPayment::RemoveTaxOrder(100, removed, 2, 1, "Редакция", "Търговска Алфа ООД", "Годишна",
                                   "01.03.2024", 9);
    EXPECT_EQ(SqlTexts("select P_NUM from PAYMENT where P_ID = 100"), Strings{"1"});
    EXPECT_EQ(order(removed)->State, tillbox::OrderState::Deleted);
    EXPECT_EQ(order(removed)->Reason, "Редакция");
    // Removing the last request and adding again gives the same number.
    EXPECT_EQ(TCommonPayment::AddTaxOrders(document(), 3, 0, {}), std::vector<int>{2});
    // The second figure is 1 for a new request, 2 for a price change and 3 for a removal, which
    // also carries the group 9 passed in. The repeat is absent, as it belongs to document 101.
    EXPECT_EQ(
        rows("select P_NUM, HISTORY_TYPE, HISTORY_GROUP from PAYMENT_HIST where P_ID = 100 order by ID"),
        (Strings{"1:1:0", "2:1:0", "2:2:0", "2:3:9", "2:1:0"}));
    const Strings entries = log();
    // Two requests, price change, repeat, removal, new request: this puts the price change at
    // index 2 and the removal at index 4.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[2], "1602:№2/01.03.2024, Търговска Алфа ООД, такса Годишна");
    EXPECT_EQ(entries[4], "1604:№2/01.03.2024, Търговска Алфа ООД, такса Годишна");
}

TEST_P(PaymentRequests, AFailedDatabasePartTakesTheOrderBackOutOfTheCashDesk) {
    failPaymentInsert();
    const std::string message = failure([] { TCommonPayment::AddTaxOrders(document(), 3, 0, {}); });
    EXPECT_EQ(message.rfind(std::string(TCommonPayment::kInsertError) + "\r\nsimulated", 0), 0u) << message;
    EXPECT_NE(message.find("Промените в модул Каса са върнати (заявки за такса с ID 1)"), std::string::npos);
    EXPECT_EQ(order(1)->State, tillbox::OrderState::Deleted);
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT"), "0");
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT_HIST"), "0");
    EXPECT_TRUE(log().empty());

    // The cash desk will not take it back (the order was paid meanwhile): said and logged.
    failPaymentInsert([this] { tool({"pay", "2"}); });
    // The taken-back order 1 keeps its ID, so this attempt creates order 2. The hook pays it
    // before throwing, and the undo therefore meets a paid order.
    const std::string left = failure([] { TCommonPayment::AddTaxOrders(document(), 3, 0, {}); });
    EXPECT_NE(left.find("ВНИМАНИЕ! Модул Каса не върна промените по заявки за такса с ID 2"),
              std::string::npos)
        << left;
    EXPECT_EQ(order(2)->State, tillbox::OrderState::Paid);
    // This entry must outlast the rollback that removes the request's own entries; the first
    // failure above left the log empty.
    EXPECT_EQ(log(), Strings{"1604:Разминаване с модул Каса, ID 2"});

    // A group of requests failing half-way: every order of the group is taken back.
    SharedManager()->SetQueryHook({});
    // Both calls succeed inside the outer Run, and only the throw after them fails. Their orders
    // may not be settled one by one, since the outer unit still has to take back 3 and 4.
    const std::string group = failure([] {
        TPaymentUnit::Run(
            [] {
                TCommonPayment::AddTaxOrders(document(), 3, 0, {});
                TCommonPayment::AddTaxOrders(document(), 1, 0,
                                             [](Date&, Date&, std::string&) { return true; });
                throw EPayment("the third row failed");
            },
            "Грешка при запис!!!");
    });
    EXPECT_NE(group.find("(заявки за такса с ID 3, 4)"), std::string::npos) << group;
    EXPECT_EQ(order(3)->State, tillbox::OrderState::Deleted);
    EXPECT_EQ(order(4)->State, tillbox::OrderState::Deleted);
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT"), "0");
}

TEST_P(PaymentRequests, PriceChangeFailingInTheDatabaseIsPutBack) {
    TCommonPayment::AddTaxOrders(document(), 3, 0, {});
    // Here the undo has to restore a value, not delete an order: the price went from 300 to 50 and
    // must read 300 again on both sides.
    const std::string message = failure([] {
        TPaymentUnit::Run(
            [] {
                TCommonPayment::ChangeRequestPrice(100, 1, 50, 1, 1, "01.03.2024", "Алфа", "Годишна");
                throw EPayment("later step failed");
            },
            {});
    });
    EXPECT_NE(message.find("върнати"), std::string::npos) << message;
    EXPECT_EQ(order(1)->Amount, 300);
    EXPECT_EQ(SqlOne("select P_VAL from PAYMENT"), "300");
}

TEST_P(PaymentRequests, NothingHappensWithoutTheLinkOrTheRight) {
    DisconnectCashDesk();
    EXPECT_EQ(failure([] { TCommonPayment::AddTaxOrders(document(), 1, 0, {}); }),
              TCommonPayment::kLinkError);
    EXPECT_EQ(failure([] { TCommonPayment::SyncAllPayments(); }), TCommonPayment::kLinkError);
    EXPECT_EQ(failure([] { TCommonPayment::SyncWithDavu(100, 1, 1); }), TCommonPayment::kLinkError);
    // Reads the store through an object of its own, because the link is closed at this point.
    EXPECT_TRUE(tillbox::TTillboxStore(folder.path()).Orders().empty());
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT"), "0");

    // The link is opened again so that the refusal below can come only from the access level.
    ConnectCashDesk(access, linkOptions());
    SetAccessLevel(9);
    EXPECT_EQ(failure([] { TCommonPayment::AddTaxOrders(document(), 1, 0, {}); }), kPrivilegeMessage);
    EXPECT_TRUE(tillbox::TTillboxStore(folder.path()).Orders().empty());
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT"), "0");
}

TEST_P(PaymentRequests, TwoClerksRequestingForOneDocumentGetTwoNumbers) {
    // The other clerk's request (own connection) is committed between this clerk's reading of
    // the highest number and its insert, under the same number.
    std::string otherError;
    bool once = true;
    SharedManager()->SetQueryHook([&](const std::string& sql, TSimpleParams* values, TSimpleParams*) {
        if (once &&
            (sql.rfind("insert into PAYMENT ", 0) == 0 || sql.rfind("INSERT INTO PAYMENT ", 0) == 0)) {
            // Cleared before the competing insert, so the retry under the next number goes through
            // undisturbed.
            once = false;
            try {
                TSimpleManager other(OpenSecondConnection());
                other.Database().StartTransaction();
                {
                    TSimpleQuery& q = other.NewQuery();
                    TSimpleRelease release(q);
                    // Takes the number from the waiting insert, which makes the collision certain:
                    // both clerks use 1.
                    q.Params().ParamByName("NUM").SetAsInteger(values->ParamByName("P_NUM").AsInteger());
                    q.Execute("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_TOID, P_INFO, P_FLAGS) values "
                              "(100, :NUM, "
                              "1, 0, \"other clerk\", \"11000000000000000000\")",
                              false);
                }
                // Has to be committed before the hook returns, so that the waiting insert runs
                // into a finished row.
                other.Database().Commit();
            } catch (const std::exception& e) {
                // Kept as text, because an exception leaving the hook would look like a failure of
                // the first clerk's own insert.
                otherError = e.what();
            }
        }
        return sql;
    });
    // Number 1 is taken by now, so the request has to be numbered afresh and ends up as 2.
    EXPECT_EQ(TCommonPayment::AddTaxOrders(document(), 3, 0, {}), std::vector<int>{2});
    EXPECT_EQ(otherError, "");
    EXPECT_EQ(rows("select P_NUM, P_INFO from PAYMENT order by P_NUM"),
              (Strings{"1:other clerk", "2:Годишна такса, №РТ-42/01.03.2024  "}));
}

TEST(PaymentAmounts, CommaAndPointAlikeNothingElse) {
    const std::pair<const char*, double> good[] = {{"12,5", 12.5}, {"12.5", 12.5}, {" 7 ", 7}, {"0", 0}};
    for (const auto& [text, value] : good) {
        // Starts at -1 so that the "0" case cannot pass on a value that was never written.
        double amount = -1;
        EXPECT_TRUE(TCommonPayment::ParseAmount(text, amount)) << text;
        EXPECT_EQ(amount, value) << text;
    }
    // Includes forms that common number parsers accept, such as "1e3", "nan" and "inf", along with
    // signs and a second comma.
    for (const char* text : {"", "-1", "-0,5", "+3", "12,5,1", "1e3", "abc", "12 5", "nan", "inf"}) {
        double amount = 0;
        EXPECT_FALSE(TCommonPayment::ParseAmount(text, amount)) << text;
    }
}

// Repeats the TEST_P cases for each server; the plain TEST above needs no database and stays
// outside.
VENDARIA_INSTANTIATE_SERVER_TESTS(PaymentRequests);
