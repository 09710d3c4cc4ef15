// The document store without a window, on each server, for every register built on it: a
// save of a new and of a changed document, the life changes in their allowed and refused
// orders, refused rights, and a save whose history write the database refuses (nothing
// written, the counter untouched, the next save takes the number the failed one would have
// had). The same failed save through the register window leaves the form's number empty.

#include "documents/store/DocumentStore.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeLicence.h"
#include "registers/CodeLists.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "schema/tool/SchemaAdmin.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/documents/RegisterTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;

// One register as the store tests see it: its documents, the rows a document needs, and a
// new document's columns.
struct StoreRegister {
    const char* name;
    // A function, not a stored reference, so the description is asked for only when a test builds
    // its store.
    const TDocumentDescription& (*kind)();
    // Run in order by prepare(): the old rows go first, then the numbering row 1, then the
    // document type that points to it through LT_NUMKIND.
    std::vector<std::string> fixture;
    TColumnValues values;
    // The type is given to the store by its text, so this must match the LT_TEXT that the fixture
    // inserts.
    std::string typeText;
    // Follows from the fixture: the counter row holds 41 with the prefix "РТ-", so the first
    // number is "РТ-42". Change the two together.
    std::string counterNumber; // the number the type's counter gives first
};

// Built once, on the first call, so references to its entries stay valid for the whole run. An
// entry added here joins the tests that loop over the list; its fixture must keep its counter in
// NUMKIND_ID 1 at 41, which the failed-save test reads back. The first entry must stay permits,
// because the tests that use front() work with the permits window and the LICENSES table.
const std::vector<StoreRegister>& registers() {
    static const std::vector<StoreRegister> list = {
        {"permits",
         &PermitsDocuments,
         {"delete from LICENSES", "delete from LICENSES_HIST", "delete from LCSTYPE_NOM",
          "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
          "NUMKIND_VALUE) values (1, \"РТ-\", \"Y\", \"T\", 41)",
          "insert into LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) values (1, \"Търговия на дребно\", 1)"},
         {{"L_FIRM", Value(1)},
          {"L_OBJ", Value(1)},
          {"L_DATASTART", Value(Date::fromYmd(2024, 3, 1))},
          {"L_ERASED", Value(std::string("F"))}},
         "Търговия на дребно",
         "РТ-42"},
    };
    return list;
}

// Prepares the rows for the store tests and reads the results back with plain SQL, so what the
// store reports is checked against what the database holds. SetUp() makes the rows common to the
// registers, prepare() adds those of one register, and the static helpers read the document, its
// action log and its history.
class DocumentStoreTest : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so without this
        // check the statements below would run on an unfinished setup.
        if (HasFatalFailure())
            return;
        // The firm and the object both get key 1, which the documents in registers() name in
        // L_FIRM and L_OBJ and the window tests load by number.
        for (const char* sql :
             {"delete from ACTIONLOG", "delete from USERRIGHTS", "delete from PAYMENT", "delete from FIRMS",
              "delete from FIRMS_HIST", "delete from OBJECTOWNER", "delete from OBJECTS",
              "delete from OBJECTS_HIST", "delete from NUMKINDDOC_NOM",
              "insert into FIRMS (F_ID, F_NAME, F_BULSTAT) values (1, \"Алфа ООД\", "
              "\"121212121\")",
              "insert into OBJECTS (O_ID, O_NAME) values (1, \"Магазин Алфа\")"})
            SqlExec(sql);
    }
    // The window tests call this only for its effect on the database and drop the returned store.
    TDocumentStore prepare(const StoreRegister& r) {
        for (const std::string& sql : r.fixture)
            SqlExec(sql);
        // Loaded after the inserts, so that the lists can hold the document type the fixture has
        // just added.
        LoadCodeLists();
        return TDocumentStore(r.kind());
    }
    // Leaves the key unset, which makes Save() add a document; a test that changes one sets the
    // key itself. With an empty number the save takes the next one from the type's counter.
    TDocumentWrite newDocument(const StoreRegister& r, const std::string& number = {}) {
        TDocumentWrite w;
        w.number = number;
        w.typeText = r.typeText;
        w.values = r.values;
        // A function, because a number taken from the counter is not known until the save is under
        // way.
        w.logText = [](const std::string& n) { return "№" + n; };
        return w;
    }
    static std::string column(const TDocumentDescription& k, const std::string& column, int key) {
        return SqlOne("select " + column + " from " + k.table + " where " + k.keyColumn + " = " +
                      std::to_string(key));
    }
    // Gives the action codes in the order they were logged. The filter is the document key alone;
    // the log is emptied in SetUp().
    static Strings actions(int key) {
        return SqlTexts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                        " order by AL_ID");
    }
    // Joins the codes of the history rows, oldest first, into one string: a document added and
    // then changed once gives "12".
    static std::string historyTypes(const TDocumentDescription& k, int key) {
        std::string out;
        for (const std::string& t : SqlTexts("select HISTORY_TYPE from " + k.table + "_HIST where " +
                                             k.keyColumn + " = " + std::to_string(key) + " order by ID"))
            out += t;
        return out;
    }
    // The database refuses every history row of the register's table until healed.
    static void breakHistory(const TDocumentDescription& k) {
        // The rows go first because PostgreSQL refuses to add a NOT NULL column without a default
        // to a table that has rows.
        SqlExec("delete from " + k.table + "_HIST");
        // An insert that does not name FAIL_COL now leaves it null and is refused, so the save
        // fails at its history row.
        SqlExec("alter table " + k.table + "_HIST add FAIL_COL integer not null");
    }
    // Has to run before the next save that should succeed. The tests use only EXPECT checks
    // between breaking and healing, since a failed ASSERT would leave the test with the column
    // still in place.
    static void healHistory(const TDocumentDescription& k) {
        SqlExec("alter table " + k.table + "_HIST drop FAIL_COL");
    }
};

TEST_P(DocumentStoreTest, SavesNewAndChangedDocuments) {
    for (const StoreRegister& r : registers()) {
        SCOPED_TRACE(r.name);
        TDocumentStore store = prepare(r);
        const TDocumentDescription& k = store.Kind();
        const TDocumentResult added = store.Save(newDocument(r));
        ASSERT_GT(added.key, 0);
        EXPECT_EQ(added.number, r.counterNumber);
        EXPECT_TRUE(added.warnings.empty());
        EXPECT_EQ(column(k, k.numberColumn, added.key), r.counterNumber);

        // The key makes this save a change of the first document, and the number it already has is
        // passed back as a typed one.
        TDocumentWrite change = newDocument(r, added.number);
        change.key = added.key;
        const TDocumentResult changed = store.Save(change);
        EXPECT_EQ(changed.key, added.key);
        EXPECT_EQ(column(k, k.numberColumn, added.key), r.counterNumber); // a typed number is kept
        EXPECT_EQ(actions(added.key),
                  (Strings{std::to_string(k.actions.added), std::to_string(k.actions.changed)}));
        EXPECT_EQ(historyTypes(k, added.key), "12");
    }
}

TEST_P(DocumentStoreTest, LifeChangesInAllowedAndRefusedOrders) {
    for (const StoreRegister& r : registers()) {
        SCOPED_TRACE(r.name);
        TDocumentStore store = prepare(r);
        const TDocumentDescription& k = store.Kind();
        const int key = store.Save(newDocument(r)).key;
        ASSERT_GT(key, 0);
        struct Step {
            const char* what;
            std::function<TDocumentResult()> run;
            std::string refusal; // empty: allowed
            // The state expected after the step, checked for refused steps too, which shows that a
            // refusal changed nothing. An empty terminated means the break date is null; otherwise
            // only the year is looked for, so the check does not depend on how the date is
            // written.
            std::string erased, terminated;
        };
        // The order matters: each step starts from the state the one before it left, for example
        // the erase is allowed only after the restore has cleared the break date.
        const std::vector<Step> steps = {
            {"terminate", [&] { return store.Terminate(key, Date::fromYmd(2024, 5, 10), "по искане", "t"); },
             "", "F", "2024"},
            {"erase while terminated", [&] { return store.Erase(key, "e"); }, k.texts.changeTerminated, "F",
             "2024"},
            {"unerase while terminated", [&] { return store.Unerase(key, "u"); }, k.texts.changeTerminated,
             "F", "2024"},
            {"restore", [&] { return store.Restore(key, "r"); }, "", "F", ""},
            {"erase", [&] { return store.Erase(key, "e"); }, "", "T", ""},
            {"terminate while erased",
             [&] { return store.Terminate(key, Date::fromYmd(2024, 5, 10), "", "t"); }, k.texts.changeDeleted,
             "T", ""},
            {"save while erased",
             [&] {
                 TDocumentWrite w = newDocument(r, "X");
                 w.key = key;
                 return store.Save(w);
             },
             "Не може да променяте изтрити записи!!!", "T", ""},
            {"unerase", [&] { return store.Unerase(key, "u"); }, "", "F", ""},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.refusal.empty()) {
                EXPECT_NO_THROW(s.run());
            } else {
                try {
                    s.run();
                    ADD_FAILURE() << "not refused";
                } catch (const EDocumentRefused& e) {
                    EXPECT_EQ(std::string(e.what()), s.refusal);
                }
            }
            EXPECT_EQ(column(k, k.erasedColumn, key), s.erased);
            const std::string breakDate = column(k, k.breakDateColumn, key);
            if (s.terminated.empty())
                EXPECT_EQ(breakDate, "NULL");
            else
                EXPECT_NE(breakDate.find(s.terminated), std::string::npos) << breakDate;
        }
        // Of the eight steps only the four allowed ones are logged, after the entry for adding.
        // Undoing a deletion is logged with the same code as undoing a termination.
        const Strings expected = {std::to_string(k.actions.added), std::to_string(k.actions.terminated),
                                  std::to_string(k.actions.restored), std::to_string(k.actions.deleted),
                                  std::to_string(k.actions.restored)};
        EXPECT_EQ(actions(key), expected);
        // One row for the new document and one for each of the four allowed changes.
        EXPECT_EQ(historyTypes(k, key), "12222");

        // A document with a fee request cannot be deleted.
        SqlExec("insert into PAYMENT (P_ID, P_NUM, P_TYPE, P_TOID) values (" + std::to_string(key) + ", 1, " +
                std::to_string(k.payType) + ", 0)");
        // The last step undid the deletion and the document is not terminated, so the refusal here
        // comes from the fee request.
        EXPECT_THROW(store.Erase(key, "e"), EDocumentRefused);
        EXPECT_EQ(column(k, k.erasedColumn, key), "F");
    }
}

TEST_P(DocumentStoreTest, RefusedRightsWriteNothing) {
    for (const StoreRegister& r : registers()) {
        SCOPED_TRACE(r.name);
        TDocumentStore store = prepare(r);
        const TDocumentDescription& k = store.Kind();
        // Saved before the access level is changed, so that there is a document to terminate and
        // erase.
        const int key = store.Save(newDocument(r)).key;
        SetAccessLevel(9);
        EXPECT_THROW(store.Save(newDocument(r)), EPrivilege);
        EXPECT_THROW(store.Terminate(key, Date::fromYmd(2024, 5, 10), "", "t"), EPrivilege);
        EXPECT_THROW(store.Erase(key, "e"), EPrivilege);
        SetAccessLevel(7); // saving, but not deleting
        EXPECT_THROW(store.Erase(key, "e"), EPrivilege);
        // Still the one document from the start: the refused save added no row.
        EXPECT_EQ(SqlOne("select count(*) from " + k.table), "1");
        EXPECT_EQ(column(k, k.erasedColumn, key), "F");
        EXPECT_EQ(actions(key).size(), 1u);
        // Lets the next register in the list save its first document.
        SetAccessLevel(6);
    }
}

TEST_P(DocumentStoreTest, RefusedHistoryWriteLeavesNumberAndCounter) {
    for (const StoreRegister& r : registers()) {
        SCOPED_TRACE(r.name);
        TDocumentStore store = prepare(r);
        const TDocumentDescription& k = store.Kind();
        breakHistory(k);
        EXPECT_ANY_THROW(store.Save(newDocument(r)));
        healHistory(k);
        EXPECT_EQ(SqlOne("select count(*) from " + k.table), "0");
        EXPECT_EQ(SqlOne("select NUMKIND_VALUE from NUMKINDDOC_NOM where NUMKIND_ID = 1"), "41");
        // The same document saved again gets "РТ-42": the failed attempt used up no number.
        const TDocumentResult retried = store.Save(newDocument(r));
        EXPECT_EQ(retried.number, r.counterNumber);
    }
}

// The same fault through the permits window: the form shows no number the database never got,
// and the retry and the next permit get distinct numbers.
TEST_P(DocumentStoreTest, FailedPermitSaveLeavesTheFormAsItWas) {
    const StoreRegister& r = registers().front();
    prepare(r);
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    // Adds a fresh frame on each call and fills it without a number, so the counter has to give
    // one. The cast to a reference throws if the window makes another kind of frame.
    auto fill = [&] {
        auto& f = dynamic_cast<TfrmeLicence&>(*w->AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Алфа ООД (121212121)"), 1);
        f.frmeObject1->Load(1);
        f.frmeObject1->SetReadOnlyRecord(true);
        f.cbLcsType->SetIdx(1);
        f.dtpLicDateFrom->SetDate(QDate(2024, 3, 1));
        return &f;
    };
    TfrmeLicence* f = fill();
    breakHistory(PermitsDocuments());
    // AddNew() gives 0 when nothing was saved and the new document's key otherwise.
    EXPECT_EQ(w->AddNew(), 0);
    healHistory(PermitsDocuments());
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Грешка при запис в базата данни!")));
    // The number stays empty and the ID 0, so the next AddNew() treats the form as a new permit
    // and asks the counter again.
    EXPECT_EQ(f->edLicNum->text(), QString());
    EXPECT_EQ(f->GetID(), 0);
    // The retry runs without filling the form again, so it also shows that the failed save kept
    // the entered values.
    const int first = w->AddNew();
    ASSERT_GT(first, 0);
    fill();
    const int second = w->AddNew();
    ASSERT_GT(second, 0);
    EXPECT_EQ(SqlTexts("select L_NO from LICENSES order by L_ID"), (Strings{"РТ-42", "РТ-43"}));
}

// The program's accounts, given their rights by the administration tool, save a document with
// a number from its type's counter on each server: not only the schema's owner can.
TEST_P(DocumentStoreTest, ProgramAccountsSaveWithCounterNumbers) {
    const StoreRegister& r = registers().front();
    prepare(r);
    const test::TestServer& s = server();
    const std::vector<std::string> accounts = {"vadm6", "vopr7"};
    for (const std::string& account : accounts)
        if (s.dialect != 1) {
            // A failure to create the role is passed over, since the role may already exist; if it
            // is really missing, opening the connection below fails.
            try {
                SqlExec("create role " + account + " login password 'program-account'");
            } catch (const std::exception&) {
                // made by an earlier run on this server
            }
        }
    // Done while the connection from the setup is still open, because the loop below replaces it
    // with the accounts' own.
    GrantProgramRights(SharedManager()->Database(), accounts);
    std::vector<std::string> numbers;
    for (const std::string& account : accounts) {
        SCOPED_TRACE(account);
        // The lists and the manager of the previous connection are let go before the next account
        // connects, and the lists are loaded again through the new connection.
        ReleaseCodeLists();
        ReleaseSharedManager();
        OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", account,
                             "program-account");
        LogInit(SharedManager(), 5, 0, "VEN", account);
        LoadCodeLists();
        TDocumentStore store(r.kind());
        const TDocumentResult saved = store.Save(newDocument(r));
        // The message is evaluated only when the check fails, that is when there is a first
        // warning to show.
        EXPECT_TRUE(saved.warnings.empty()) << saved.warnings.front();
        numbers.push_back(saved.number);
    }
    // The second account goes on from 42, so the counter value written by the first was committed
    // and is visible over another connection.
    EXPECT_EQ(numbers, (Strings{"РТ-42", "РТ-43"}));
}

// The save paths that ask: a "No" or a cancel stops the save, only going on saves.
TEST_P(DocumentStoreTest, EveryCancelStopsTheSave) {
    prepare(registers().front());
    // An existing permit with the number, firm, object, type and start date that each case enters
    // below, so every save meets both questions unless it is stopped earlier.
    SqlExec(
        "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (900, 1, 1, "
        "\"З-1\", \"01.03.2024\", 1, \"F\")");
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    auto& f = dynamic_cast<TfrmeLicence&>(*w->AddFrame());
    struct Case {
        const char* what;
        int confirm; // the answer to "Вече има разрешително с подобен номер!!!"
        const char* button; // pressed in "Подобни разрешителни" (nullptr: not shown)
        bool saved;
    };
    const Case cases[] = {
        {"no to the similar number", mrNo, nullptr, false},
        {"similar permits cancelled", mrYes, "cancel", false},
        {"a similar permit chosen", mrYes, "ok", false},
        {"saved as new", mrYes, "new", true},
    };
    // Starts at 1 for the permit inserted above. The only case that saves comes last, so the
    // expected counts are 1, 1, 1 and 2.
    int rows = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Алфа ООД (121212121)"), 1);
        f.frmeObject1->Load(1);
        f.frmeObject1->SetReadOnlyRecord(true);
        f.cbLcsType->SetIdx(1);
        f.edLicNum->setText(QStringLiteral("З-1"));
        f.dtpLicDateFrom->SetDate(QDate(2024, 3, 1));
        // Set before AddNew(), which asks the question while it runs.
        prompt.AnswerMessage(c.confirm);
        bool listShown = false;
        // Must be set up before AddNew(), which does not return while the modal list is open; the
        // timer fires inside the list's own event loop and presses the button there.
        if (c.button)
            QTimer::singleShot(0, [&listShown, button = std::string(c.button)] {
                auto* list = qobject_cast<TfrmSearch*>(QApplication::activeModalWidget());
                // Leaves only this lambda when it fails; listShown then stays false and the check
                // after AddNew() fails as well.
                ASSERT_NE(list, nullptr);
                listShown = true;
                EXPECT_EQ(list->windowTitle(), QStringLiteral("Подобни разрешителни"));
                list->Grid()->setFocus();
                (button == "cancel" ? list->CancelButton()
                 : button == "ok"   ? list->OkButton()
                                    : list->NewButton())
                    ->click();
            });
        const int key = w->AddNew();
        EXPECT_EQ(key > 0, c.saved);
        EXPECT_EQ(listShown, c.button != nullptr);
        rows += c.saved ? 1 : 0;
        EXPECT_EQ(SqlOne("select count(*) from LICENSES"), std::to_string(rows));
        // If the list never opened, the waiting timer fires here, while listShown still exists and
        // before the next case could set off the wrong button.
        QApplication::processEvents();
    }
}

} // namespace

// The TEST_P bodies above run only through this instantiation, once for each server it supplies.
VENDARIA_INSTANTIATE_SERVER_TESTS(DocumentStoreTest);
