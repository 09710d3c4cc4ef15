#pragma once
// Base of the payment suites: the schema database on each server, an administrator (user 5)
// with the action log, one holder (firm 1), and the stand-in cash desk loaded by the link
// from a private folder with three fees (12 and 15 without a year, 20 for 2024). The control
// tool pays and annuls as the cash desk's clerk would; the stand-in's own state is read back.

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "platform/tillbox/TillboxStore.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"
#include "tests/tillbox/TillboxTestFolder.h"

#include <QProcess>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vendaria::test {

class GrantingAccess : public ICashDeskAccess {
public:
    bool MayUseApplication(const std::string&) override { return true; }
    bool ApplicationDatabase(const std::string&, TRDatabase& database) override {
        database.HostName = "127.0.0.1";
        database.Database = "/var/lib/tillbox.fdb";
        return true;
    }
};

class PaymentTestBase : public SchemaDatabaseTest {
protected:
    using Strings = std::vector<std::string>;

    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        for (const char* sql :
             {"delete from PAYMENT", "delete from PAYMENT_HIST", "delete from ACTIONLOG",
              "delete from TAXES_KL", "delete from USERRIGHTS", "delete from FIRMS",
              "insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (1, \"Търговска Алфа ООД\", "
              "\"121212121\")",
              "insert into TAXES_KL (TAX_ID, TAX_KASAID, TAX_TEXT, TAX_DESC) values (1, \"12\", "
              "\"Разрешително\", \"Такса за разрешително\")",
              "insert into TAXES_KL (TAX_ID, TAX_KASAID, TAX_TEXT, TAX_DESC) values (2, "
              "\"12,,15\", \"Две такси\", \"Две такси\")",
              "insert into TAXES_KL (TAX_ID, TAX_KASAID, TAX_TEXT, TAX_DESC) values (3, \"20\", "
              "\"Годишна\", \"Годишна такса\")"})
            SqlExec(sql);
        folder.addFee(12, "Такса за разрешително", "120.50", 0, 20);
        folder.addFee(15, "Такса за реклама", "0", 0, 0);
        folder.addFee(20, "Годишна такса", "300", 2024, 20);
        UserSetting().CashDeskLink = true;
        ConnectCashDesk(access, linkOptions());
        ASSERT_NE(CashDesk(), nullptr) << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    }
    void TearDown() override {
        SharedManager()->SetQueryHook({});
        DisconnectCashDesk();
        UserSetting().CashDeskLink = false;
        SetAccessLevel(9);
        SchemaDatabaseTest::TearDown();
    }

    static TCashDeskLinkOptions linkOptions() {
        TCashDeskLinkOptions options;
        options.LibraryPath = std::filesystem::path(VENDARIA_TILLBOX_BIN) / "libtillbox.so";
        return options;
    }
    // The permit-like document 100 of holder 1 with the defaults a register passes.
    static TPaymentDocument document(int id = 100) {
        TPaymentDocument d;
        d.DocumentId = id;
        d.FirmId = 1;
        d.PaymentType = 1;
        d.DocumentText = "№РТ-42/01.03.2024";
        d.OrderSuffix = ", №РТ-42/01.03.2024 ";
        d.PeriodStart = Date::fromYmd(2025, 1, 1);
        d.PeriodEnd = Date::fromYmd(2025, 12, 31);
        return d;
    }

    // The control tool, as the cash desk's clerk runs it.
    static int tool(const QStringList& arguments) {
        QProcess p;
        p.start(QString::fromUtf8(VENDARIA_TILLBOX_BIN) + "/tillbox", arguments);
        p.waitForFinished(20000);
        return p.exitCode();
    }
    // The stand-in's own state of an order.
    std::optional<tillbox::Order> order(int id) {
        tillbox::TTillboxStore store(folder.path());
        return store.FindOrder(id);
    }
    static int toid(int number, int id = 100) {
        return std::stoi(SqlOne("select P_TOID from PAYMENT where P_ID = " + std::to_string(id) +
                                " and P_TYPE = 1 and P_NUM = " + std::to_string(number)));
    }
    // Every row of a select, its columns joined by ":" (a moment at midnight as its day,
    // numbers with ".", NULL as "NULL"): the same text from either server.
    static Strings rows(const std::string& sql) {
        Strings out;
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, true);
        for (; !q.Eof(); q.Next()) {
            std::string line;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const Value v = q.Fields(i).AsValue();
                std::string text = v.isNull() ? "NULL" : v.asString();
                if (!v.isNull() && v.type() == DataType::DateTime && v.asDateTime().timeOfDay() == 0)
                    text = TCommonPayment::DayText(v.asDateTime().date());
                line += (i ? ":" : "") + text;
            }
            out.push_back(line);
        }
        return out;
    }
    static Strings log() {
        return rows(
            "select AL_ACTIONTYPE, AL_COMMENT from ACTIONLOG where AL_ACTIONTYPE between 1601 and 1605 "
            "order by AL_ID");
    }
    static Strings history() { return rows("select P_NUM, HISTORY_TYPE from PAYMENT_HIST order by ID"); }
    static std::string failure(const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    TillboxTestFolder folder;
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
    GrantingAccess access;
};

} // namespace vendaria::test
