// The permits window's payments tab on each server, with the cash-desk hooks the program
// installs and the stand-in cash desk: requests for one code, a comma list and a yearly fee;
// paid and annulled orders read back on "Обновяване"; price change, fee change, deletion;
// local payments; group fill; the link down and a refused right. Each step is checked in
// PAYMENT, PAYMENT_HIST, the action log and the stand-in's own state. With
// VENDARIA_SHOTS_DIR set (under an X server) the tab and the fees register are saved as
// pictures there.

#include "app/Wiring.h"
#include "controls/DBHintGrid.h"
#include "controls/MessageDialog.h"
#include "controls/SLDateTimePicker.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "payments/PaymentDialogs.h"
#include "payments/TTaxEditForm.h"
#include "payments/TTaxesForPeriodForm.h"
#include "payments/TfrmPaymentsOld.h"
#include "payments/TfrmPeriod.h"
#include "payments/TfrmRegTaxes.h"
#include "payments/TfrmePayments.h"
#include "registers/CodeLists.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/payments/PaymentTestBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace vendaria;

namespace {

class PaymentsTab : public test::PaymentTestBase {
protected:
    void SetUp() override {
        PaymentTestBase::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the window would be built with no cash desk connected.
        if (HasFatalFailure())
            return;
        // Firm 1 comes from the base SetUp. The number and start date of licence 100 are what the
        // tab must later turn into "№РТ-42/01.03.2024".
        for (const char* sql :
             {"delete from LICENSES", "delete from OBJECTOWNER", "delete from OBJECTS",
              "delete from LCSTYPE_NOM", "delete from OBJTYPE_NOM", "delete from CITY_KL",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Търговия на дребно\")",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY) values (1, \"Магазин Алфа\", 1, 1)",
              "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) "
              "values (100, 1, 1, \"РТ-42\", \"01.03.2024\", 1, \"F\")"})
            SqlExec(sql);
        // Loaded after the inserts, so that the lists hold the licence type, object kind and city
        // that licence 100 and its site refer to.
        LoadCodeLists();
        InstallCashDeskHooks();
        window.reset(CreatePermitsWindow(nullptr));
        window->Init(100);
    }
    void TearDown() override {
        // The window goes first, while the hooks, code lists, cash-desk link and database it was
        // built on still exist; the base closes the last two.
        window.reset();
        // The hooks live outside the fixture, so they are emptied here to keep them from reaching
        // whatever test runs next in the process.
        RegisterHooks().paymentsTab = {};
        RegisterHooks().startPayments = {};
        RegisterHooks().resetPayments = {};
        ReleaseCodeLists();
        TdmMain::Shutdown();
        PaymentTestBase::TearDown();
    }

    // Looked up again on each call and dereferenced at once, so the tab must already exist under
    // tsPayments.
    TfrmePayments& tab() { return *window->tsPayments->findChild<TfrmePayments*>(); }
    // Finds the fee by its TAX_ID held as item data, not by list position. An unknown key gives
    // index -1, which leaves the box with no selection.
    void chooseFee(int taxId) {
        QComboBox* fees = tab().cbTaxType;
        fees->setCurrentIndex(fees->findData(taxId));
    }
    // The tab's row with that request number made current.
    void selectNumber(int number) {
        // ViewRow turns the position on screen into the record to read, while SelectRow is given
        // the screen position itself. The final assertion catches a number that is not in the tab.
        TSimpleMemData& d = tab().Payments();
        const int field = d.FieldIndex("P_NUM");
        for (int i = 0; i < d.RecordCount(); ++i)
            if (d.Int(d.ViewRow(i), field) == number)
                tab().SelectRow(i);
        ASSERT_EQ(tab().Current("P_NUM").asInt(), number);
    }
    QString lastMessage() const { return prompt.Calls().empty() ? QString() : prompt.Last().text; }

    std::unique_ptr<TfrmRegister> window;
    // What each dialog does when the tab shows it (unset: cancelled).
    std::function<int(TfrmPeriod&)> onPeriod;
    std::function<int(TfrmPaymentsOld&)> onLocal;
    std::function<int(TTaxEditForm&)> onEdit;
    std::function<int(TTaxesForPeriodForm&)> onGroup;
    // Counts period dialogs shown, cancelled ones included, so zero proves that a click stopped
    // before asking.
    int periodsAsked = 0;
    // The handlers are read when a dialog appears, so a test can replace one between two clicks.
    // This member is declared after them and is therefore destroyed before them.
    TDialogRunnerScope runner{[this](QDialog& d) -> int {
        if (auto* p = dynamic_cast<TfrmPeriod*>(&d)) {
            ++periodsAsked;
            return onPeriod ? onPeriod(*p) : QDialog::Rejected;
        }
        if (auto* l = dynamic_cast<TfrmPaymentsOld*>(&d))
            return onLocal ? onLocal(*l) : QDialog::Rejected;
        if (auto* e = dynamic_cast<TTaxEditForm*>(&d))
            return onEdit ? onEdit(*e) : QDialog::Rejected;
        if (auto* g = dynamic_cast<TTaxesForPeriodForm*>(&d))
            return onGroup ? onGroup(*g) : QDialog::Rejected;
        // A dialog of another type is answered as cancelled instead of waiting for a user.
        return QDialog::Rejected;
    }};
};

// Accepts the dialog with the period it already proposes, which the annulment check below sees as
// 1 January to 31 December of the current year.
int acceptPeriod(TfrmPeriod&) {
    return QDialog::Accepted;
}

} // namespace

// One long scenario in which later steps rely on the numbers given earlier. Table and store both
// start empty, so P_NUM and the cash desk's order number run in step from 1 to 5.
TEST_P(PaymentsTab, RequestsPaidAnnulledChangedAndDeletedFromThePermitsWindow) {
    // A child of a window not yet shown is not visible, so isVisible() alone would fail here;
    // isHidden() tells whether the button was hidden explicitly.
    ASSERT_TRUE(window->bbPayments->isVisible() || !window->bbPayments->isHidden());
    window->bbPayments->click();
    ASSERT_EQ(window->Pages()->currentWidget(), window->tsPayments);
    EXPECT_EQ(tab().Document().DocumentText, "№РТ-42/01.03.2024");
    EXPECT_EQ(tab().Document().OrderSuffix, ", №РТ-42/01.03.2024 ");
    EXPECT_EQ(tab().Document().FirmId, 1);
    EXPECT_EQ(tab().Document().PaymentType, 1);

    // One code (period dialog), a comma list (a dialog per code), a yearly fee (no dialog).
    onPeriod = acceptPeriod;
    chooseFee(1);
    tab().bbNewTaxOrder->click();
    chooseFee(2);
    tab().bbNewTaxOrder->click();
    // One dialog for code 12 of fee 1, plus two for codes 12 and 15 of fee 2. The yearly fee must
    // leave the count at 3.
    EXPECT_EQ(periodsAsked, 3);
    chooseFee(3);
    tab().bbNewTaxOrder->click();
    EXPECT_EQ(periodsAsked, 3);
    EXPECT_EQ(tab().Payments().RecordCount(), 4) << lastMessage().toStdString();
    EXPECT_EQ(tab().Current("P_NUM").asInt(), 4); // the last row is current
    // Fee 2 is stored as "12,,15": the empty piece between the commas makes no request, so it
    // yields just rows 2 and 3.
    EXPECT_EQ(rows("select P_NUM, P_TAXKASA, P_TOID from PAYMENT order by P_NUM"),
              (Strings{"1:12:1", "2:12:2", "3:15:3", "4:20:4"}));
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).Orders().size(), 4u);
    EXPECT_EQ(tab().sbPayments->currentMessage(), QStringLiteral("Плащането е към модул Каса"));

    // Paid at the cash desk: "Обновяване" reads the invoice back; a paid request is locked.
    ASSERT_EQ(tool({"pay", "1", "--invoice", "0000000042", "--interest", "3.5"}), 0);
    // The tool pays in a process of its own, so the tab learns of it only by refreshing. Request 4
    // was current until now, hence the selection of request 1.
    tab().bbRefresh->click();
    selectNumber(1);
    EXPECT_EQ(tab().Current("P_INVOICENUMBERS").asString(), "0000000042");
    EXPECT_FALSE(tab().Current("P_INVOICEDATE").isNull());
    EXPECT_EQ(tab().Current("P_VAL").asFloat(), 120.5);
    // 20 percent of 120.5 is 24.1, from the price and rate the base gives fee 12. Interest stays
    // in its own field and does not change the amount.
    EXPECT_EQ(tab().Current("P_DDS").asFloat(), 24.1);
    EXPECT_EQ(tab().Current("P_LIXVA").asFloat(), 3.5);
    EXPECT_TRUE(tab().bbDoc->isEnabled());
    EXPECT_FALSE(tab().bbErase->isEnabled());
    EXPECT_FALSE(tab().bbPriceEdit->isEnabled());
    EXPECT_FALSE(tab().bbTaxEdit->isEnabled());
    qputenv("VENDARIA_TILLBOX_VIEWER", "none");
    tab().bbDoc->click();
    // The file is named by the order's InvoiceId, taken from the store, not by the invoice number
    // 0000000042 passed to the tool.
    const int invoice = order(1)->InvoiceId;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "invoices" /
                                        ("invoice-" + std::to_string(invoice) + ".txt")));

    // Annulled: flags and text change once.
    ASSERT_EQ(tool({"annul", "2"}), 0);
    const std::string year = std::to_string(QDate::currentDate().year());
    // The second pass refreshes a request already marked as annulled; a prefix added twice would
    // show in P_INFO.
    for (int i = 0; i < 2; ++i) {
        tab().bbRefresh->click();
        EXPECT_EQ(
            rows("select P_FLAGS, P_INFO from PAYMENT where P_NUM = 2"),
            Strings{"11100000000000000000:!!! Анулирана : Такса за разрешително, №РТ-42/01.03.2024  01.01." +
                    year + "/31.12." + year + " - модул Каса"});
    }

    // A new amount typed with a comma.
    selectNumber(3);
    // Answers are queued before the click, because the question is asked and answered inside it.
    // Fee 15 has a price of 0, so 12.5 can come only from this input.
    prompt.AnswerInput(true, QStringLiteral("12,5"));
    tab().bbPriceEdit->click();
    EXPECT_EQ(SqlOne("select P_VAL from PAYMENT where P_NUM = 3"), "12.5");
    EXPECT_EQ(order(3)->Amount, 12.5);

    // A fee change: request 5 made, request 3 deleted with the reason, in both places.
    selectNumber(3);
    // Save() decides the outcome: when it returns false the tab sees a cancelled dialog and the
    // checks below fail.
    onEdit = [](TTaxEditForm& f) {
        f.uiTaxText->setText(QStringLiteral("Реклама 01.02.2026"));
        f.uiTaxStart->SetDate(QDate(2026, 2, 1));
        f.uiTaxStop->SetDate(QDate(2026, 2, 28));
        return f.Save() ? QDialog::Accepted : QDialog::Rejected;
    };
    tab().bbTaxEdit->click();
    // Selecting from number 3 upwards also proves that row 3 is gone. Request 5 keeps the edited
    // amount 12.5, and request 4 spans 2024 because its fee carries that year.
    EXPECT_EQ(
        rows("select P_NUM, P_TOID, P_INFO, P_DTSTART, P_DTSTOP, P_VAL from PAYMENT where P_NUM >= 3 order "
             "by P_NUM"),
        (Strings{"4:4:Годишна такса, №РТ-42/01.03.2024  :01.01.2024:31.12.2024:300",
                 "5:5:Реклама 01.02.2026:01.02.2026:28.02.2026:12.5"}))
        << lastMessage().toStdString();
    // The cash desk keeps a deleted order with its state and reason, whereas PAYMENT loses the
    // row.
    EXPECT_EQ(order(3)->State, tillbox::OrderState::Deleted);
    EXPECT_EQ(order(3)->Reason.rfind("Редакция на такса - ", 0), 0u);
    // The order text gains the year of the period, while P_INFO holds the text as typed.
    EXPECT_EQ(order(5)->OrderText, "Реклама 01.02.2026 за 2026 год.");

    // Delete from the tab: asked, then gone from the cash desk and PAYMENT.
    selectNumber(4);
    prompt.AnswerMessage(mrYes);
    tab().bbErase->click();
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT where P_NUM = 4"), "0");
    EXPECT_EQ(order(4)->State, tillbox::OrderState::Deleted);

    // Each pair is a request number and 1 for added, 2 for changed or 3 for deleted. The fee
    // change adds 5 before it removes 3, and reading back the payment and the annulment leaves no
    // line.
    EXPECT_EQ(history(), (Strings{"1:1", "2:1", "3:1", "4:1", "3:2", "5:1", "3:3", "4:3"}));
    // Four requests, the tab's price change, the edit's new request and removal, the delete.
    const Strings entries = log();
    // Fatal on a wrong count, since the entries are indexed below. Entry 5, the request made by
    // the fee change, is covered by the count alone.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].substr(0, 5), "1601:");
    EXPECT_EQ(entries[4], "1602:Смяна цена на заявка за лиценз ");
    EXPECT_EQ(entries[6].rfind("1604:№3/", 0), 0u);
    EXPECT_EQ(entries.back(), "1604:Изтриване заявка за плащане на лиценз ");
}

// Local payments and cash-desk requests share one numbering: the local payment takes 1, so the
// group fill gets 2 to 4.
TEST_P(PaymentsTab, LocalPaymentsAndGroupFill) {
    window->ShowPayments();
    // A local payment: amounts typed with a comma; a minus or a letter never reaches the field.
    onLocal = [](TfrmPaymentsOld& f) {
        f.edPrice->clear();
        // Sent as key presses because the filter acts on typing: "-" and "a" are dropped and ","
        // becomes ".", which leaves 10.5.
        QTest::keyClicks(f.edPrice, QStringLiteral("-1a0,5"));
        EXPECT_EQ(f.edPrice->text(), QStringLiteral("10.5"));
        f.edInterest->setText(QStringLiteral("1.5"));
        f.edInv->setText(QStringLiteral("77"));
        return f.Save() ? QDialog::Accepted : QDialog::Rejected;
    };
    tab().bbOldPayments->click();
    // A zero P_TOID and P_TAXKASA mark a payment with no order behind it. The total is 10.5 + 1.5
    // = 12.
    EXPECT_EQ(rows("select P_NUM, P_TOID, P_TAXKASA, P_VAL, P_LIXVA, P_TOTAL, P_INVOICENUMBERS from PAYMENT"),
              Strings{"1:0:0:10.5:1.5:12:77"});
    EXPECT_EQ(tab().sbPayments->currentMessage(), QStringLiteral("Плащането е локално"));
    // Having an invoice number does not lock a local payment, unlike a request paid at the cash
    // desk.
    EXPECT_TRUE(tab().bbErase->isEnabled());
    EXPECT_FALSE(tab().bbDoc->isEnabled());

    onLocal = [](TfrmPaymentsOld& f) {
        EXPECT_EQ(f.bbAddNew->text(), QStringLiteral("Запис"));
        f.edInterest->setText(QStringLiteral("2"));
        return f.Save() ? QDialog::Accepted : QDialog::Rejected;
    };
    // On a local row this button reopens the payment dialog instead of asking for an amount. Only
    // the interest changes, so the total becomes 10.5 + 2 = 12.5.
    tab().bbPriceEdit->click();
    EXPECT_EQ(SqlOne("select P_TOTAL from PAYMENT"), "12.5");

    // Group fill from 15.01 to 10.03: three monthly requests in one action group.
    onGroup = [](TTaxesForPeriodForm& f) {
        f.uiBegin->SetDate(QDate(2026, 1, 15));
        f.uiEnd->SetDate(QDate(2026, 3, 10));
        f.uiMonthsCheckBox->setChecked(true);
        // Fills the grid that Save() turns into requests. The first and last months are cut to the
        // chosen dates: 15 to 31 January, all of February, 1 to 10 March.
        f.FillTaxesForPeriod();
        EXPECT_EQ(f.uiGrid->rowCount(), 3);
        return f.Save() ? QDialog::Accepted : QDialog::Rejected;
    };
    chooseFee(1);
    tab().bbGroupTaxes->click();
    EXPECT_EQ(rows("select P_NUM, P_DTSTART, P_DTSTOP, P_INFO from PAYMENT where P_TOID <> 0 order by P_NUM"),
              (Strings{"2:15.01.2026:31.01.2026:Такса за разрешително, №РТ-42/01.03.2024 Януари/2026 г.",
                       "3:01.02.2026:28.02.2026:Такса за разрешително, №РТ-42/01.03.2024 Февруари/2026 г.",
                       "4:01.03.2026:10.03.2026:Такса за разрешително, №РТ-42/01.03.2024 Март/2026 г."}))
        << lastMessage().toStdString();
    EXPECT_EQ(SqlOne("select count(distinct AL_GROUPID) from ACTIONLOG where AL_ACTIONTYPE = 1601"), "1");
    // Three orders against four rows in the tab: the local payment never reached the cash desk.
    EXPECT_EQ(tillbox::TTillboxStore(folder.path()).Orders().size(), 3u);
    EXPECT_EQ(tab().Payments().RecordCount(), 4);

    // Deleting a local payment never needs the cash desk.
    DisconnectCashDesk();
    selectNumber(1);
    prompt.AnswerMessage(mrYes);
    tab().bbErase->click();
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT where P_TOID = 0"), "0");
    EXPECT_EQ(history(), (Strings{"1:1", "1:2", "2:1", "3:1", "4:1", "1:3"}));
    // The earliest entry in the range is the edit, so adding the local payment wrote none of the
    // action types that log() selects.
    EXPECT_EQ(log().front(), "1602:Редактиране на данни за старо плащане ");
}

TEST_P(PaymentsTab, LinkDownAndRightRefusedChangeNothing) {
    window->ShowPayments();
    chooseFee(1);
    DisconnectCashDesk();
    tab().bbNewTaxOrder->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Грешка при връзка с модул МОРВИК КАСА!!!"));

    // The link is restored so that the missing right is the only thing left to stop the request,
    // and the period dialog would be accepted if it came up.
    ConnectCashDesk(access, linkOptions());
    SetAccessLevel(9);
    onPeriod = acceptPeriod;
    tab().bbNewTaxOrder->click();
    EXPECT_EQ(lastMessage(), QString::fromUtf8(kPrivilegeMessage));
    // Covers both attempts, as do the checks below: neither click got as far as asking for a
    // period.
    EXPECT_EQ(periodsAsked, 0);
    EXPECT_EQ(SqlOne("select count(*) from PAYMENT"), "0");
    EXPECT_TRUE(tillbox::TTillboxStore(folder.path()).Orders().empty());
    EXPECT_TRUE(log().empty());
}

TEST_P(PaymentsTab, FeesRegisterAddsRenamesAndRemovesFees) {
    TfrmRegTaxes fees;
    ASSERT_EQ(fees.Taxes().RecordCount(), 3);
    // The cash desk offers its fees; a text of separators only is refused.
    prompt.AnswerInput(true, QStringLiteral(" -.; "));
    fees.bbAdd->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Невалиден текст за такса"));
    prompt.AnswerInput(true, QStringLiteral("Всички такси"));
    // The new fee takes all the codes the cash desk offers, joined by commas, and the next free
    // key, 4.
    fees.bbAdd->click();
    EXPECT_EQ(rows("select TAX_ID, TAX_KASAID, TAX_TEXT from TAXES_KL where TAX_ID = 4"),
              Strings{"4:12,15,20:Всички такси"});
    // Rows count from 0, so 3 is the fee just added. It is selected again before removal, so the
    // deletion does not depend on the row the edit leaves current.
    fees.dbgTaxes->SetCurrentRecord(3, 1);
    prompt.AnswerInput(true, QStringLiteral("Всички"));
    fees.bbEdit->click();
    EXPECT_EQ(SqlOne("select TAX_TEXT from TAXES_KL where TAX_ID = 4"), "Всички");
    fees.dbgTaxes->SetCurrentRecord(3, 1);
    prompt.AnswerMessage(mrYes);
    fees.bbRemove->click();
    EXPECT_EQ(SqlOne("select count(*) from TAXES_KL"), "3");
    // One line each for adding, renaming and removing; the refused text left none.
    EXPECT_EQ(rows("select TAX_ID, HISTORY_TYPE from TAXES_KL_HIST order by ID"),
              (Strings{"4:1", "4:2", "4:3"}));
    // Without the right nothing is asked and nothing changes.
    SetAccessLevel(9);
    const int asked = static_cast<int>(prompt.Calls().size());
    fees.bbAdd->click();
    EXPECT_EQ(lastMessage(), QString::fromUtf8(kPrivilegeMessage));
    // The one extra call is the refusal itself; an input question would have made it two.
    EXPECT_EQ(static_cast<int>(prompt.Calls().size()), asked + 1);
}

TEST_P(PaymentsTab, PicturesOfTheTabAndTheFeesRegister) {
    const QByteArray shots = qgetenv("VENDARIA_SHOTS_DIR");
    // The suite runs once per server, so the dialect check keeps a second run from overwriting the
    // pictures.
    if (shots.isEmpty() || GetParam().dialect != 1)
        GTEST_SKIP() << "pictures only with VENDARIA_SHOTS_DIR, once";
    window->ShowPayments();
    onPeriod = acceptPeriod;
    // Gives orders 1 to 3. Order 1 is then paid, 3 annulled and 2 left open, so with the local
    // payment the picture shows four kinds of row.
    for (int fee : {1, 3, 1}) {
        chooseFee(fee);
        tab().bbNewTaxOrder->click();
    }
    onLocal = [](TfrmPaymentsOld& f) {
        f.edPrice->setText(QStringLiteral("25"));
        f.edComment->setText(QStringLiteral("Платено на място"));
        f.edInv->setText(QStringLiteral("318"));
        return f.Save() ? QDialog::Accepted : QDialog::Rejected;
    };
    tab().bbOldPayments->click();
    tool({"pay", "1", "--interest", "2"});
    tool({"annul", "3"});
    window->resize(1180, 640);
    window->show();
    tab().bbRefresh->click();
    tab().SelectRow(0);
    // Runs the event loop briefly so that pending layout and painting finish before the window is
    // grabbed.
    QTest::qWait(200);
    window->grab().save(QString::fromUtf8(shots) + "/payments-tab.png");
    TfrmRegTaxes fees;
    fees.show();
    QTest::qWait(200);
    fees.grab().save(QString::fromUtf8(shots) + "/fees-register.png");
}

// The tests above are parameterised by server and run only through this instantiation.
VENDARIA_INSTANTIATE_SERVER_TESTS(PaymentsTab);
