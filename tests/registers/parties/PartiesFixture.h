/*
 * Gives a party test an emptied set of tables, a logged-in user and a scripted prompt, and puts
 * the shared state back afterwards. The login, the settings, the person factory and the last
 * chosen key live outside the test object, so SetUp sets them anew before it clears the tables and
 * loads the code lists. The helpers write and read rows directly through the shared manager, going
 * round the party code, so a test can check what that code stored. TearDown lets go of the code
 * lists before the main module and the base are shut down.
 */
#pragma once
// The shared set-up of the party suites: the schema on each server, an administrator logged
// in, the code lists loaded, empty party tables, and small helpers to write and read rows.

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "registers/CodeLists.h"
#include "registers/parties/PersonInfo.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace vendaria::test {

class PartiesFixture : public SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // A fatal assertion in the base only returns from the base's own SetUp, so without this
        // check the work would go on with no usable database.
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 1, "T", "tester");
        UserSetting() = TUserSetting{};
        TPersonInfo::ResetFactory();
        TfrmeDealerQuick::SetLastChosenKey(0);
        // The tests insert rows with fixed keys and count whole tables, so rows of an earlier test
        // would break both.
        for (const char* table :
             {"FIRMS", "FIRMS_HIST", "ACTIONLOG", "USERRIGHTS", "OBJECTREGISTER", "OBJECTOWNER", "OBJECTS",
              "LICENSES", "TERMPERM", "CATEGORIZE", "CARDRIVERS", "TAXI", "CARS", "PAYMENT", "ROOMREG",
              "LICENSES_HIST", "PAYMENT_HIST"})
            exec(std::string("delete from ") + table);
        LoadCodeLists();
    }
    void TearDown() override {
        ReleaseCodeLists();
        TPersonInfo::ResetFactory();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql, const std::vector<Value>& values = {}) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        // Values are bound by position to :P0, :P1 and so on, so the SQL must number its
        // parameters from 0 in the order of the list.
        for (size_t i = 0; i < values.size(); ++i)
            q.ParamByName("P" + std::to_string(i)).SetValue(values[i]);
        q.Execute(sql, false);
    }
    std::vector<std::string> texts(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, true);
        std::vector<std::string> values;
        for (; !q.Eof(); q.Next())
            values.push_back(q.Fields(0).AsString());
        return values;
    }
    std::string text(const std::string& sql) {
        auto values = texts(sql);
        // The marker tells a query without rows from a row whose first field is empty, which gives
        // "".
        return values.empty() ? std::string("<none>") : values.front();
    }
    // F_ONLYPER is the reverse of isFirm: "F" marks a firm and "T" a citizen. Without a manager
    // the column gets 0, not null.
    void firm(int id, const std::string& name, const std::string& number, bool isFirm = true,
              int manager = 0) {
        exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER, F_MANAGERID) values (:P0, :P1, :P2, "
             ":P3, :P4)",
             {Value(id), Value(name), Value(number), Value(isFirm ? "F" : "T"), Value(manager)});
    }
    // Runs the action on the modal window of type T once it is shown.
    template <typename T> void onModal(std::function<void(T&)> action) {
        // The timer fires only once an event loop runs, so this must be called before the step
        // that opens the modal window. If another type of window or none is active by then, the
        // action is skipped silently.
        QTimer::singleShot(0, [action] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
                action(*w);
        });
    }

    // Declared before scope, which refers to it, so that it is built first and destroyed last.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

} // namespace vendaria::test
