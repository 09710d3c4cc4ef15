// The trade sites on each server: the site frame's save (once inserted, then updated; new
// code-list values; area; owners; history and action log), its refusals, the similar-sites
// pick list, read-only frames and a document transaction that rolls back; the register
// window's search, adding, editing, choosing and rights.

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "registers/CodeLists.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmRegObjects.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/registers/sites/ModalAnswer.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Texts = std::vector<std::string>;

// Drives the site frame and the register window as a user would, then reads the tables back to see
// what was written. Before each test SetUp empties the tables, stores a small set of types,
// streets and parties under fixed keys and loads the code lists; TearDown undoes this in the
// opposite order. Tests either type a site into a fresh frame or put one straight into the
// database with storeSite, save, and compare with one() and texts(). Messages go to the scripted
// prompt, whose recorded calls show what the user would have been told.
class Sites : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the statements below would run on a database that may not be there.
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        // The keys given here are the ones the tests choose by: types 1 and 2, city 1, street 1,
        // and parties 1 to 3, of which 3 is the person. ZONES is not emptied, so a check on it has
        // to filter by its own text.
        for (const char* sql :
             {"delete from OBJECTOWNER", "delete from OBJECTOWNER_HIST", "delete from OBJECTS",
              "delete from OBJECTS_HIST", "delete from FIRMS", "delete from FIRMS_HIST", "delete from UL_KL",
              "delete from UL_KL_HIST", "delete from OBJTYPE_NOM", "delete from CITY_KL",
              "delete from ACTIONLOG", "delete from USERRIGHTS",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (2, \"Ресторант\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (1, \"Алфа ООД\", "
              "\"121212121\", \"F\")",
              "insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (2, \"Бета ЕООД\", "
              "\"131313131\", \"F\")",
              "insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (3, \"Иван Петров\", "
              "\"7501010010\", "
              "\"T\")"})
            exec(sql);
        // Comes after the inserts, so that the lists hold the new keys when a combo is set to key
        // 1.
        LoadCodeLists();
    }
    void TearDown() override {
        ReleaseCodeLists();
        // SetUp and one test change the level through a free function, not a member, so it has to
        // be set again by hand for whatever runs next.
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        // The guard takes the query before Execute runs, so a statement that throws does not skip
        // its release.
        TSimpleRelease release(q);
        q.Execute(sql, false);
    }
    // Returns the first column of each row. Null becomes the text "NULL", which keeps it apart
    // from an empty string; rows come in the server's order unless the statement sorts them.
    Texts texts(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, true);
        Texts values;
        for (; !q.Eof(); q.Next())
            values.push_back(q.Fields(0).IsNull() ? "NULL" : q.Fields(0).AsString());
        return values;
    }
    // Gives the value only when there is exactly one row; otherwise the result is a text such as
    // "rows: 2", which matches no expected value and shows the count in the failure. A check
    // through one() on a whole table therefore also proves that the table holds a single row.
    std::string one(const std::string& sql) {
        Texts values = texts(sql);
        return values.size() == 1 ? values[0] : "rows: " + std::to_string(values.size());
    }
    // A stored site of type 1 on street 1, with owners.
    void storeSite(int key, const char* number, const char* name,
                   std::vector<std::pair<int, int>> owners = {}) {
        // The row is written past the frame, so it leaves no history and no action log entry, and
        // later counts of those see the frame's own writes. The texts are pasted into the
        // statement, so they must not hold a double quote.
        exec("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM, O_DEPUTYID) values (" +
             std::to_string(key) + ", \"" + name + "\", 1, 1, 1, \"" + number + "\", 0)");
        // Each pair is the key of the owner row, then the party: {100, 1} stores party 1 under row
        // key 100.
        for (const auto& [id, owner] : owners)
            exec("insert into OBJECTOWNER (OBJECTOWNER_ID, OBJECTOWNER_OBJECTID, OBJECTOWNER_OWNERID) values "
                 "(" +
                 std::to_string(id) + ", " + std::to_string(key) + ", " + std::to_string(owner) + ")");
    }
    // Leaves the frame without a site, ready either to be typed into, when Save inserts, or to
    // Load a stored one.
    std::unique_ptr<TfrmeObject> newFrame() {
        auto frame = std::make_unique<TfrmeObject>();
        frame->Setup(0);
        frame->Clear();
        return frame;
    }
    // A shop on ул. Александровска 5, owned by Алфа ООД.
    static void typeShop(TfrmeObject& f, const QString& name = QStringLiteral("Магазин Алфа")) {
        // These are keys from SetUp, not positions. A test that needs a different value overwrites
        // it after this call.
        f.TypeCombo()->SetIdx(1);
        f.CityCombo()->SetIdx(1);
        f.StreetCombo()->SetIdx(1);
        f.StreetNumberEdit()->setText(QStringLiteral("5"));
        f.NameEdit()->setText(name);
        f.OwnerChooser()->SetDealer(QStringLiteral("Алфа ООД (121212121)"), 1);
    }
    // Selects by key, so a test does not depend on the order of the list. A key that is not there
    // leaves the selection as it was, without a failure.
    static void selectParty(TfrmeDealerQuick* chooser, int key) {
        for (int i = 0; i < chooser->Count(); ++i)
            if (chooser->GetKey(i) == key)
                chooser->DealerCombo()->setCurrentIndex(i);
    }

    // Must stand before the scope, which is built on it: members are destroyed in reverse order,
    // so the scope ends while the prompt still exists.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

} // namespace

TEST_P(Sites, SavingTwiceUpdatesTheSameSiteWithLogAndHistory) {
    auto f = newFrame();
    // No city is chosen here, and the save still has to succeed.
    f->TypeCombo()->SetIdx(1);
    f->StreetCombo()->SetText(QStringLiteral("ул. Нова"));
    f->StreetNumberEdit()->setText(QStringLiteral(" 5 "));
    f->NameEdit()->setText(QStringLiteral("Магазин Алфа"));
    // The area takes digits and one separator, typed as a full stop; the cadastral number
    // only digits and full stops.
    QTest::keyClicks(f->AreaEdit(), QStringLiteral("12,5,m2"));
    // Key by key: "12" stays, the comma becomes a stop, "5" stays, the second comma and "m" are
    // dropped, and "2" is taken, which gives 12.52.
    EXPECT_EQ(f->AreaEdit()->text(), QStringLiteral("12.52"));
    // Setting the text from code leaves the comma in place, so the save itself has to read it:
    // 12.5 is expected in the table below.
    f->AreaEdit()->setText(QStringLiteral("12,5"));
    QTest::keyClicks(f->CadastralEdit(), QStringLiteral("10135.502-a.7"));
    EXPECT_EQ(f->CadastralEdit()->text(), QStringLiteral("10135.502.7"));
    f->OwnerChooser()->SetDealer(QStringLiteral("Алфа ООД"), 1);
    f->ManagerChooser()->SetDealer(QStringLiteral("Иван Петров"), 3);
    const int key = f->Save();
    ASSERT_GT(key, 0);
    EXPECT_TRUE(f->LastSaveWritten());
    EXPECT_FALSE(f->IsNew());
    EXPECT_EQ(f->ObjID(), key);
    EXPECT_EQ(f->Deputy(), 3);
    // The typed street became a code-list value and the site refers to it.
    const std::string street = one("select UL_ID from UL_KL where UL_TEXT = \"ул. Нова\"");
    // If the street had not been stored exactly once, the variable would hold a "rows: ..." text
    // and this comparison would fail too.
    EXPECT_EQ(one("select O_ULID from OBJECTS"), street);
    EXPECT_EQ(one("select count(*) from UL_KL_HIST"), "1");
    // Typed as " 5 ": the blanks around the number are not stored.
    EXPECT_EQ(one("select O_ULNOM from OBJECTS"), "5");
    EXPECT_EQ(one("select O_ARREA from OBJECTS"), "12.5");
    EXPECT_EQ(one("select O_CADNUM from OBJECTS"), "10135.502.7");
    EXPECT_EQ(one("select O_DEPUTYID from OBJECTS"), "3");
    EXPECT_EQ(one("select OBJECTOWNER_OWNERID from OBJECTOWNER"), "1");

    // An area that cannot be read does not stop the save. It replaces the stored 12.5 with null,
    // and the same key comes back because the frame now holds a saved site.
    f->AreaEdit()->setText(QStringLiteral("дванадесет"));
    EXPECT_EQ(f->Save(), key);
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1");
    EXPECT_EQ(one("select O_ARREA from OBJECTS"), "NULL");
    EXPECT_EQ(one("select count(*) from OBJECTOWNER"), "1");
    // The first save logs 1201 and the second 1202, so a second insert would show here as well as
    // in the row count. Filtering by the site's key leaves out entries made for other records.
    EXPECT_EQ(texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                    " order by AL_ID"),
              (Texts{"1201", "1202"}));
    EXPECT_EQ(texts("select HISTORY_TYPE from OBJECTS_HIST order by HISTORY_TYPE"), (Texts{"1", "2"}));
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_P(Sites, DocumentGroupTakesTheWholeSnapshot) {
    auto f = newFrame();
    typeShop(*f);
    f->StreetCombo()->SetText(QStringLiteral("ул. Липа"));
    // Set before Save, because that one call writes the history rows which have to carry the
    // group.
    f->SetGroupID(4711);
    const int key = f->Save();
    ASSERT_GT(key, 0);
    // The new street, the site and its owner row each leave one history row under the document's
    // group.
    EXPECT_EQ(one("select HISTORY_GROUP from UL_KL_HIST"), "4711");
    EXPECT_EQ(texts("select HISTORY_GROUP from OBJECTS_HIST"), Texts{"4711"});
    EXPECT_EQ(texts("select HISTORY_GROUP from OBJECTOWNER_HIST"), Texts{"4711"});
    // The owning firm was not changed by the save, yet it gets a history row as well, so the group
    // holds the owner as it was at that time. Firms 2 and 3 have no part in the site and get none.
    EXPECT_EQ(texts("select F_ID from FIRMS_HIST"), Texts{"1"});
}

TEST_P(Sites, RefusalsStopAtTheFieldAndWriteNothing) {
    const struct {
        const char* name;
        std::function<void(TfrmeObject&)> spoil;
        QString warning;
    } cases[] = {
        {"no type", [](TfrmeObject& f) { f.TypeCombo()->SetText(QStringLiteral("  ")); },
         QStringLiteral("Изберете вид на обекта!")},
        {"no street", [](TfrmeObject& f) { f.StreetCombo()->SetText({}); },
         QStringLiteral("Въведете улица!")},
        {"owner typed, not chosen",
         [](TfrmeObject& f) {
             // Drops the owner that typeShop chose; what remains is a typed name with no party
             // behind it.
             f.OwnerChooser()->Reset();
             f.OwnerChooser()->DealerCombo()->setEditText(QStringLiteral("Гама"));
         },
         QStringLiteral("Моля, въведете собственик!!!")},
        {"manager typed, not chosen",
         [](TfrmeObject& f) { f.ManagerChooser()->DealerCombo()->setEditText(QStringLiteral("Петър")); },
         QStringLiteral("Моля, въведете управител!!!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One prompt serves the whole loop, so its calls are cleared for the count of one below to
        // belong to this case.
        prompt.Clear();
        auto f = newFrame();
        typeShop(*f);
        // A zone that is to be new to the code list. Save would have to add it, so its absence
        // after the loop shows that the refusals come before code-list values are written, not
        // just before the site is.
        f->ZoneCombo()->SetText(QStringLiteral("Зона А"));
        c.spoil(*f);
        EXPECT_EQ(f->Save(), 0);
        EXPECT_FALSE(f->LastSaveWritten());
        // Fatal on purpose: Last() below needs a recorded call.
        ASSERT_EQ(prompt.Calls().size(), 1u);
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
        EXPECT_EQ(prompt.Last().text, c.warning);
    }
    EXPECT_EQ(one("select count(*) from OBJECTS"), "0");
    // Counts by text because the table may hold other zones.
    EXPECT_EQ(one("select count(*) from ZONES where Z_TXT = \"Зона А\""), "0");
    EXPECT_EQ(one("select count(*) from ACTIONLOG"), "0");
}

TEST_P(Sites, RemovedOwnerIsDeletedAddedOneInsertedOthersKept) {
    storeSite(40, "7", "Бакалия", {{100, 1}, {101, 2}});
    auto f = newFrame();
    f->Load(40);
    ASSERT_EQ(f->OwnerChooser()->Count(), 2);
    EXPECT_EQ(f->OwnerChooser()->Items().at(0), QStringLiteral("Алфа ООД (121212121)"));
    // Owner 1 leaves, party 3 comes in and party 2 is named again, so the save has one row to
    // delete, one to insert and one to leave alone.
    selectParty(f->OwnerChooser(), 1);
    f->OwnerChooser()->RemoveSelected();
    f->OwnerChooser()->SetDealer(QStringLiteral("Иван Петров"), 3);
    f->OwnerChooser()->SetDealer(QStringLiteral("Бета ЕООД"), 2); // already an owner
    EXPECT_EQ(f->Save(), 40);
    EXPECT_EQ(texts("select OBJECTOWNER_OWNERID from OBJECTOWNER order by OBJECTOWNER_OWNERID"),
              (Texts{"2", "3"}));
    // The kept owner still has row key 101. Deleting and inserting the whole list again would give
    // the same owners but a different key.
    EXPECT_EQ(one("select OBJECTOWNER_ID from OBJECTOWNER where OBJECTOWNER_OWNERID = 2"), "101");
    // An added owner has row key 0 in memory until it is saved; the stored row must have a real
    // one.
    EXPECT_NE(one("select OBJECTOWNER_ID from OBJECTOWNER where OBJECTOWNER_OWNERID = 3"), "0");
    // The list now holds the saved rows, so saving again changes nothing.
    EXPECT_EQ(f->Save(), 40);
    // Had the list kept key 0 for party 3 after the first save, the second would insert it again
    // and this count would be 3.
    EXPECT_EQ(one("select count(*) from OBJECTOWNER"), "2");
}

TEST_P(Sites, SimilarSitesOfferTheStoredOneOrANewOne) {
    // Same type, city, street and number as typeShop gives. The name typed below, "алфа", is only
    // a part of the stored one and differs in letter case, and still has to count as similar.
    storeSite(50, "5", "Магазин Алфа Русе");
    // "Избор": the stored site is loaded and saved under its own key.
    auto f = newFrame();
    typeShop(*f, QStringLiteral("алфа"));
    QString caption;
    // Has to be scheduled before Save, which does not return until the pick list is closed; the
    // timer fires while that list is waiting. Capturing by reference works because the answer runs
    // inside the Save call, while caption is still alive.
    test::AnswerModal<TfrmSearch>([&](TfrmSearch* w) {
        caption = w->windowTitle() + "|" + w->OkButton()->text() + "|" + w->CancelButton()->text();
        w->OkButton()->click();
    });
    EXPECT_EQ(f->Save(), 50);
    EXPECT_EQ(caption, QStringLiteral("Подобни обекти|Избор|Като нов"));
    // Loading the stored site replaces what was typed, so the short name is gone from the frame
    // and is not written over the full one.
    EXPECT_EQ(f->NameEdit()->text(), QStringLiteral("Магазин Алфа Русе"));
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1");
    // Just an update is logged: taking the stored site inserts nothing.
    EXPECT_EQ(texts("select AL_ACTIONTYPE from ACTIONLOG"), Texts{"1202"});

    // "Като нов": the typed site is saved as a new one.
    auto g = newFrame();
    typeShop(*g, QStringLiteral("алфа"));
    // Cancelling the list does not cancel the save; it goes on with the typed values under a new
    // key.
    test::AnswerModal<TfrmSearch>([](TfrmSearch* w) { w->CancelButton()->click(); });
    const int key = g->Save();
    EXPECT_GT(key, 0);
    EXPECT_NE(key, 50);
    EXPECT_EQ(g->NameEdit()->text(), QStringLiteral("алфа"));
    EXPECT_EQ(one("select count(*) from OBJECTS"), "2");

    // Another number matches nothing: no list is shown.
    auto h = newFrame();
    typeShop(*h, QStringLiteral("алфа"));
    // Type, street and name still match two stored sites at number 5, so the number alone keeps
    // them out. No answer is scheduled: a list that opened here would be left waiting.
    h->StreetNumberEdit()->setText(QStringLiteral("9"));
    EXPECT_GT(h->Save(), 0);
    EXPECT_EQ(one("select count(*) from OBJECTS"), "3");
}

TEST_P(Sites, ReadOnlyFrameShowsTheSiteAndWritesNothing) {
    storeSite(60, "3", "Павилион", {{110, 2}});
    auto f = newFrame();
    // Set before Load, so the site is shown in controls that are already locked.
    f->SetReadOnlyRecord(true);
    f->Load(60);
    EXPECT_TRUE(f->NameEdit()->isReadOnly());
    EXPECT_FALSE(f->OwnerChooser()->DealerCombo()->isEnabled());
    EXPECT_FALSE(f->LoadButton()->isEnabled());
    // Returns the loaded key just as a real save would, so a caller can tell the two apart only by
    // LastSaveWritten.
    EXPECT_EQ(f->Save(), 60);
    EXPECT_FALSE(f->LastSaveWritten());
    EXPECT_EQ(one("select count(*) from ACTIONLOG"), "0");
    EXPECT_THROW(f->Load(999), ESimpleDatabase);
    // The check above proves that the call throws; this block reads the message. On its own it
    // would also pass if nothing were thrown.
    try {
        f->Load(999);
    } catch (const ESimpleDatabase& e) {
        EXPECT_STREQ(e.what(), "Error ReadData object not found 999");
    }
}

TEST_P(Sites, RolledBackDocumentSaveLeavesTheSiteToBeWrittenAgain) {
    auto f = newFrame();
    typeShop(*f);
    TSimpleDatabase& db = SharedManager()->Database();
    // The test plays the document that owns the transaction: Save works inside it, and the
    // rollback takes back the site with everything written for it.
    db.StartTransaction();
    const int first = f->Save();
    EXPECT_GT(first, 0);
    db.Rollback(); // the document's own save failed after the site's
    // Nothing tells the frame directly, yet it must no longer report the key that the rollback
    // made void. Otherwise the next Save would try to update a row that does not exist.
    EXPECT_EQ(f->ObjID(), 0);
    EXPECT_TRUE(f->IsNew());
    EXPECT_EQ(one("select count(*) from OBJECTS"), "0");
    const int second = f->Save();
    EXPECT_GT(second, 0);
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1");
    // The owners must go back to unsaved together with the site. The second save inserts them
    // again, and under the second key.
    EXPECT_EQ(one("select OBJECTOWNER_OBJECTID from OBJECTOWNER"), std::to_string(second));
}

TEST_P(Sites, RegisterAddsSearchesEditsAndChooses) {
    storeSite(70, "12", "Кафе Бета", {{120, 2}});
    // storeSite leaves the manager at 0, and the search by manager's number and the grid column
    // below need one.
    exec("update OBJECTS set O_DEPUTYID = 3 where O_ID = 70");
    TfrmRegObjects w(nullptr, true, false, 0);
    // The site page stays hidden until a site is added or edited.
    EXPECT_FALSE(w.Tabs()->isTabVisible(TfrmRegObjects::kSiteTab));
    EXPECT_FALSE(w.CancelButton()->isVisibleTo(&w));
    EXPECT_GE(w.minimumWidth(), 618);

    w.AddSite();
    EXPECT_EQ(w.Tabs()->currentIndex(), TfrmRegObjects::kSiteTab);
    typeShop(*w.SiteFrame());
    ASSERT_TRUE(w.SaveSite());
    // Kept for the searches below, where it stands for the shop at number 5 owned by party 1.
    const int added = w.SiteFrame()->ObjID();
    ASSERT_TRUE(w.SaveSite()); // "Запис" twice: still one site
    EXPECT_EQ(w.SiteFrame()->ObjID(), added);
    EXPECT_EQ(one("select count(*) from OBJECTS"), "2");

    // Criteria: each text is compared as clear text in its mode; chosen keys narrow further.
    const struct {
        // Fills in the criteria of one search; the window is captured by reference, so each case
        // works on the same one. Site 70 has number 12, owner 2 and manager 3. So "1" finds it by
        // part of the number, "7501" by part of the manager's, and type 2 finds nothing because
        // both sites have type 1.
        std::function<void()> set;
        Texts keys;
    } searches[] = {
        {[&] {}, {"70", std::to_string(added)}},
        {[&] {
             w.SearchName()->setText(QStringLiteral("бета"));
             w.NameMode()->SetSc3State(scContaining);
         },
         {"70"}},
        {[&] { w.SearchOwner()->setText(QStringLiteral("алфа")); }, {std::to_string(added)}},
        {[&] { w.SearchManagerNumber()->setText(QStringLiteral("7501")); }, {"70"}},
        {[&] { w.SearchStreetNumber()->setText(QStringLiteral("1")); }, {"70"}},
        {[&] { w.SearchType()->SetIdx(2); }, {}},
    };
    for (const auto& s : searches) {
        // Without this the criteria of earlier cases would stay and narrow the later ones.
        w.ClearAll();
        s.set();
        w.Search();
        std::vector<int> keys;
        const int field = w.Results().FieldIndex("O_ID");
        // Rows are reached through their place in the view, which need not be their place in the
        // data.
        for (int p = 0; p < w.Results().RecordCount(); ++p)
            keys.push_back(static_cast<int>(w.Results().Int(w.Results().ViewRow(p), field)));
        std::vector<int> expected;
        for (const std::string& k : s.keys)
            expected.push_back(std::stoi(k));
        // The order of the results is not under test, so both sides are sorted before comparing.
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }
    w.ClearAll();
    w.SearchName()->setText(QStringLiteral("кафе"));
    w.Search();
    // The search leaves its one match focused, and EditFocused below works on the focused row; a
    // wrong row here would make the rest meaningless.
    ASSERT_EQ(w.FocusedKey(), 70);
    const TMemDataModel* model = w.Grid()->Model();
    ASSERT_EQ(model->columnCount(), 14);
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Управител"));
    EXPECT_EQ(model->DisplayText(0, 6), QStringLiteral("Иван Петров"));
    EXPECT_EQ(model->DisplayText(0, 4), QStringLiteral("Бета ЕООД"));

    w.EditFocused();
    EXPECT_EQ(w.Tabs()->currentIndex(), TfrmRegObjects::kSiteTab);
    EXPECT_EQ(w.SiteFrame()->ObjID(), 70);
    w.SiteFrame()->NameEdit()->setText(QStringLiteral("Кафе Бета 2"));
    // Saves, then closes the window as accepted with the edited site as the chosen one.
    w.SaveAndClose();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.ChosenKey(), 70);
    EXPECT_EQ(one("select O_NAME from OBJECTS where O_ID = 70"), "Кафе Бета 2");
    // Each of the three saves is confirmed, and nothing else is said.
    ASSERT_EQ(prompt.Calls().size(), 3u);
    for (const auto& call : prompt.Calls())
        EXPECT_EQ(call.text, QStringLiteral("Данните бяха записани."));
}

TEST_P(Sites, ChooserOpensOnTheGivenSiteAndRightsAreChecked) {
    storeSite(80, "1", "Аптека");
    {
        TfrmRegObjects w(nullptr, false, false, 80);
        EXPECT_EQ(w.Tabs()->currentIndex(), TfrmRegObjects::kSiteTab);
        EXPECT_EQ(w.SiteFrame()->NameEdit()->text(), QStringLiteral("Аптека"));
        EXPECT_TRUE(w.SiteCancelButton()->isVisibleTo(&w));
        // Choosing works on the focused row of the results, so there has to be a search first,
        // even though the window opened on the site.
        w.Search();
        w.ChooseFocused();
        EXPECT_EQ(w.ChosenKey(), 80);
    }
    // A clerk whose rights list only other actions may neither add, change nor choose.
    SetAccessLevel(8);
    // Stored for user 5, the one SetUp logged in.
    TUserRights::SetRights(5, "1101;");
    TfrmRegObjects w(nullptr, false, false, 80);
    w.SiteFrame()->NameEdit()->setText(QStringLiteral("Аптека 2"));
    // Three steps are refused here: saving, adding and choosing. Opening the window and searching
    // bring no message, which is why exactly three are expected.
    EXPECT_FALSE(w.SaveSite());
    w.AddSite();
    w.Search();
    w.ChooseFocused();
    EXPECT_EQ(w.ChosenKey(), 0);
    ASSERT_EQ(prompt.Calls().size(), 3u);
    for (const auto& call : prompt.Calls())
        EXPECT_EQ(call.text, QString::fromUtf8(kPrivilegeMessage));
    // The changed name stayed in the edit box and did not reach the table.
    EXPECT_EQ(one("select O_NAME from OBJECTS"), "Аптека");
}

// The tests above are parameterised by server and run only once they are instantiated.
VENDARIA_INSTANTIATE_SERVER_TESTS(Sites);
