// The notices register on each server, driven through its window: a notice added with its
// number from the kind's counter and its characteristics, found by the criteria (one row per
// notice), edited, terminated for good, deleted and undeleted, with rows, history and log; the
// save's checks and its all-or-nothing characteristics; deleting a notice documents link to;
// the notice finder and the notice-link frame; a permit that takes its site and trader from a
// notice.

#include "documents/notices/Notices.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmDateEditDlg.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/notices/NoticeFinder.h"
#include "documents/notices/TfrmSearchNotice.h"
#include "documents/notices/TfrmeCheckList.h"
#include "documents/notices/TfrmeNotice.h"
#include "documents/notices/TfrmeNotificationConnection.h"
#include "documents/notices/TfrmeSrchCheckList.h"
#include "documents/notices/TfrmeSrchNotice.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeLicence.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/documents/RegisterTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;
using Keys = std::vector<int>;

// Each test drives a real register window and then reads the tables with plain SQL, so what the
// window shows and what was stored are checked apart. The static helpers keep no state; the
// connection, the scripted prompt and the found() search come from RegisterTest.
class Notices : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked about here before the tables are touched.
        if (HasFatalFailure())
            return;
        // The tables start empty because later checks count whole tables and expect fixed numbers.
        // Counter 1 stands at 6 with the prefix "У-", so the first notice of kind 1 becomes "У-7";
        // kind 2 has no counter. Site 77 is the only site, which lets a test prove that a refused
        // save left no new one. Characteristics 1 to 3 carry CHAR_REG 3, the register type that
        // chars() reads, while 4 carries 5.
        for (const char* sql :
             {"delete from OBJECTREGISTER",
              "delete from OBJECTREGISTER_HIST",
              "delete from CHAR_TBL",
              "delete from CHAR_KL",
              "delete from LICENSES",
              "delete from LICENSES_HIST",
              "delete from OBJECTOWNER",
              "delete from OBJECTS",
              "delete from OBJECTS_HIST",
              "delete from FIRMS",
              "delete from FIRMS_HIST",
              "delete from UL_KL",
              "delete from OBJTYPE_NOM",
              "delete from CITY_KL",
              "delete from NOTICETYPE",
              "delete from LCSTYPE_NOM",
              "delete from NUMKINDDOC_NOM",
              "delete from ACTIONLOG",
              "delete from PAYMENT",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (77, \"Павилион\", "
              "1, 1, "
              "1, \"9\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"У-\", \"Y\", \"T\", 6)",
              "insert into NOTICETYPE (NOTICETYPE_ID, NOTICETYPE_TEXT, NOTICETYPE_NUMKIND) values (1, "
              "\"Откриване\", 1)",
              "insert into NOTICETYPE (NOTICETYPE_ID, NOTICETYPE_TEXT) values (2, \"Промяна\")",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Търговия на дребно\")",
              "insert into CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) values (1, \"Алкохол\", 3)",
              "insert into CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) values (2, \"Музика\", 3)",
              "insert into CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) values (3, \"Тераса\", 3)",
              "insert into CHAR_KL (CHAR_ID, CHAR_TEXT, CHAR_REG) values (4, \"Такси\", 5)"})
            SqlExec(sql);
        // Comes after the inserts, so that the code lists are read with the fixture's rows in
        // them. The tests then pick those rows by 1 in the combos.
        LoadCodeLists();
        RegisterHooks().findNotice = FindNotice;
    }
    void TearDown() override {
        // The hook is kept outside the fixture and would otherwise stay set for whatever test runs
        // next in the same process.
        RegisterHooks().findNotice = nullptr;
        RegisterTest::TearDown();
    }
    static std::string one(const std::string& sql) { return SqlOne(sql); }
    // Gives the column as text, with an empty database value coming back as the word "NULL"; the
    // date checks below rely on that. The column name is pasted into the statement, so pass only
    // literals.
    static std::string of(int key, const std::string& column) {
        return one("select " + column + " from OBJECTREGISTER where OR_ID = " + std::to_string(key));
    }
    // Ordering by AL_ID gives the order in which the actions were logged. In the tests below an
    // add logs 1501, an edit 1502, a termination 1504, an undelete 1505 and a delete 1506; the
    // range keeps other kinds of entry out of the comparison.
    static Strings actions(int key) {
        return SqlTexts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                        " and AL_ACTIONTYPE between 1501 and 1507 order by AL_ID");
    }
    static Strings chars(int key) {
        return SqlTexts("select CHAR_ID from CHAR_TBL where REGISTER_TYPE = 3 and REGISTER_ID = " +
                        std::to_string(key) + " order by CHAR_ID");
    }
    // The cast is to a reference, so a frame of another type throws std::bad_cast at once instead
    // of handing on a null pointer. The pointer passed in must not be null.
    static TfrmeNotice& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeNotice&>(*f); }
    static TfrmeSrchNotice& criteria(TfrmRegister& w) {
        return dynamic_cast<TfrmeSrchNotice&>(*w.Criteria());
    }
    // The keys replace the ticks already there, so an empty list unticks everything.
    static void tick(TCheckListGroup& list, const std::vector<int>& keys) { list.SetTicked(keys); }
    static int party(const char* name, const char* number) {
        return TCommonDB::SavePerson(name, "", 0, 0, true, number).key;
    }

    // A notice typed into the add frame: a registered trader, a new site, the kind with a counter.
    int addNotice(TfrmRegister& w, const QDate& date, const std::vector<int>& ticked = {},
                  const QString& volume = QStringLiteral("2")) {
        // Only the fields named here are filled. Whatever a test has set on the same add frame
        // beforehand, such as the number, the clerk's date or the responsible person, goes into
        // the save as well.
        TfrmeNotice& f = frame(w.AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Търговска Алфа ООД (121212121)"),
                                      party("Търговска Алфа ООД", "121212121"));
        f.frmeObject1->TypeCombo()->SetIdx(1);
        f.frmeObject1->CityCombo()->SetIdx(1);
        f.frmeObject1->StreetCombo()->SetIdx(1);
        f.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("5"));
        f.frmeObject1->NameEdit()->setText(QStringLiteral("Магазин Алфа"));
        // Kind 1 is the one tied to counter 1, so a notice added with an empty number field gets
        // its number from there.
        f.cbType->SetIdx(1);
        f.dtpRegDate->SetDate(date);
        f.edRegTom->setText(volume);
        tick(*f.frmeCheckList1, ticked);
        // The key of the new notice, or 0 when the save was refused, failed or was dropped in
        // favour of an existing notice.
        return w.AddNew();
    }
    // A stored notice, as the register holds it.
    static void insertNotice(int key, const char* number, const char* volume, const char* date, int firm,
                             int manager = 0) {
        // Written straight to the table, past the window: no log entry, no history row and no
        // characteristics. Counts for such a notice therefore start from zero. It always stands on
        // site 77, and a manager of 0 means no responsible person. Dates are given as
        // day.month.year text.
        SqlExec(
            "insert into OBJECTREGISTER (OR_ID, OR_KIND, OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT, "
            "OR_MANAGERID, OR_ERASED) values (" +
            std::to_string(key) + ", 2, \"" + number + "\", \"" + volume + "\", \"" + date + "\", " +
            std::to_string(firm) + ", 77, " + std::to_string(manager) + ", \"F\")");
    }
    // Answers the next modal window once the event loop runs.
    template <typename Window, typename Answer> static void whenShown(bool& shown, Answer answer) {
        // Call this before the action that opens the window. That action blocks in the window's
        // own event loop, and the zero timer fires inside it, when the window is already the
        // active modal one. It answers one window only, and shown must outlive the timer because
        // it is captured by reference. If another window or none is up, the assertion ends just
        // the lambda and shown stays false, so callers check it afterwards.
        QTimer::singleShot(0, [&shown, answer] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            shown = true;
            answer(*window);
        });
    }
};

// One window carries two notices through the whole story: the one added through the frame, under
// its generated key, and 900, inserted by SQL. The steps build on each other; the later searches
// depend on the first notice being terminated by then.
TEST_P(Notices, AddFindEditTerminateDeleteUndelete) {
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(0);

    // Added: the number from the kind's counter, the characteristics with it, the clerk's date
    // before 1920 and the certificate date left empty stored as no date.
    TfrmeNotice& add = frame(w->AddFrame());
    // These fields are set before addNotice, which fills the same frame without touching them.
    add.dtpNoticeDeloDate->SetDate(QDate(1919, 12, 31));
    add.edNoticeDeloComment->setPlainText(QStringLiteral("подадено лично"));
    add.chkNoticeSpirt->setChecked(true);
    const int key = addNotice(*w, QDate(2024, 3, 1), {1, 2});
    ASSERT_GT(key, 0) << (prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString());
    // The counter stood at 6, so the next value is 7 and the prefix goes in front of it.
    EXPECT_EQ(of(key, "OR_NOMTXT"), "У-7");
    EXPECT_EQ(of(key, "OR_DATE"), "NULL");
    EXPECT_EQ(of(key, "OR_CERTOPERDATE"), "NULL");
    EXPECT_EQ(of(key, "OR_NOTES"), "подадено лично");
    // Three flags read as one string: the alcohol box was ticked, the tobacco box was not, and the
    // row is marked as the last one.
    EXPECT_EQ(of(key, "OR_SPIRT") + of(key, "OR_TOBACCO") + of(key, "OR_LASTFLAG"), "TFT");
    EXPECT_EQ(of(key, "OR_DTSTOP"), "NULL");
    EXPECT_EQ(chars(key), (Strings{"1", "2"}));
    EXPECT_EQ(actions(key), Strings{"1501"});
    EXPECT_EQ(one("select count(*) from OBJECTREGISTER_HIST where OR_ID = " + std::to_string(key)), "1");
    EXPECT_EQ(w->ViewedKey(), key);
    // This reference is used to the end of the test. ShowDocument loads another notice into the
    // same frame, so after ShowDocument(900) the calls on view act on notice 900.
    TfrmeNotice& view = frame(w->ViewFrame());
    EXPECT_EQ(view.edRegNum->text(), QStringLiteral("У-7"));
    EXPECT_EQ(view.frmeCheckList1->Ticked(), (Keys{1, 2}));
    EXPECT_EQ(view.dtpCertOperDate->text().trimmed(), QString()); // shown empty, not today

    // Another notice: without characteristics, a March date, another trader.
    insertNotice(900, "У-1", "1", "15.03.2023", party("Бета ЕООД", "202020202"));

    // One row per notice however many of the ticked characteristics it has.
    TfrmeSrchNotice& c = criteria(*w);
    w->ClearSearch();
    // Results come ordered by OR_ID, so the expected lists are in key order; 900 is high enough to
    // follow the generated key.
    EXPECT_EQ(found(*w), (Keys{key, 900}));
    // The notice has both characteristics, so a plain join to CHAR_TBL would return it twice, and
    // comparing the full list of keys would catch that.
    tick(*c.frmeSrchCheckList, {1, 2});
    EXPECT_EQ(found(*w), Keys{key});
    w->ClearSearch();
    // Letter case and the hyphen do not count when numbers are searched: "у7" has to find "У-7".
    c.edSrchRegNum.edit->setText(QStringLiteral("у7"));
    EXPECT_EQ(found(*w), Keys{key});
    w->ClearSearch();
    // The first digits are enough: "2020" finds the trader with 202020202 and leaves out the one
    // with 121212121.
    c.frmeSrchDealer->edSrchBulstat.edit->setText(QStringLiteral("2020"));
    EXPECT_EQ(found(*w), Keys{900});
    w->ClearSearch();
    c.chkSrchSpirt->setChecked(true);
    EXPECT_EQ(found(*w), Keys{key});

    // Edited: unticking every characteristic removes them all.
    w->ShowDocument(key);
    // An empty selection has to delete the stored rows 1 and 2, not be taken for "nothing
    // changed".
    tick(*view.frmeCheckList1, {});
    view.edNoticeActivity->setText(QStringLiteral("хранителни стоки"));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(chars(key), Strings{});
    EXPECT_EQ(of(key, "OR_ACTIVITY"), "хранителни стоки");
    EXPECT_EQ(actions(key), (Strings{"1501", "1502"}));

    // Terminated for good: the button goes, a restore is refused by the store as well.
    TfrmDateEditDlg::SetScriptedAnswer([](QDate& date, QString& reason) {
        date = QDate(2024, 5, 10);
        reason = QStringLiteral("закрит");
        return true;
    });
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Terminate());
    EXPECT_EQ(view.lCeased->text(), QStringLiteral("Прекратен на 10.05.2024 - закрит"));
    EXPECT_TRUE(view.bCease->isHidden());
    EXPECT_EQ(of(key, "OR_BREAKDATEREASON"), "закрит");
    // Goes to the store directly, past the hidden button. The log compared at the end of the test
    // shows that the refused restore left no entry.
    EXPECT_THROW(view.Store().Restore(key, "x"), EDocumentRefused);

    // The termination range ticks "Прекратени" and finds it; the box alone finds every terminated one.
    w->ClearSearch();
    // Choosing a range has to tick the box by itself, since a termination date only makes sense
    // for terminated notices.
    c.breakDate.combo->setCurrentIndex(c.breakDate.combo->findText(QStringLiteral("Между")));
    EXPECT_TRUE(c.chkSrchStopped->isChecked());
    c.breakDate.from->SetDate(QDate(2024, 5, 1));
    // The upper end is included: the notice terminated on 10.05.2024 is found with the range
    // ending that day and lost when it ends on the 9th.
    c.breakDate.to->SetDate(QDate(2024, 5, 10));
    EXPECT_EQ(found(*w), Keys{key});
    c.breakDate.to->SetDate(QDate(2024, 5, 9));
    EXPECT_EQ(found(*w), Keys{});
    // The link works the other way too: unticking the box puts the range back to its first entry.
    // Without the box terminated notices are left out, so only 900 remains.
    c.chkSrchStopped->setChecked(false);
    EXPECT_EQ(c.breakDate.combo->currentIndex(), 0);
    EXPECT_EQ(found(*w), Keys{900});

    // The other notice deleted and undeleted.
    w->ShowDocument(900);
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Delete());
    EXPECT_EQ(of(900, "OR_ERASED"), "T");
    // The deleted notice is still in the frame, and saving it must be refused with the message,
    // not written.
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да променяте изтрити записи!!!"));
    w->ClearSearch();
    w->chkDeleted->setChecked(true);
    EXPECT_EQ(found(*w), Keys{900});
    w->ShowDocument(900);
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Undelete());
    EXPECT_EQ(of(900, "OR_ERASED"), "F");
    // Only two entries, in the order delete and then undelete, because 900 was inserted by SQL and
    // has no add entry. The same two actions account for its two history rows.
    EXPECT_EQ(actions(900), (Strings{"1506", "1505"}));
    EXPECT_EQ(one("select count(*) from OBJECTREGISTER_HIST where OR_ID = 900"), "2");
    EXPECT_EQ(actions(key), (Strings{"1501", "1502", "1504"}));
}

// A failure while writing the characteristics undoes the whole notice and is reported.
TEST_P(Notices, CharacteristicsFailureRollsBackTheSave) {
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(0);
    // The same characteristic twice in the list: the second row breaks char_tbl's key.
    TfrmeNotice& f = frame(w->AddFrame());
    // Passing the list as parent inserts the item and gives the list ownership of it, so it is not
    // deleted here.
    auto* twice = new QListWidgetItem(QStringLiteral("Алкохол"), f.frmeCheckList1->lbChars);
    // The key is kept under UserRole. With key 1 on two items, ticking by key in addNotice marks
    // both, and the save tries to write the pair of notice and characteristic twice.
    twice->setData(Qt::UserRole, 1);
    twice->setFlags(twice->flags() | Qt::ItemIsUserCheckable);
    twice->setCheckState(Qt::Checked);
    EXPECT_EQ(addNotice(*w, QDate(2024, 3, 1), {1}), 0);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Грешка при запис в базата данни!")))
        << prompt.Last().text.toStdString();
    EXPECT_EQ(one("select count(*) from OBJECTREGISTER"), "0");
    EXPECT_EQ(one("select count(*) from CHAR_TBL"), "0");
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1"); // only the fixture's site
    // The counter has to return from 7 to 6 with the rest; otherwise the failed save would leave a
    // gap in the numbers. The trader is not counted here because party() stores it before the save
    // begins.
    EXPECT_EQ(one("select NUMKIND_VALUE from NUMKINDDOC_NOM where NUMKIND_ID = 1"), "6");
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
}

TEST_P(Notices, SaveChecks) {
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(0);
    // The same add frame serves all the attempts below. A refused save must leave it usable, and
    // addNotice fills its own fields afresh each time.
    TfrmeNotice& f = frame(w->AddFrame());

    // A notice date before 1920 is no date.
    EXPECT_EQ(addNotice(*w, QDate(1919, 12, 31)), 0);
    EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Невалидна дата!!!"));

    // A responsible person typed but never chosen stops the save; chosen, it is stored.
    f.frmeDealerDeputy->DealerCombo()->setEditText(QStringLiteral("Иван Петров"));
    EXPECT_EQ(addNotice(*w, QDate(2024, 3, 1)), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Въведете отговорник за обекта"));
    EXPECT_EQ(one("select count(*) from OBJECTREGISTER"), "0");
    const int deputy = party("Иван Петров", "7501010101");
    // SetDealer gives the text together with its key, which is what tells a chosen person from a
    // typed one. addNotice leaves this field alone, so it holds for the next attempt.
    f.frmeDealerDeputy->SetDealer(QStringLiteral("Иван Петров"), deputy);
    const int key = addNotice(*w, QDate(2024, 3, 1));
    ASSERT_GT(key, 0);
    EXPECT_EQ(of(key, "OR_MANAGERID"), std::to_string(deputy));

    // An operating certificate dated after 1920 is stored whatever the clerk's date.
    w->ShowDocument(key);
    TfrmeNotice& view = frame(w->ViewFrame());
    // The two dates are judged separately: the clerk's date of 1900 becomes NULL while the
    // certificate date beside it must still be stored.
    view.dtpNoticeDeloDate->SetDate(QDate(1900, 1, 1));
    view.dtpCertOperDate->SetDate(QDate(2023, 11, 2));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(of(key, "OR_DATE"), "NULL");
    EXPECT_NE(of(key, "OR_CERTOPERDATE"), "NULL");
    // Loaded again so that the date compared is the one read back; the SQL check above only shows
    // that the column is filled.
    w->ShowDocument(key);
    EXPECT_EQ(view.dtpCertOperDate->Date(), QDate(2023, 11, 2));
}

// The same number, volume and date as a live notice: the clerk is asked, and choosing the
// existing notice writes nothing and leaves no transaction behind.
TEST_P(Notices, ChoosingASimilarNoticeWritesNothing) {
    // Volume "2" and 01.03.2024 are what addNotice enters below, so the two notices agree in
    // everything but the spelling of the number.
    insertNotice(900, "У-20", "2", "01.03.2024", party("Бета ЕООД", "202020202"));
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(0);
    // Typed in lower case with a space for the hyphen, and it still has to count as "У-20". A
    // number in the field also means that none is needed from the counter.
    frame(w->AddFrame()).edRegNum->setText(QStringLiteral("у 20"));
    prompt.AnswerMessage(mrYes); // "Вече има уведомление с подобен номер!!!"
    bool shown = false;
    // Set up before addNotice, whose save opens the list after the question has been answered with
    // Yes.
    whenShown<TfrmSearch>(shown, [](TfrmSearch& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Подобни уведомления"));
        EXPECT_EQ(list.Data().RecordCount(), 1);
        list.Grid()->setFocus();
        list.OkButton()->click();
    });
    // 0 here is not an error: the clerk took the existing notice, so nothing new has a key. The
    // typed site must not remain either.
    EXPECT_EQ(addNotice(*w, QDate(2024, 3, 1)), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(one("select count(*) from OBJECTREGISTER"), "1");
    EXPECT_EQ(one("select count(*) from OBJECTS"), "1"); // only the fixture's site
    EXPECT_FALSE(SharedManager()->Database().InTransaction());
}

// A notice that documents took their site and trader from is not deleted while they live.
TEST_P(Notices, DeletingALinkedNoticeIsRefused) {
    insertNotice(900, "У-1", "1", "01.03.2024", party("Бета ЕООД", "202020202"));
    // L_NOTICE is what ties the permit to notice 900. Its own trader and site are 0, so the
    // refusal can only come from that link.
    SqlExec(
        "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_NOTICE, L_ERASED) values "
        "(50, 0, 0, \"Р-1\", \"01.03.2024\", 1, 900, \"F\")");
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(900);
    TfrmeNotice& view = frame(w->ViewFrame());
    // The confirmation is answered with Yes first, so the refusal is the last message shown.
    prompt.AnswerMessage(mrYes);
    EXPECT_FALSE(view.Delete());
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Уведомлението не може да бъде изтрито, към него има свързани документи!!!"));
    EXPECT_EQ(of(900, "OR_ERASED"), "F");
    // Only live documents hold the notice back. Once the permit is marked deleted, the same call
    // goes through.
    SqlExec("update LICENSES set L_ERASED = \"T\"");
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Delete());
    EXPECT_EQ(of(900, "OR_ERASED"), "T");
}

// Four notices lie on and just outside the two ends of March 2024. The fifth lies inside the range
// but is deleted, so only the deleted mark can keep it out.
TEST_P(Notices, FinderDatesAndNumbers) {
    const int alpha = party("Алфа ООД", "111111111"), beta = party("Бета ЕООД", "222222222");
    const int deputy = party("Иван Петров", "333333333");
    insertNotice(901, "У-1", "1", "28.02.2024", alpha);
    insertNotice(902, "У-2", "1", "01.03.2024", alpha);
    insertNotice(903, "У-3", "1", "31.03.2024", beta, deputy);
    insertNotice(904, "У-4", "1", "01.04.2024", beta);
    insertNotice(905, "У-5", "1", "15.03.2024", alpha);
    SqlExec("update OBJECTREGISTER set OR_ERASED = \"T\" where OR_ID = 905");
    TfrmSearchNotice finder;
    // Runs the search from the finder's current fields and reads the result in view order, so the
    // expected keys are compared in the order shown.
    auto keys = [&] {
        EXPECT_TRUE(finder.Search());
        Keys k;
        const TSimpleMemData& r = finder.Results();
        for (int i = 0; i < r.RecordCount(); ++i)
            k.push_back(static_cast<int>(r.Int(r.ViewRow(i), r.FieldIndex("OR_ID"))));
        return k;
    };
    finder.chkSrchRegDate->setChecked(true);
    finder.dtpSrchRegStart->SetDate(QDate(2024, 3, 1));
    finder.dtpSrchRegStop->SetDate(QDate(2024, 3, 31));
    EXPECT_EQ(keys(), (Keys{902, 903})); // both ends included, the deleted one left out
    // The range is switched off so that the cases below are decided by the number and the BULSTAT
    // alone; 904, dated in April, can then be found.
    finder.chkSrchRegDate->setChecked(false);

    struct Case {
        const char* number;
        const char* bulstat;
        Keys expected;
    };
    // The order matters at the end: the label checked after the loop belongs to the last search,
    // so the last case must be one without results.
    const Case cases[] = {
        {"", "2222", {903, 904}},   // the trader's number
        {"", " 3333\t", {903}},     // the responsible person's, blanks around it
        {"у3", "222222222", {903}}, // number and BULSTAT together
        {"у-1", "222222222", {}},   // the number of another trader's notice
        {"", "x\" or 1=1 --", {}},  // typed text stays a value
    };
    // The same rows through the joined parties' numbers, as when too many parties match.
    auto joined = [&] {
        // Built from the fields as they stand at the moment of the call, so the loop sets them
        // before it calls joined(). Both ways of searching must give the same keys in the same
        // order.
        const TCondition statement =
            NoticeFinderStatement(finder.Criteria(), SharedManager()->Database().Dialect());
        // The query is borrowed from the shared manager, and release gives it back when the lambda
        // ends, also if a failing statement throws.
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        statement.BindTo(q.Params());
        Keys k;
        for (q.Execute(statement.text, true); !q.Eof(); q.Next())
            k.push_back(static_cast<int>(q.FieldByName("OR_ID").AsInteger()));
        return k;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.bulstat);
        finder.edSrchReg->setText(QString::fromUtf8(c.number));
        finder.edSrchBulstat->setText(QString::fromUtf8(c.bulstat));
        EXPECT_EQ(keys(), c.expected);
        EXPECT_EQ(joined(), c.expected);
    }
    EXPECT_EQ(finder.lblStatus->text(), QStringLiteral("Няма намерени записи."));
}

// The notice-link frame: a cancelled finder leaves the link; a chosen notice brings its keys.
TEST_P(Notices, LinkFrameTakesTheChosenNotice) {
    const int alpha = party("Алфа ООД", "111111111");
    insertNotice(901, "У-1", "4", "28.02.2024", alpha);
    TfrmeNotificationConnection link;
    int linked = 0;
    link.SetOnLinked([&](TfrmeNotificationConnection& f) { linked = f.GetNoticeKey(); });
    // Linking by key calls the same callback as a choice in the finder would, with the notice's
    // trader, site and volume already filled in.
    link.Link(901);
    EXPECT_EQ(linked, 901);
    EXPECT_EQ(link.GetDealerKey(), alpha);
    EXPECT_EQ(link.GetSiteKey(), 77);
    EXPECT_EQ(link.edNoticeTom->text(), QStringLiteral("4"));

    // Back to 0, so a callback made after the cancelled finder would show as 901.
    linked = 0;
    bool shown = false;
    whenShown<TfrmSearchNotice>(shown, [](TfrmSearchNotice& finder) {
        // The search puts rows in the finder before it is cancelled, so the test shows that a
        // highlighted notice is not taken without OK.
        finder.Search();
        finder.bbCancel->click();
    });
    link.bbNotice->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(linked, 0);
    EXPECT_EQ(link.GetNoticeKey(), 901);
    EXPECT_EQ(link.edNoticeRegNum->text(), QStringLiteral("У-1"));

    int disbanded = 0;
    link.SetOnDisband([&](TfrmeNotificationConnection&) { ++disbanded; });
    // Undoing the link has its own callback, which must come exactly once, and leaves key 0 and an
    // empty number behind.
    link.bbDisband->click();
    EXPECT_EQ(disbanded, 1);
    EXPECT_EQ(link.GetNoticeKey(), 0);
    EXPECT_EQ(link.edNoticeRegNum->text(), QString());
}

// "Уведомление" on a permit: the chosen notice gives the permit its site and trader.
TEST_P(Notices, PermitTakesSiteAndTraderFromNotice) {
    std::unique_ptr<TfrmRegister> notices(CreateNoticesWindow(nullptr));
    notices->Init(0);
    // Added through the window so that the notice has a site and a trader of its own. Site 77 or a
    // zero key could otherwise match by accident.
    const int notice = addNotice(*notices, QDate(2024, 3, 1));
    ASSERT_GT(notice, 0);
    const std::string site = of(notice, "OR_OBJECT"), trader = of(notice, "OR_FIRM");

    std::unique_ptr<TfrmRegister> permits(CreatePermitsWindow(nullptr));
    permits->Init(0);
    auto& f = dynamic_cast<TfrmeLicence&>(*permits->AddFrame());
    ASSERT_TRUE(f.bbNotice->isEnabled());
    bool shown = false;
    whenShown<TfrmSearchNotice>(shown, [](TfrmSearchNotice& finder) {
        // The counter starts at 6 in each test, so the notice just added is "У-7" and the search
        // gives that single row.
        finder.edSrchReg->setText(QStringLiteral("У-7"));
        ASSERT_TRUE(finder.Search());
        finder.Grid()->setFocus();
        finder.bbOK->click();
    });
    f.bbNotice->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(std::to_string(f.GetObjectID()), site);
    EXPECT_EQ(std::to_string(f.GetDealerID()), trader);
    EXPECT_EQ(f.edNoticeRegNum->text(), QStringLiteral("У-7"));
    f.cbLcsType->SetIdx(1);
    f.edLicNum->setText(QStringLiteral("Р-1"));
    const int permit = permits->AddNew();
    ASSERT_GT(permit, 0) << prompt.Last().text.toStdString();
    // No condition is needed, because SetUp emptied LICENSES and the permit just saved is its only
    // row.
    EXPECT_EQ(one("select L_NOTICE from LICENSES"), std::to_string(notice));
    EXPECT_EQ(one("select L_OBJ from LICENSES"), site);
    EXPECT_EQ(one("select L_FIRM from LICENSES"), trader);
}

TEST_P(Notices, CriteriaBindEveryTypedValue) {
    std::unique_ptr<TfrmRegister> w(CreateNoticesWindow(nullptr));
    w->Init(0);
    TfrmeSrchNotice& c = criteria(*w);
    // The quotation marks would end a string literal if the text were pasted into the statement.
    // Bound as a parameter, it is only a value that matches nothing.
    const QString typed = QStringLiteral("x\" \"; drop table OBJECTREGISTER; --");
    for (TTextCriterion* t : {&c.edSrchRegNum, &c.edSrchTom, &c.edSrchDeloNum, &c.edSrchActivity,
                              &c.edSrchCertOper, &c.frmeSrchDealer->edSrchDealer})
        t->edit->setText(typed);
    // The dates, the kind and the characteristics are switched on too, so the statement is run
    // with these criteria combined and not just with the text ones.
    c.regDate.combo->setCurrentIndex(1);
    c.deloDate.combo->setCurrentIndex(1);
    c.cbSrchCertDate->setCurrentIndex(1);
    c.cbSrchType->SetIdx(1);
    tick(*c.frmeSrchCheckList, {1, 3});
    EXPECT_EQ(found(*w), Keys{});
    EXPECT_EQ(c.LastSQL().text.find("drop table"), std::string::npos);
    // An "ends with" check: the ordering clause is 22 characters long and has to be the very last
    // thing in the condition.
    EXPECT_EQ(c.LastWhere().text.rfind(" order by notice.OR_ID"), c.LastWhere().text.size() - 22);
    // A register type without a key column must raise an error instead of yielding a column name
    // that would go into the SQL.
    EXPECT_THROW(TfrmeSrchCheckList::KeyColumn(6), std::exception);
}

} // namespace

// TEST_P only defines the bodies; they run once for each server through this instantiation.
VENDARIA_INSTANTIATE_SERVER_TESTS(Notices);
