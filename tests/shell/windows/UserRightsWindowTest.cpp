// The user-rights window on each server: only an administrator opens it, the users come from
// USERS by name, ticks are kept per user and saved with "ОК", unticking everything stores a
// list that allows nothing, "Подразбиращи се" deletes the user's row, and nothing changes
// while no user is chosen.

#include "controls/ComboBoxNew.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "shell/windows/TfrmUserRights.h"
#include "shell/windows/Windows.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

// Drives the rights window through its controls and then checks the stored lists, the history and
// the resulting access decisions. Ticks go first into a working list held per user, and pressing
// OK writes that list to the database, so a test looks at the working list before the click and at
// the tables after it. Three known users are stored for each test, and the one who sorts first
// starts with a saved list. The access level and the logged-in user are global, and some tests
// change them on the way.
class UserRightsWindow : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // Level 6 is the one that may open the window; the numbers above it have fewer rights.
        SetAccessLevel(6);
        LoginInfo().User = {1, "boris", "Борис Борисов", "", ""};
        // Emptying the tables makes the three users below the whole contents of the combo box, and
        // lets the history counts start from zero.
        for (const char* t : {"USERS", "USERRIGHTS", "USERRIGHTS_HIST"})
            exec(std::string("delete from ") + t);
        addUser(1, "Борис Борисов");
        addUser(2, "Анна Петрова");
        addUser(3, "Васил Василев");
        TUserRights::SetRights(2, "1101;");
    }
    void TearDown() override {
        // The access level is global and would otherwise carry over into whatever runs next.
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, false);
        q.Release();
    }
    void addUser(int id, const std::string& name) {
        TSimpleTable& t = SharedManager()->NewTable("USERS");
        t.TableParam("USER_ID").SetAsInteger(id);
        t.TableParam("USER_RNM").SetAsString(name);
        t.Post();
        t.Release();
    }
    std::int64_t count(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, true);
        std::int64_t n = q.Fields(0).AsInteger();
        q.Release();
        return n;
    }
    // Finds the item by action code, because separator lines make row numbers differ from
    // catalogue positions. An action without a row is reported together with its code.
    static QListWidgetItem* action(TfrmUserRights& w, int code) {
        const int row = w.RowOfAction(code);
        EXPECT_GE(row, 0) << code;
        return w.ActionList()->item(row);
    }
    static bool ticked(TfrmUserRights& w, int code) { return action(w, code)->checkState() == Qt::Checked; }
    // Walks the catalogue rather than the list, so the codes come in catalogue order. The row
    // check comes first because some actions, such as 1 and 2, have no line, and asking for their
    // tick would count as a failure.
    static std::vector<int> tickedCodes(TfrmUserRights& w) {
        std::vector<int> codes;
        for (const ActionInfo& a : ActionCatalogue())
            if (w.RowOfAction(a.code) >= 0 && ticked(w, a.code))
                codes.push_back(a.code);
        return codes;
    }
    // Chooses by key, since the position of a user depends on the sorting by name. An id that is
    // not in the box leaves the choice as it was.
    static void selectUser(TfrmUserRights& w, int id) {
        for (int i = 0; i < w.UserCombo()->Count(); ++i)
            if (w.UserCombo()->KeyAt(i) == id)
                w.UserCombo()->SetItemIndex(i);
    }

    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

} // namespace

TEST_P(UserRightsWindow, OnlyTheAdministratorLevelOpensIt) {
    for (int level : {7, 8, 9}) {
        SetAccessLevel(level);
        prompt.Clear();
        OpenUserRightsWindow(nullptr);
        ASSERT_EQ(prompt.Calls().size(), 1u) << level;
        EXPECT_EQ(prompt.Last().type, mtWarning);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("Нямате необходимите права за да извършите това действие!!!"));
    }

    SetAccessLevel(6);
    prompt.Clear();
    bool opened = false;
    // Opening the window blocks until it closes, so Cancel is queued beforehand and pressed from
    // within the window's own event loop. The flag tells an opened window from a call that simply
    // returned.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<TfrmUserRights*>(QApplication::activeModalWidget())) {
            opened = true;
            w->CancelButton()->click();
        }
    });
    OpenUserRightsWindow(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_P(UserRightsWindow, TicksAreKeptPerUserAndSavedTogether) {
    {
        TfrmUserRights w;
        // Users by name; the first is chosen and shows its saved list.
        ASSERT_EQ(w.UserCombo()->Count(), 3);
        EXPECT_EQ(w.UserCombo()->KeyAt(0), 2);
        EXPECT_EQ(w.UserCombo()->KeyAt(1), 1);
        EXPECT_EQ(w.UserCombo()->KeyAt(2), 3);
        // Idx gives the key of the chosen user, not the position: the first line is at position 0
        // and its key is 2.
        EXPECT_EQ(w.UserCombo()->Idx(), 2);
        EXPECT_EQ(tickedCodes(w), (std::vector<int>{1101}));
        EXPECT_EQ(w.RowOfAction(1), -1);
        EXPECT_EQ(w.RowOfAction(2), -1);

        action(w, 1306)->setCheckState(Qt::Checked);
        action(w, 1301)->setCheckState(Qt::Checked);
        EXPECT_EQ(w.WorkingList().Text(2), "1101;1301;1306;"); // list order, not tick order

        // Changing the user redraws the ticks from that user's own list. The unsaved ticks of user
        // 2 must survive in the working list, which coming back to 2 confirms.
        selectUser(w, 1);
        EXPECT_TRUE(tickedCodes(w).empty());
        action(w, 1302)->setCheckState(Qt::Checked);
        selectUser(w, 2);
        EXPECT_EQ(tickedCodes(w), (std::vector<int>{1101, 1301, 1306}));

        w.OkButton()->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(TUserRights::GetRights(2), "1101;1301;1306;");
    EXPECT_EQ(TUserRights::GetRights(1), "1302;");
    // User 3 was not touched, so saving must not create a row; even an empty list would mean
    // something different from no row.
    EXPECT_EQ(count("select count(*) from USERRIGHTS where USERRIGHTS_ID = 3"), 0);

    // The first window is already destroyed, so these ticks can come only from what was saved.
    TfrmUserRights again;
    EXPECT_EQ(tickedCodes(again), (std::vector<int>{1101, 1301, 1306}));
    selectUser(again, 1);
    EXPECT_EQ(tickedCodes(again), (std::vector<int>{1302}));
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_P(UserRightsWindow, UntickingEverythingAllowsNothing) {
    {
        TfrmUserRights w;
        // 1101 is the one tick user 2 starts with, so removing it takes the list from "1101;" to
        // ";" and not to an empty text.
        action(w, 1101)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(w.WorkingList().Text(2), TUserRights::kNoActions);
        w.OkButton()->click();
    }
    EXPECT_EQ(TUserRights::GetRights(2), ";");
    // Even an administrator with that list may do nothing at all.
    LoginInfo().User.UserId = 2;
    SetAccessLevel(6);
    EXPECT_THROW(CheckRight(9, 1307), EPrivilege);
    EXPECT_THROW(CheckRight(6, 1306), EPrivilege);
    // SetRights in the fixture made the insert row; saving the window adds exactly one change row
    // of type 2.
    EXPECT_EQ(count("select count(*) from USERRIGHTS_HIST where USERRIGHTS_ID = 2 and HISTORY_TYPE = 2"), 1);
}

TEST_P(UserRightsWindow, AllAndDefaultButtons) {
    {
        TfrmUserRights w;
        w.AllButton()->click();
        // The two catalogue entries left out are the login actions 1 and 2, which have no line to
        // tick.
        EXPECT_EQ(tickedCodes(w).size(), ActionCatalogue().size() - 2);
        // Searching backwards from position 0 can match just at the start, so this checks the
        // beginning of the list and leaves the rest open.
        EXPECT_EQ(w.WorkingList().Text(2).rfind("3;4;1101;1102;1201;", 0), 0u);

        // "Подразбиращи се": nothing ticked, and the user's row goes on saving.
        w.DefaultButton()->click();
        EXPECT_TRUE(tickedCodes(w).empty());
        // The single blank is the mark for deleting the row. It shows the same empty ticks as ";"
        // but has the opposite effect, giving the decision back to the access level.
        EXPECT_EQ(w.WorkingList().Text(2), " ");
        w.OkButton()->click();
    }
    EXPECT_EQ(TUserRights::GetRights(2), "");
    EXPECT_EQ(count("select count(*) from USERRIGHTS where USERRIGHTS_ID = 2"), 0);
    EXPECT_EQ(count("select count(*) from USERRIGHTS_HIST where USERRIGHTS_ID = 2 and HISTORY_TYPE = 3"), 1);
    // Back on the level rule: an administrator may delete documents again.
    LoginInfo().User.UserId = 2;
    SetAccessLevel(6);
    EXPECT_TRUE(CheckRight(6, 1306));
}

TEST_P(UserRightsWindow, NothingChangesWithoutAUserAndCancelSavesNothing) {
    {
        TfrmUserRights w;
        // Index -1 leaves no user chosen, so a tick has no list to go to and must be taken back.
        w.UserCombo()->SetItemIndex(-1);
        EXPECT_TRUE(tickedCodes(w).empty());
        action(w, 1301)->setCheckState(Qt::Checked);
        EXPECT_FALSE(ticked(w, 1301));
        w.AllButton()->click();
        w.DefaultButton()->click();
        EXPECT_TRUE(tickedCodes(w).empty());
        // One warning for the tick and one for each button. Taking back the tick changes the item
        // again, and that must not bring a fourth warning.
        ASSERT_EQ(prompt.Calls().size(), 3u);
        for (const auto& call : prompt.Calls()) {
            EXPECT_EQ(call.kind, TScriptedPrompt::Kind::FieldWarning);
            EXPECT_EQ(call.text, QStringLiteral("Изберете потребител!!!"));
            EXPECT_EQ(call.control, w.UserCombo());
        }
        EXPECT_EQ(w.WorkingList().Text(2), "1101;");

        selectUser(w, 3);
        action(w, 1301)->setCheckState(Qt::Checked);
        // The tick for user 3 was accepted into the working list, so this shows that Cancel drops
        // accepted changes too.
        w.CancelButton()->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(TUserRights::GetRights(3), "");
    EXPECT_EQ(TUserRights::GetRights(2), "1101;");
}

VENDARIA_INSTANTIATE_SERVER_TESTS(UserRightsWindow);
