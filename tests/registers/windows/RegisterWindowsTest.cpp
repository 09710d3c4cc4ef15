// The code-list windows on each server: adding, editing and deleting values in the editor
// with history, the refusal of an empty value and of an edit that only changes letter case,
// search stepping through the matches, linking a type to a counter, the counters window, the
// merging of duplicates from its window, and the administrator's right each window asks for.

#include "registers/windows/RegisterWindows.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "registers/CodeLists.h"
#include "registers/Nomenclature.h"
#include "registers/NumkindContainer.h"
#include "registers/windows/TNomenEditForm.h"
#include "registers/windows/TfrmClearDuplicate.h"
#include "registers/windows/TfrmNomkindNom.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace vendaria;

namespace {

// Opens the code-list windows on a database, works them through their own methods and controls,
// and compares the tables and in-memory lists afterwards. SetUp empties the tables and then builds
// the lists, so each test starts with those lists empty and adds what it needs. Input boxes and
// questions are answered by the scripted prompt: a test queues the answers first, then calls the
// action that asks, and can check that none is left over.
class RegisterWindows : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        for (const char* sql :
             {"delete from UL_KL", "delete from UL_KL_HIST", "delete from LCSTYPE_NOM", "delete from CITY_KL",
              "delete from OBJECTS", "delete from FIRMS", "delete from USERRIGHTS"})
            exec(sql);
        // Built after the deletes, so that the lists do not hold values the tables no longer have.
        nomens = std::make_unique<TNomens>(SharedManager());
        nomens->RefreshAll();
    }
    void TearDown() override {
        // The lists were built on the shared manager, so they go before it is shut down.
        nomens.reset();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, false);
        q.Release();
    }
    std::vector<std::string> texts(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        q.Execute(sql, true);
        std::vector<std::string> values;
        for (; !q.Eof(); q.Next())
            values.push_back(q.Fields(0).AsString());
        q.Release();
        return values;
    }
    static std::string focusedText(const TNomenEditForm& w) { return w.FocusedText(); }

    // Declared before the scope that refers to it, so that it is destroyed after it.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
    std::unique_ptr<TNomens> nomens;
    TNumkindContainer counters;
};

using Texts = std::vector<std::string>;

} // namespace

TEST_P(RegisterWindows, EditorAddsEditsAndDeletesWithHistory) {
    // The table is named in lower case and must still be found; naming one list gives a window
    // with a single tab.
    TNomenEditForm w(nullptr, *nomens, counters, "ul_kl", false);
    ASSERT_EQ(w.TabControl()->count(), 1);
    EXPECT_TRUE(w.Grid()->isColumnHidden(0)); // the key column without Shift
    EXPECT_FALSE(w.CounterPanel()->isVisibleTo(&w));

    // Queued before Append, which asks for the text while it runs.
    prompt.AnswerInput(true, "ул. Витоша");
    w.Append();
    EXPECT_EQ(prompt.Calls().at(0).caption, QStringLiteral("Въвеждане на стойност в Улица"));
    EXPECT_EQ(focusedText(w), "ул. Витоша");

    // Refused and ignored input changes nothing and writes no history.
    prompt.AnswerInput(true, " \xC2\xA0 "); // blanks and a no-break space
    w.Append();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да въведете празна стойност!!!"));
    // The same text in other letters: the edit is dropped without a message, and the old spelling
    // is still stored below.
    prompt.AnswerInput(true, "УЛ. ВИТОША");
    w.Edit();
    prompt.AnswerInput(true, "  ");
    w.Edit();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да въведете празна стойност!!!"));
    prompt.AnswerInput(false);
    w.Append();
    // Four attempts lie behind this: a blank add, an edit of letter case, a blank edit and a
    // cancelled add. The first value must have survived them all.
    EXPECT_EQ(texts("select UL_TEXT from UL_KL"), Texts{"ул. Витоша"});

    prompt.AnswerInput(true, "ул. Граф Игнатиев");
    w.Edit();
    EXPECT_EQ(texts("select UL_TEXT from UL_KL"), Texts{"ул. Граф Игнатиев"});
    EXPECT_EQ(focusedText(w), "ул. Граф Игнатиев");

    // Ctrl+Shift+D asks first; "No" keeps the value.
    w.show();
    w.activateWindow();
    // The shortcut is sent as a real key press, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    prompt.AnswerMessage(mrNo);
    QTest::keyClick(w.Grid(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // Shows that the shortcut did reach the question. Without this check, a key press that did
    // nothing would also leave the row in place and pass.
    EXPECT_EQ(prompt.PendingAnswers(), 0);
    EXPECT_EQ(texts("select count(*) from UL_KL"), Texts{"1"});
    prompt.AnswerMessage(mrYes);
    w.DeleteFocused();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Сигурно ли сте че искате да изтриете този запис!!!"));
    EXPECT_EQ(texts("select count(*) from UL_KL"), Texts{"0"});
    EXPECT_EQ(w.Grid()->Model()->rowCount(), 0);
    // One row each for the add, the accepted edit and the delete, in that order. A refused or
    // ignored attempt that wrote history would make the list longer.
    EXPECT_EQ(texts("select HISTORY_TYPE from UL_KL_HIST order by ID"), (Texts{"1", "2", "3"}));
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

TEST_P(RegisterWindows, SearchStepsThroughMatchesAndWraps) {
    TNomen& streets = nomens->Nomen("UL_KL");
    for (const char* text : {"ул. Витоша", "ул. Раковски", "бул. Витошка", "ул. Шипка"})
        streets.AddValueLogged(text, 0);
    // The values were added through the list, which is read again here so that the window opens on
    // all four.
    nomens->Refresh("UL_KL");
    TNomenEditForm w(nullptr, *nomens, counters, "UL_KL", true);
    // The last argument is what shows the key column; with false, as in the test above, it is
    // hidden.
    EXPECT_FALSE(w.Grid()->isColumnHidden(0));
    w.SearchText()->setText("витош");
    std::vector<std::string> found;
    for (int i = 0; i < 3; ++i) {
        w.Search();
        found.push_back(focusedText(w));
    }
    // Sorted by clear text: БУЛВИТОШКА, УЛВИТОША, ...; from the first row the next match is
    // the second, then it wraps round to the first.
    EXPECT_EQ(found, (Texts{"ул. Витоша", "бул. Витошка", "ул. Витоша"}));
    w.SearchText()->setText("гурко");
    w.Search();
    // A search that finds nothing leaves the focus on the last match.
    EXPECT_EQ(focusedText(w), "ул. Витоша");
}

TEST_P(RegisterWindows, EditorTabsAndCounterLink) {
    ASSERT_TRUE(counters.AddCounter("РЗ", true));
    // The counter just added is the last in the container.
    const int counter = counters.Items(counters.Count() - 1).ID;
    const int type = nomens->Nomen("LCSTYPE_NOM").AddValueLogged("Разрешение за търговия", 0);

    // An empty name opens the editor on every list that is meant to be shown in it, one tab each.
    TNomenEditForm all(nullptr, *nomens, counters, {}, false);
    int shown = 0;
    for (int i = 0; i < nomens->Count(); ++i)
        shown += nomens->Items(i).GetShowInEditor() ? 1 : 0;
    ASSERT_EQ(all.TabControl()->count(), shown);
    EXPECT_EQ(all.TabControl()->tabText(0), QStringLiteral("Марка автомобил"));
    // Looked up by caption, since lists that are not shown have no tab and a list's index need not
    // be its tab's.
    int permits = -1;
    for (int i = 0; i < all.TabControl()->count(); ++i)
        if (all.TabControl()->tabText(i) == QStringLiteral("Вид разрешение"))
            permits = i;
    ASSERT_GE(permits, 0);
    all.TabControl()->setCurrentIndex(permits);
    ASSERT_EQ(all.CurrentList(), &nomens->Nomen("LCSTYPE_NOM"));
    EXPECT_TRUE(all.CounterPanel()->isVisibleTo(&all));
    EXPECT_EQ(all.FocusedKey(), type);
    // The type has no counter yet, so nothing is selected.
    EXPECT_EQ(all.CounterCombo()->currentIndex(), -1);

    // The combo works with positions, so the counter's ID is turned into one first.
    all.CounterCombo()->setCurrentIndex(all.CounterCombo()->findData(counter));
    all.SaveCounter();
    EXPECT_EQ(texts("select LT_NUMKIND from LCSTYPE_NOM"), Texts{std::to_string(counter)});
    // The link must be in the loaded list as well as in the table, without a refresh by the test.
    EXPECT_EQ(nomens->FindWithLink("LCSTYPE_NOM", "Разрешение за търговия", "LT_NUMKIND").second, counter);
    all.CounterCombo()->setCurrentIndex(-1);
    all.SaveCounter();
    // Counting a column skips nulls, so 0 means that the link was cleared to null and not stored
    // as some number.
    EXPECT_EQ(texts("select count(LT_NUMKIND) from LCSTYPE_NOM"), Texts{"0"});
    EXPECT_EQ(prompt.Calls().size(), 0u);
}

TEST_P(RegisterWindows, CountersAreAddedEditedAndKeptWhileUsed) {
    // The window asks the function at each action and the set is captured by reference, so
    // changing it later changes what the open window may do.
    std::set<int> used;
    TfrmNomkindNom w(nullptr, counters, [&](int id) { return used.count(id) > 0; });
    EXPECT_TRUE(counters.ShowAll);

    // A new counter asks twice: for the prefix, then whether to use it. Both answers are queued in
    // advance.
    prompt.AnswerInput(true, "ТР");
    prompt.AnswerMessage(mrYes);
    w.NewCounter();
    // The new counter is taken to be the one with the highest ID.
    int id = 0;
    for (int i = 0; i < counters.Count(); ++i)
        id = std::max(id, counters.Items(i).ID);
    ASSERT_EQ(counters.FindByID(id)->Prefix, "ТР");
    EXPECT_TRUE(counters.FindByID(id)->UsePrefix);

    prompt.AnswerInput(true, "ТРГ");
    prompt.AnswerMessage(mrNo);
    w.EditCounter();
    EXPECT_EQ(counters.FindByID(id)->Prefix, "ТРГ");
    EXPECT_FALSE(counters.FindByID(id)->UsePrefix);

    // Digits followed by a letter are refused as a whole, not read as 12.
    prompt.AnswerInput(true, "12a");
    w.NewValue();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Некоректна стойност за брояч."));
    prompt.AnswerInput(true, "120");
    w.NewValue();
    EXPECT_EQ(counters.FindByID(id)->Value, 120);

    // While the counter is in use it can be neither switched off nor removed, and each attempt
    // gives its own message.
    used.insert(id);
    w.ToggleState();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Този префикс се използва - не може да бъде деактивиран."));
    w.Remove();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Този префикс се използва - не може да бъде премахнат."));
    EXPECT_TRUE(counters.FindByID(id)->Active);

    // Unused again, the same two actions must go through; they are taken one at a time because
    // removal ends the test's counter.
    used.clear();
    w.ToggleState();
    ASSERT_NE(counters.FindByID(id), nullptr); // inactive counters stay listed
    EXPECT_FALSE(counters.FindByID(id)->Active);
    used.insert(id); // a used counter may still be activated again
    w.ToggleState();
    EXPECT_TRUE(counters.FindByID(id)->Active);
    used.clear();
    w.Remove();
    EXPECT_EQ(counters.FindByID(id), nullptr);
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

TEST_P(RegisterWindows, DuplicatesAreMergedFromTheWindow) {
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")");
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (2, \"ГР РУСЕ\")");
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (3, \"гр. Варна\")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Шипка\")");
    exec("insert into UL_KL (UL_ID, UL_TEXT) values (2, \"УЛ ШИПКА\")");

    LoadCodeLists(); // the program's lists, loaded before the merge
    // Shows that key 2 is in the loaded list before the merge; otherwise finding it missing
    // afterwards would prove nothing.
    ASSERT_GE(Nomens().Nomen("CITY_KL").RowOfKey(2), 0);
    TfrmClearDuplicate w;
    ASSERT_EQ(w.RegisterList()->count(), 13);
    EXPECT_EQ(w.RegisterList()->item(0)->text(), QStringLiteral("Населени места"));
    EXPECT_EQ(w.RegisterList()->item(12)->text(), QStringLiteral("Типове Стай за гости"));
    w.CheckRows({1});
    EXPECT_TRUE(w.Run());
    EXPECT_TRUE(w.OkButton()->isEnabled());
    // "гр. Русе" and "ГР РУСЕ" are the same once letter case and the stop are ignored, so key 2
    // goes into key 1. "гр. Варна" has no double and stays.
    EXPECT_EQ(texts("select CK_ID from CITY_KL order by CK_ID"), (Texts{"1", "3"}));
    // Without a restart the lists no longer hold the merged-away key.
    EXPECT_EQ(Nomens().Nomen("CITY_KL").RowOfKey(2), -1);
    EXPECT_GE(Nomens().Nomen("CITY_KL").RowOfKey(1), 0);
    // TearDown does not release these lists, so the test that loaded them does.
    ReleaseCodeLists();
    // The two streets are duplicates in just the same way, so both remaining shows that the run
    // kept to the checked register.
    EXPECT_EQ(texts("select count(*) from UL_KL"), Texts{"2"}); // not checked
    EXPECT_EQ(prompt.Calls().size(), 0u);
}

TEST_P(RegisterWindows, WindowsNeedTheAdministratorsRight) {
    SetAccessLevel(7);
    TNumkindContainer container;
    OpenNomenEditor(nullptr, *nomens, container);
    OpenNumberingWindow(nullptr, container);
    OpenClearDuplicatesWindow(nullptr);
    ASSERT_EQ(prompt.Calls().size(), 3u);
    for (const auto& call : prompt.Calls())
        EXPECT_EQ(call.text, QString::fromUtf8(kPrivilegeMessage));
    // The counters window sets this flag when it is built, as the counters test shows. It being
    // unset means that the refusal came before the window existed.
    EXPECT_FALSE(container.ShowAll);
}

// Creates the runs of the tests above for the servers; a parameterised test does not run without
// it.
VENDARIA_INSTANTIATE_SERVER_TESTS(RegisterWindows);
