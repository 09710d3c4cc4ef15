#pragma once
// Base of the register window suites: an administrator (user 5) signed in with the action log
// on the schema database, prompts answered by script, and after each test the code lists, the
// termination dialog's script and the data module let go. The register's own data follows
// in its SetUp.

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "documents/TfrmDateEditDlg.h"
#include "documents/TfrmRegister.h"
#include "registers/CodeLists.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <gtest/gtest.h>
#include <vector>

namespace vendaria::test {

class RegisterTest : public SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
    }
    void TearDown() override {
        TfrmDateEditDlg::SetScriptedAnswer({});
        ReleaseCodeLists();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    // The DOCIDs the window's search finds, in the order shown.
    static std::vector<int> found(TfrmRegister& w) {
        EXPECT_TRUE(w.Search());
        std::vector<int> keys;
        TSimpleMemData& r = w.Results();
        const int field = r.FieldIndex("DOCID");
        for (int i = 0; i < r.RecordCount(); ++i)
            keys.push_back(static_cast<int>(r.Int(r.ViewRow(i), field)));
        return keys;
    }

    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

} // namespace vendaria::test
