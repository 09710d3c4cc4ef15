// The permits register on each server, driven through its window: adding a permit with a new
// holder and a new site (its number from the type's counter), finding it by holder, number,
// date range and type, editing, terminating and restoring, deleting and undeleting it — each
// step checked in the rows, the history and the action log — and the refusals on the way.

#include "documents/permits/Permits.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmDateEditDlg.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/TfrmeSrchObject.h"
#include "documents/permits/TfrmeLicence.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/documents/RegisterTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;

// Runs the permits window against the schema database and compares what it shows with the rows,
// history and log entries it leaves behind. SetUp empties the tables, seeds the code lists and
// loads them; each test then creates its own window. addPermit fills the add frame and saves,
// while found, from the base class, runs the search and returns the keys in the order shown.
// Questions are answered by script, so an answer has to be queued before the call that asks.
class Permits : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before any SQL runs on a database that may not be ready.
        if (HasFatalFailure())
            return;
        // The rows seeded at the end of this list fix the numbers the tests expect. The counter
        // stands at 41, so the first permit of type 1 gets 42 with the prefix РТ-. Type 2 has no
        // LT_NUMKIND and so no counter to take a number from.
        for (const char* sql :
             {"delete from LICENSES",
              "delete from LICENSES_HIST",
              "delete from OBJECTOWNER",
              "delete from OBJECTS",
              "delete from OBJECTS_HIST",
              "delete from FIRMS",
              "delete from FIRMS_HIST",
              "delete from UL_KL",
              "delete from OBJTYPE_NOM",
              "delete from CITY_KL",
              "delete from LCSTYPE_NOM",
              "delete from NUMKINDDOC_NOM",
              "delete from ACTIONLOG",
              "delete from USERRIGHTS",
              "delete from PAYMENT",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"РТ-\", \"Y\", \"T\", 41)",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) values (1, \"Търговия на дребно\", 1)",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (2, \"Заведение\")"})
            exec(sql);
        // Has to follow the inserts, because the combo boxes are set to the entries seeded just
        // above.
        LoadCodeLists();
    }
    static void exec(const std::string& sql) { SqlExec(sql); }
    static Strings texts(const std::string& sql) { return SqlTexts(sql); }
    static std::string one(const std::string& sql) { return SqlOne(sql); }
    // Keys of different tables can coincide, so the master key alone could also bring in entries
    // of other records; the range of action types keeps the permit entries only. Ordering by AL_ID
    // lets a test compare the whole sequence of steps, not just their number.
    Strings actions(int key) {
        return texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                     " and AL_ACTIONTYPE between 1301 and 1307 order by AL_ID");
    }
    static TfrmeLicence& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeLicence&>(*f); }
    static TfrmeSrchLicence& criteria(TfrmRegister& w) {
        return dynamic_cast<TfrmeSrchLicence&>(*w.Criteria());
    }

    // A new holder (a firm saved through the party operations) and a new site typed into the
    // add frame, the type with a counter, the issue date given.
    int addPermit(TfrmRegister& w, const QDate& issued,
                  const QString& siteName = QStringLiteral("Магазин Алфа")) {
        // The holder is written to the database before the form is filled, because the chooser is
        // given an existing key. The site is the opposite case: it is only typed in, and its row
        // appears when the permit is saved.
        const TSavedPerson holder =
            TCommonDB::SavePerson("Търговска Алфа ООД", "082 111", 0, 0, true, "121212121");
        TfrmeLicence& f = frame(w.AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Търговска Алфа ООД (121212121)"), holder.key);
        f.frmeObject1->TypeCombo()->SetIdx(1);
        f.frmeObject1->CityCombo()->SetIdx(1);
        f.frmeObject1->StreetCombo()->SetIdx(1);
        f.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("5"));
        f.frmeObject1->NameEdit()->setText(siteName);
        f.cbLcsType->SetIdx(1);
        f.dtpLicDateFrom->SetDate(issued);
        f.edLicTom->setText(QStringLiteral("3"));
        // A word instead of digits, which the first test expects to find stored as NULL. The
        // permit number is left empty on purpose, so that the counter supplies it.
        f.edLicPrice->setText(QStringLiteral("сто"));
        // Gives the key of the new permit, or 0 when the window refuses, so callers check for a
        // value above 0 before they use it.
        return w.AddNew();
    }
};

} // namespace

TEST_P(Permits, AddFindEditTerminateRestoreDeleteUndelete) {
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    EXPECT_EQ(w->Pages()->currentWidget(), w->tsAdd);
    EXPECT_FALSE(w->Pages()->isTabVisible(w->Pages()->indexOf(w->tsEdit)));

    // Added: the number comes from the type's counter; a value in letters stores NULL; the
    // permit is shown on the view tab since "clear the form" is not ticked.
    const QDate issued(2024, 3, 1);
    const int key = addPermit(*w, issued);
    // Last() is read only when some prompt was recorded, so a failure without a message still
    // prints cleanly.
    ASSERT_GT(key, 0) << (prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString());
    // The seeded value 41 plus one, behind the prefix РТ-.
    EXPECT_EQ(one("select L_NO from LICENSES"), "РТ-42");
    EXPECT_EQ(one("select L_PRICE from LICENSES"), "NULL");
    EXPECT_EQ(one("select L_ERASED from LICENSES"), "F");
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1");
    EXPECT_EQ(one("select O_NAME from OBJECTS where O_ID = (select L_OBJ from LICENSES)"), "Магазин Алфа");
    EXPECT_EQ(frame(w->AddFrame()).edLicNum->text(), QString()); // the add frame is empty again
    EXPECT_EQ(w->Pages()->currentWidget(), w->tsEdit);
    EXPECT_EQ(w->ViewedKey(), key);
    EXPECT_EQ(frame(w->ViewFrame()).edLicNum->text(), QStringLiteral("РТ-42"));
    EXPECT_EQ(actions(key), Strings{"1301"});
    EXPECT_EQ(one("select count(*) from LICENSES_HIST where L_ID = " + std::to_string(key)), "1");
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Данните бяха записани."));

    // A second permit, of another type and date, that the criteria must tell apart.
    exec("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (900, 0, 0, "
         "\"З-1\", \"15.06.2023\", 2, \"F\")");

    TfrmeSrchLicence& c = criteria(*w);
    // Criteria left in the form would combine with the next one, so the form is cleared before a
    // criterion is tried alone.
    auto clear = [&] { w->ClearSearch(); };
    clear();
    // Row 900 is dated 15.06.2023 and the added permit 01.03.2024. Sorted as text, 01.03.2024
    // would come first, so this order shows that real dates are compared. Row 900 has 0 for holder
    // and site, and still has to be listed.
    EXPECT_EQ(found(*w), (std::vector<int>{900, key})); // sorted by issue date
    clear();
    // Typed in lower case while the firm is stored with a capital letter, so the match has to
    // ignore case in Cyrillic too. The permit number below is tried the same way.
    c.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("търговска"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    clear();
    c.edSrchNum.edit->setText(QStringLiteral("рт-42"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    clear();
    c.cbSrchDate->setCurrentIndex(c.cbSrchDate->findText(QStringLiteral("Между")));
    c.dtpSrchFrom->SetDate(QDate(2024, 2, 1));
    // The upper limit is the very day of issue, so the last day of the range has to count as
    // inside. Row 900, from June 2023, lies before the range.
    c.dtpSrchTo->SetDate(QDate(2024, 3, 1));
    EXPECT_EQ(found(*w), std::vector<int>{key}); // no end date: it ends on the day it starts
    c.cbSrchDate->setCurrentIndex(c.cbSrchDate->findText(QStringLiteral("Валидни между")));
    c.dtpSrchFrom->SetDate(QDate(2025, 1, 1));
    c.dtpSrchTo->SetDate(QDate(2025, 2, 1));
    EXPECT_EQ(found(*w), (std::vector<int>{900, key})); // without a term both are still in force
    clear();
    c.cbSrchType->SetIdx(2);
    EXPECT_EQ(found(*w), std::vector<int>{900});
    clear();
    c.frmeSrchObject->edSrchObjName.edit->setText(QStringLiteral("алфа"));
    EXPECT_EQ(found(*w), std::vector<int>{}); // "starting" by default
    // Only the mode changes and the typed text stays. The site is called Магазин Алфа, so the word
    // is found inside the name but not at its start.
    c.frmeSrchObject->edSrchObjName.mode->SetSc3State(scContaining);
    EXPECT_EQ(found(*w), std::vector<int>{key});

    // Opened from the results and edited.
    w->ResultGrid()->SetCurrentRecord(0);
    // Opens the grid's current record. The last search left a single row, so record 0 is the added
    // permit.
    w->OpenResultRow();
    ASSERT_EQ(w->ViewedKey(), key);
    // This reference is used to the end of the test. ShowDocument loads permits into the same
    // frame, so the reference stays valid across the searches below, though the frame's content
    // does not.
    TfrmeLicence& view = frame(w->ViewFrame());
    view.edComment->setText(QStringLiteral("проверен"));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(one("select L_COMENT from LICENSES where L_ID = " + std::to_string(key)), "проверен");
    EXPECT_EQ(actions(key), (Strings{"1301", "1302"}));
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1"); // the site is updated, not copied

    // Terminated (question, then the date and reason), refused for saving, restored.
    TfrmDateEditDlg::SetScriptedAnswer([](QDate& date, QString& reason) {
        // The script fills the date and reason through its reference parameters, and returning
        // true confirms the dialog. It is set on the class, not on this window, which is why the
        // base TearDown resets it.
        date = QDate(2024, 5, 10);
        reason = QStringLiteral("по искане");
        return true;
    });
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Terminate());
    EXPECT_EQ(view.lCeased->text(), QStringLiteral("Прекратен на 10.05.2024 - по искане"));
    EXPECT_EQ(one("select L_DTBREAKREASON from LICENSES where L_ID = " + std::to_string(key)), "по искане");
    // Saving and deleting are both refused while the permit is terminated, each with its own
    // message. Neither attempt may leave a log entry, which the full sequence at the end of the
    // test confirms.
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да променяте изтрити записи!!!"));
    EXPECT_FALSE(view.Delete());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да променяте прекратено разрешително!!!"));
    clear();
    // The box narrows the search to terminated permits: row 900 is in force and drops out of the
    // result. The box for deleted permits further down works the same way.
    w->chkStopped->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{key});
    w->ShowDocument(key); // a search empties the view tab
    EXPECT_TRUE(view.Terminated());
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Reinstate());
    EXPECT_EQ(one("select L_DTBREAK from LICENSES where L_ID = " + std::to_string(key)), "NULL");

    // Deleted and undeleted; the undelete is logged as a restoring.
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Delete());
    EXPECT_EQ(one("select L_ERASED from LICENSES where L_ID = " + std::to_string(key)), "T");
    clear();
    w->chkDeleted->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{key});
    w->ShowDocument(key);
    EXPECT_TRUE(view.Deleted());
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Undelete());
    EXPECT_EQ(one("select L_ERASED from LICENSES where L_ID = " + std::to_string(key)), "F");
    // In order: added, edited, terminated, restored, deleted, undeleted. Restoring and undeleting
    // share 1305, so the two can be told apart only by the entry before them.
    EXPECT_EQ(actions(key), (Strings{"1301", "1302", "1304", "1305", "1306", "1305"}));
    // One snapshot for each of the six logged steps; the refused save and delete add none.
    EXPECT_EQ(one("select count(*) from LICENSES_HIST where L_ID = " + std::to_string(key)), "6");
}

TEST_P(Permits, RefusalsWriteNothing) {
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    // A refused AddNew leaves the frame as it was, so the values below build up from one refusal
    // to the next and each step removes just the cause of the previous one.
    TfrmeLicence& f = frame(w->AddFrame());

    // No holder: a field warning at the chooser.
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Въведете търговец!"));

    // A type without a counter needs a number; a future date is refused.
    f.frmeDealerQuick1->SetDealer(QStringLiteral("Х"),
                                  TCommonDB::SavePerson("Хикс ООД", "", 0, 0, true, "").key);
    f.frmeObject1->TypeCombo()->SetIdx(1);
    f.frmeObject1->StreetCombo()->SetIdx(1);
    f.cbLcsType->SetIdx(2);
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Няма въведен номер за разрешителното!!!"));
    f.edLicNum->setText(QStringLiteral("З-7"));
    // Counted from today, so the date lies in the future whenever the test runs.
    f.dtpLicDateFrom->SetDate(QDate::currentDate().addDays(1));
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да избирате бъдещата дата за разрешителното"));
    EXPECT_EQ(one("select count(*) from LICENSES"), "0");
    // The site is typed in the same form and saved along with the permit, so a refusal must not
    // leave a site row behind without its permit.
    EXPECT_EQ(one("select count(*) from OBJECTS"), "0");

    // Without the right: the rights error, not a database error.
    SetAccessLevel(9);
    // The date goes back to today so that the missing right is the only reason left to refuse.
    f.dtpLicDateFrom->SetDate(QDate::currentDate());
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_EQ(prompt.Last().type, mtError);
    // The text must not be the one for a failed write, which shows that the right is checked on
    // its own and not discovered through an error from the server.
    EXPECT_FALSE(prompt.Last().text.startsWith(QStringLiteral("Грешка при запис")));
    EXPECT_EQ(one("select count(*) from LICENSES"), "0");
}

TEST_P(Permits, NewFromViewedCopiesAndAddTabStartsEmpty) {
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    const int key = addPermit(*w, QDate(2024, 3, 1));
    ASSERT_GT(key, 0);
    frame(w->AddFrame()).edComment->setText(QStringLiteral("незаписано"));
    // After adding, the view tab is in front. Going through the search tab and then to the add tab
    // makes a real change of tab, which is what clears the unsaved comment.
    w->Pages()->setCurrentWidget(w->tsSearch);
    w->Pages()->setCurrentWidget(w->tsAdd);
    EXPECT_EQ(frame(w->AddFrame()).edComment->text(), QString()); // switching to the tab clears it

    w->ShowDocument(key);
    // This brings the add tab to the front, and switching to that tab normally empties the frame.
    // The copied values have to survive the switch, or the checks below would find empty fields.
    w->NewFromViewed();
    TfrmeLicence& copy = frame(w->AddFrame());
    EXPECT_EQ(w->Pages()->currentWidget(), w->tsAdd);
    EXPECT_EQ(copy.edLicNum->text(), QStringLiteral("РТ-42"));
    EXPECT_EQ(copy.edLicTom->text(), QStringLiteral("3"));
    EXPECT_EQ(copy.GetObjectID(), frame(w->ViewFrame()).GetObjectID());
    EXPECT_EQ(copy.GetDealerID(), frame(w->ViewFrame()).GetDealerID());
    // The copy shares the holder and site of the viewed permit by key but has no key of its own,
    // so it is not tied to the viewed permit's row.
    EXPECT_EQ(copy.GetID(), 0);
}

TEST_P(Permits, TermDaysAndEndDateFollowEachOther) {
    // A 30-day term from 1 March ends on 30 March; an end before the start snaps back.
    TfrmeLicence f;
    f.chkLicDate->setChecked(true);
    f.dtpLicDateFrom->SetDate(QDate(2024, 3, 1));
    // Both the first and the last day count: the end is the start plus the days minus one, so 1
    // March plus 29 days gives 30 March.
    f.seLicDate->setValue(30);
    EXPECT_EQ(f.dtpLicDateTo->Date(), QDate(2024, 3, 30));
    f.dtpLicDateTo->SetDate(QDate(2024, 2, 1));
    // The handler is called directly after the date is set. With the end moved back to the start,
    // the term is one day, not zero.
    f.TermEndChanged();
    EXPECT_EQ(f.dtpLicDateTo->Date(), QDate(2024, 3, 1));
    EXPECT_EQ(f.seLicDate->value(), 1);
}

TEST_P(Permits, EveryCriterionComposesOneStatementWithBoundValues) {
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    TfrmeSrchLicence& c = criteria(*w);
    // Holds double quotes, a semicolon and a whole statement, so a criterion that pasted its text
    // into the SQL instead of binding it would show up in the statement's text.
    const QString typed = QStringLiteral("x\" \"; drop table LICENSES; --");
    // Lists 21 text criteria by hand; a criterion added to the form later is covered only once it
    // is entered here too.
    for (TTextCriterion* t : {&c.edSrchNum,
                              &c.edSrchTom,
                              &c.edSrchDeloNum,
                              &c.edSrchSanPermit,
                              &c.edSrchFoodLaw,
                              &c.edSrchProt,
                              &c.edSrchInv,
                              &c.edSrchPrice,
                              &c.edSrchComment,
                              &c.frmeSrchDealer->edSrchDealer,
                              &c.frmeSrchDealer->edSrchBulstat,
                              &c.frmeSrchDealer->edSrchDealerManager,
                              &c.frmeSrchDealer->edSrchDealerManagerBulstat,
                              &c.frmeSrchObject->edSrchObjName,
                              &c.frmeSrchObject->edSrchObjStreetNum,
                              &c.frmeSrchObject->edSrchCadNum,
                              &c.frmeSrchObject->edSrchBlock,
                              &c.frmeSrchObject->edSrchOwner,
                              &c.frmeSrchObject->edSrchOwnerBulstat,
                              &c.frmeSrchObject->edSrchManager,
                              &c.frmeSrchObject->edSrchManagerBulstat})
        t->edit->setText(typed);
    c.cbSrchDate->setCurrentIndex(1);
    c.cbSrchDeloDate->setCurrentIndex(1);
    c.cbSrchType->SetIdx(1);
    c.frmeSrchDealer->cbSrchDealerCity->SetIdx(1);
    c.frmeSrchObject->cbSrchObjType->SetIdx(1);
    c.frmeSrchObject->cbSrchObjCity->SetIdx(1);
    c.frmeSrchObject->cbSrchObjStreet->SetText(typed);
    c.frmeSrchObject->edAreaFrom->setText(QStringLiteral("10.5"));
    c.frmeSrchObject->edAreaTo->setText(QStringLiteral("20"));
    // LICENSES is empty, so no rows are expected. What counts is that found also requires the
    // search to succeed, so the server has to accept the statement with all these criteria
    // combined.
    EXPECT_EQ(found(*w), std::vector<int>{});
    const TCondition& sql = c.LastSQL();
    EXPECT_EQ(sql.text.find("drop table"), std::string::npos);
    // A lower limit, not an exact count. If each of the 21 texts binds one value, at least four
    // more must come from the dates, lists, street and areas.
    EXPECT_GE(sql.params.size(), 25u);
    EXPECT_NE(sql.text.find("left join payment pay"), std::string::npos);
    // The searched text is 21 characters long, so the order clause has to be the very end of the
    // condition, with nothing appended after it.
    EXPECT_EQ(c.LastWhere().text.rfind(" order by L_DATASTART"), c.LastWhere().text.size() - 21);
    // Equal counts mean that the part of the statement before the condition binds no values of its
    // own.
    EXPECT_EQ(c.LastWhere().params.size(), sql.params.size());
    EXPECT_EQ(one("select count(*) from LICENSES"), "0");
}

// GoogleTest runs TEST_P bodies only through an instantiation; this one supplies the servers.
VENDARIA_INSTANTIATE_SERVER_TESTS(Permits);
