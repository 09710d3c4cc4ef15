// The temporary-permits register on each server, driven through its window: a permit added
// with a new holder, a manager, a notice link and signs; found by every kind of criterion;
// edited (a sign removed), refused, terminated and restored, deleted and undeleted; "Нови ВР"
// for a new period skipping the permits that already have it. Each step is checked in the
// rows, the history and the action log.

#include "documents/termperm/TermPerm.h"

#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "documents/TfrmDateEditDlg.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/termperm/TAdsInfoForm.h"
#include "documents/termperm/TfrmeSrchTermPerm.h"
#include "documents/termperm/TfrmeTermPerm.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "search/CriteriaWidgets.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;
using Keys = std::vector<int>;

// Each test starts from emptied tables and a known set of code-list rows, then drives the permit
// window or a bare permit frame and reads the outcome back with SQL. Message boxes and period
// questions are answered by a scripted prompt, so an answer has to be set before the action that
// asks for it. Rights, user settings and the date dialog's answer are shared by the whole process;
// they are set up before each test and reset after it, so no test depends on another's leftovers.
class TermPerms : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check
        // prepare would go on to run SQL after the setup had failed.
        if (!HasFatalFailure())
            prepare();
    }
    // An administrator with the signs setting on, and the code lists and rows the permits use.
    void prepare() {
        // Assigning a fresh object first drops whatever an earlier test set, such as Precision or
        // TPIncludePlaceInTax; only then is the signs option switched on.
        UserSetting() = TUserSetting{};
        UserSetting().TPUseAds = true;
        LoginInfo().User.UserId = 5;
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        // A lower level means more rights here: 6 acts as the administrator, 8 may add permits but
        // not reopen a refused one, and 9 may not add at all.
        SetAccessLevel(6);
        // The statements run in this order, the deletes before the inserts with fixed keys. The
        // counter row starts at 6 with the prefix "ВР-", so the first permit of type 1 gets the
        // number "ВР-7". Type 2 is given no counter.
        for (const char* sql :
             {"delete from ADSSIGNS", "delete from ADSSIGNS_HIST", "delete from TERMPERM",
              "delete from TERMPERM_HIST", "delete from OBJECTREGISTER", "delete from OBJECTS",
              "delete from FIRMS", "delete from FIRMS_HIST", "delete from UL_KL", "delete from TP_KL",
              "delete from NUMKINDDOC_NOM", "delete from ACTIONLOG", "delete from USERRIGHTS",
              "delete from PAYMENT", "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (2, \"ВР-\", \"Y\", \"T\", 6)",
              "insert into TP_KL (TK_ID, TK_TEXT, TK_NUMKIND) values (1, \"Търговия на открито\", 2)",
              "insert into TP_KL (TK_ID, TK_TEXT) values (2, \"Маси на открито\")",
              "insert into OBJECTS (O_ID, O_NAME, O_ULID, O_ULNOM) values (7, \"Павилион\", 1, \"12\")"})
            SqlExec(sql);
        // Called after the inserts, so that the lists are loaded with the street and the two
        // permit types already in the tables.
        LoadCodeLists();
    }
    // Runs even when a test stopped at a failed ASSERT, so the shared state is put back in that
    // case too. The program's own lists and data module are released before the base class takes
    // down its part.
    void TearDown() override {
        TfrmDateEditDlg::SetScriptedAnswer({});
        UserSetting() = TUserSetting{};
        ReleaseCodeLists();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    // Reads one column of a permit as text straight from the table, past the window. An SQL null
    // comes back as the text "NULL", which the tests compare with.
    static std::string of(int key, const std::string& column) {
        return SqlOne("select " + column + " from TERMPERM where TP_ID = " + std::to_string(key));
    }
    // The range keeps entries of other kinds out, since AL_MASTERID alone could match another
    // document with the same key. Ordering by AL_ID gives the sequence in which the steps were
    // logged.
    Strings actions(int key) {
        return SqlTexts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                        " and AL_ACTIONTYPE between 1401 and 1408 order by AL_ID");
    }
    std::string history(int key) {
        return SqlOne("select count(*) from TERMPERM_HIST where TP_ID = " + std::to_string(key));
    }
    // Runs the search and returns the keys of the rows as the list shows them. A failed search
    // reports the last prompt's text, if there was one.
    Keys found(TfrmRegister& w) {
        EXPECT_TRUE(w.Search()) << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
        Keys keys;
        TSimpleMemData& r = w.Results();
        const int field = r.FieldIndex("DOCID");
        for (int i = 0; i < r.RecordCount(); ++i)
            keys.push_back(static_cast<int>(r.Int(r.ViewRow(i), field)));
        // Sorted so that the list's display order does not matter; expected keys must therefore be
        // written in ascending order. Duplicates are kept, so a permit listed twice fails the
        // comparison.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The cast is to a reference, so a frame of another type throws std::bad_cast instead of
    // giving a null pointer to trip over later.
    static TfrmeTermPerm& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeTermPerm&>(*f); }
    static TfrmeSrchTermPerm& criteria(TfrmRegister& w) {
        return dynamic_cast<TfrmeSrchTermPerm&>(*w.Criteria());
    }
    static int person(const char* name, const char* bulstat) {
        return TCommonDB::SavePerson(name, "", 0, 0, true, bulstat).key;
    }
    // Picks the kind of range by its visible caption. findText gives -1 for a caption that is not
    // in the list, which would leave the combo without a selection, so the text must match
    // exactly.
    static void range(TDateRangeCriterion& r, const char* kind, const QDate& from, const QDate& to) {
        r.combo->setCurrentIndex(r.combo->findText(QString::fromUtf8(kind)));
        r.from->SetDate(from);
        r.to->SetDate(to);
    }

    // Must stay declared before scope: members are constructed in this order and destroyed in
    // reverse, so the prompt outlives the scope that was given it.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

// One permit is carried through its whole life, so the steps depend on each other: every save adds
// to the log and history that are compared as a whole at the end.
TEST_P(TermPerms, AddFindEditRefuseTerminateDelete) {
    std::unique_ptr<TfrmRegister> w(CreateTermPermWindow(nullptr));
    w->Init(0);
    TfrmeTermPerm& f = frame(w->AddFrame());
    // isVisibleTo asks whether the group would show along with its frame, so the answer does not
    // depend on the window being on screen. It is shown because prepare turned TPUseAds on.
    EXPECT_TRUE(f.gbAds->isVisibleTo(&f));

    // A notice of the holder's site; linking it fills the place from the site's street.
    const int holder = person("Слънце ООД", "131313131");
    const int manager = person("Иван Петров", "7001011234");
    SqlExec("insert into OBJECTREGISTER (OR_ID, OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT) values "
            "(30, \"У-30\", \"2\", \"05.02.2024\", " +
            std::to_string(holder) + ", 7)");
    // The place expected below is put together from street 1 of UL_KL and the site's O_ULNOM "12";
    // the site's own name "Павилион" does not appear in it.
    f.FillFromNotice(30, 7, holder);
    EXPECT_EQ(f.GetNoticeID(), 30);
    EXPECT_EQ(f.NoticeObj(), 7);
    EXPECT_EQ(f.cbTPPlace->Text(), QStringLiteral("ул. Александровска №12"));
    EXPECT_EQ(f.edNoticeRegNum->text(), QStringLiteral("У-30"));
    // The second dealer field is the manager, stored as TP_MANAGER. The holder is not typed at
    // all: it came with the notice and ends up in TP_FID.
    f.frmeDealerQuick2->SetDealer(QStringLiteral("Иван Петров"), manager);
    f.cbTPType->SetIdx(1);
    f.cbTPStock->SetText(QStringLiteral("цветя"));
    f.dtpTPStart->SetDate(QDate(2024, 4, 1));
    // The first day counts as part of the term, so 30 days from 1 April end on 30 April, not 1
    // May.
    f.seTPTerm->setValue(30);
    EXPECT_EQ(f.dtpTPStop->Date(), QDate(2024, 4, 30));
    f.edTPArea->setText(QStringLiteral("2"));
    f.edTPPrice->setText(QStringLiteral("10"));
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("20.00")); // one whole month of 2 m2
    f.dtpDeloDate->SetDate(QDate(2024, 3, 20));

    // Two signs in the signs window; the one never stored goes at once when deleted.
    {
        // The signs window works on the frame's own list, so what is posted here is already in
        // f.Signs() when the block ends, with nothing to hand over.
        TAdsInfoForm signs(f.Signs(), f.GetID());
        for (const char* address : {"бул. Липник 1", "пл. Свобода", "ул. Борисова 5"}) {
            signs.Insert();
            signs.edAddress->setPlainText(QString::fromUtf8(address));
            signs.seCount->setValue(2);
            signs.Post();
        }
        // Rows count from 0, so this is the middle sign, "пл. Свобода"; the address check after
        // the save expects the other two.
        signs.SetCurrent(1);
        signs.DeleteCurrent();
    }
    ASSERT_EQ(f.Signs().Rows().size(), 2u);
    f.FillFromSigns();
    EXPECT_EQ(f.edTPAdsNumber->text(), QStringLiteral("4"));
    EXPECT_EQ(f.edTPAdsArea->text(), QStringLiteral("3.92")); // 2 x (1.4 x 0.7) x 2
    // The 2 typed earlier is replaced by the signs' total, so the saved permit's fee becomes 39.20
    // instead of 20.00.
    EXPECT_EQ(f.edTPArea->text(), QStringLiteral("3.92"));

    const int key = w->AddNew();
    // Zero means that nothing was saved. The check is fatal because every later step needs a real
    // key.
    ASSERT_GT(key, 0) << (prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString());
    EXPECT_EQ(of(key, "TP_NOMTXT"), "ВР-7");
    EXPECT_EQ(of(key, "TP_NOTICE"), "30");
    // A linked notice is stored by its key in TP_NOTICE alone; the number "У-30" shown in the
    // field is not copied into the permit.
    EXPECT_EQ(of(key, "TP_NOTICENUM"), "NULL");
    EXPECT_EQ(of(key, "TP_MANAGER"), std::to_string(manager));
    EXPECT_EQ(of(key, "TP_FID"), std::to_string(holder));
    EXPECT_EQ(of(key, "TP_TERM"), "30");
    EXPECT_EQ(of(key, "TP_ERASED"), "F");
    EXPECT_EQ(of(key, "TP_REJECTED"), "F");
    EXPECT_EQ(of(key, "TP_ADSNUMBER"), "4");
    EXPECT_EQ(of(key, "TP_ADSOUTDATE"), "NULL"); // left empty: no date made up
    EXPECT_EQ(of(key, "TP_DISCOUNT"), "NULL");
    EXPECT_EQ(SqlTexts("select ADS_ADDRESS from ADSSIGNS where ADS_TERMPERM_ID = " + std::to_string(key) +
                       " order by ADS_ID"),
              (Strings{"бул. Липник 1", "ул. Борисова 5"}));
    EXPECT_EQ(SqlOne("select count(*) from ADSSIGNS_HIST where HISTORY_TYPE = 1"), "2");
    EXPECT_EQ(actions(key), Strings{"1401"});
    EXPECT_EQ(history(key), "1");
    ASSERT_EQ(w->ViewedKey(), key);
    // The reference is used to the end of the test, so it relies on the window showing each later
    // document in this same frame.
    TfrmeTermPerm& view = frame(w->ViewFrame());
    EXPECT_EQ(view.Signs().Rows().size(), 2u);
    EXPECT_EQ(view.edTPPriceTotal->text(), QStringLiteral("39.20")); // 10 x 3.92 for one month
    EXPECT_TRUE(view.edNoticeRegNum->isReadOnly());                  // linked

    // A second permit without notice, of the other type, refused.
    const int other = person("Луна ЕТ", "202020202");
    // Written directly to the table, so it has no log or history. It differs from the first permit
    // in type, period, place and area, and its TP_BREAKDATE makes it the one the ceased criterion
    // finds. TP_REJECTED is "F", so a plain search lists it.
    SqlExec("insert into TERMPERM (TP_ID, TP_NOMTXT, TP_TYPE, TP_DTSTART, TP_DTSTOP, TP_FID, TP_MANAGER, "
            "TP_NOTICE, "
            "TP_PLACE, TP_AREA, TP_DELONUM, TP_COMMENT, TP_ERASED, TP_REJECTED, TP_BREAKDATE) values (900, "
            "\"М-1\", 2, "
            "\"01.06.2023\", \"30.06.2023\", " +
            std::to_string(other) +
            ", 0, 0, \"пазар\", \"15\", \"Д-9\", "
            "\"сезонен\", \"F\", \"F\", \"20.06.2023\")");

    TfrmeSrchTermPerm& c = criteria(*w);
    auto clear = [&] { w->ClearSearch(); };
    clear();
    // With nothing filled in, both permits are found. The list is ascending, so the generated key
    // has to be below 900.
    EXPECT_EQ(found(*w), (Keys{key, 900}));
    struct Text {
        // A pointer to member lets one loop type into different criteria of the same frame; an
        // expected key of 0 stands for no result.
        TTextCriterion TfrmeSrchTermPerm::*field;
        const char* typed;
        int expected;
    } textCases[] = {
        {&TfrmeSrchTermPerm::edSrchNum, "вр-7", key},    {&TfrmeSrchTermPerm::edSrchStock, "цв", key},
        {&TfrmeSrchTermPerm::edSrchPlace, "паз", 900},   {&TfrmeSrchTermPerm::edSrchArea, "15", 900},
        {&TfrmeSrchTermPerm::edSrchDeloNum, "д-9", 900}, {&TfrmeSrchTermPerm::edSrchComment, "сез", 900},
        {&TfrmeSrchTermPerm::edSrchStatObj, "x", 0}};
    for (const Text& t : textCases) {
        clear();
        (c.*t.field).edit->setText(QString::fromUtf8(t.typed));
        // Zero must become an empty list: Keys{0} would be a list holding one key, 0. The
        // lower-case "вр-7" finding "ВР-7" shows that case is ignored.
        EXPECT_EQ(found(*w), t.expected ? Keys{t.expected} : Keys{}) << t.typed;
    }
    clear();
    c.cbSrchType->SetIdx(2);
    EXPECT_EQ(found(*w), Keys{900});
    clear();
    // The permit runs from 1 to 30 April and so covers 10 to 12 April, though it neither starts
    // nor ends inside that range.
    range(c.valid, "Валидни между", QDate(2024, 4, 10), QDate(2024, 4, 12));
    EXPECT_EQ(found(*w), Keys{key});
    clear();
    range(c.delo, "Между", QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(found(*w), Keys{key});
    clear();
    range(c.ceased, "Между", QDate(2023, 6, 1), QDate(2023, 6, 30));
    EXPECT_FALSE(c.chkNoCeased->isChecked());
    EXPECT_EQ(found(*w), Keys{900});
    // Ticking the box puts the ceased range back to its first entry, so the two opposite
    // conditions are not combined. The June 2023 range still set above then no longer counts, and
    // the permit without a break date is found.
    c.chkNoCeased->setChecked(true);
    EXPECT_EQ(c.ceased.combo->currentIndex(), 0);
    EXPECT_EQ(found(*w), Keys{key});
    clear();
    c.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("слънце"));
    EXPECT_EQ(found(*w), Keys{key});
    clear();
    c.frmeSrchManager->edSrchDealer.edit->setText(QStringLiteral("иван"));
    EXPECT_EQ(found(*w), Keys{key});
    clear();
    c.frmeSrchManager->edSrchBulstat.edit->setText(
        QStringLiteral("131313131")); // the holder's, not the manager's
    // The number belongs to the first permit's holder, so finding that permit here would mean the
    // manager criterion was looking at the wrong party.
    EXPECT_EQ(found(*w), Keys{});
    // The typed value must not be part of the statement's text.
    EXPECT_EQ(c.LastSQL().text.find("131313131"), std::string::npos);

    // Edited: a comment, and one sign removed (deleted at the save, with its history).
    w->ShowDocument(key);
    view.edComment->setText(QStringLiteral("проверен"));
    // Only the list in memory changes here; the row leaves ADSSIGNS, and its history of type 3 is
    // written, when SaveViewed runs.
    view.Signs().Remove(0);
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(of(key, "TP_COMMENT"), "проверен");
    EXPECT_EQ(SqlTexts("select ADS_ADDRESS from ADSSIGNS"), Strings{"ул. Борисова 5"});
    EXPECT_EQ(SqlOne("select count(*) from ADSSIGNS_HIST where HISTORY_TYPE = 3"), "1");
    EXPECT_EQ(view.Signs().Rows().size(), 1u);
    EXPECT_EQ(actions(key), (Strings{"1401", "1402"}));

    // Terminated, still editable and deletable; restored.
    TfrmDateEditDlg::SetScriptedAnswer([](QDate& date, QString& reason) {
        date = QDate(2024, 4, 20);
        reason = QStringLiteral("по искане");
        return true;
    });
    // The yes is for the next question. Terminate, Reinstate, Delete and Undelete each get their
    // own just before the call.
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Terminate());
    EXPECT_EQ(of(key, "TP_BREAKREASON"), "по искане");
    view.edTPProt->setText(QStringLiteral("П-1"));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(of(key, "TP_PROTOCOL"), "П-1");
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Reinstate());
    EXPECT_EQ(of(key, "TP_BREAKDATE"), "NULL");

    // Deleted and undeleted; only the deleted box finds it meanwhile.
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Delete());
    // Deleting only marks the row. It stays in the table, which is why it can still be searched
    // for, opened and restored.
    EXPECT_EQ(of(key, "TP_ERASED"), "T");
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Вр. разрешение беше изтрито успешно!"));
    clear();
    EXPECT_EQ(found(*w), Keys{900});
    w->chkDeleted->setChecked(true);
    // The box switches the search over to deleted permits instead of adding them, so 900 drops out
    // of the result.
    EXPECT_EQ(found(*w), Keys{key});
    w->ShowDocument(key);
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Не може да променяте изтрито временно разрешение!!!"));
    prompt.AnswerMessage(mrYes);
    EXPECT_TRUE(view.Undelete());
    EXPECT_EQ(of(key, "TP_ERASED"), "F");

    // Refused: logged; afterwards fixed for a clerk, reopened by an administrator.
    view.chkTPRejected->click();
    view.edTPRejected->setText(QStringLiteral("няма място"));
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(of(key, "TP_REJECTED"), "T");
    EXPECT_EQ(of(key, "TP_REJECTEDREASON"), "няма място");
    clear();
    EXPECT_EQ(found(*w), Keys{900});
    w->chkStopped->setChecked(true); // "Отказани"
    EXPECT_EQ(found(*w), Keys{key});
    w->ShowDocument(key);
    // The permit is already open when the rights drop, so the tick, the save and the erase button
    // must each go by the level at the time of use, not at loading.
    SetAccessLevel(8);
    view.chkTPRejected->click();
    EXPECT_TRUE(view.chkTPRejected->isChecked());
    EXPECT_FALSE(w->SaveViewed());
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral(
                  "Временното разрешение не може да бъде променяно\nслед като е попълнено полето за отказ"));
    view.bbErase->click();
    // The button leaves no error to check here, so the unchanged row is the proof that the clerk's
    // deletion did nothing.
    EXPECT_EQ(of(key, "TP_ERASED"), "F");
    SetAccessLevel(6);
    view.chkTPRejected->click();
    EXPECT_FALSE(view.chkTPRejected->isChecked());
    EXPECT_TRUE(w->SaveViewed());
    EXPECT_EQ(of(key, "TP_REJECTED"), "F");
    // In order: added, edited, terminated, edited, restored, deleted, undeleted, then the refusal
    // with two entries (1402 and 1404), and the reopening. The attempts that were turned down
    // leave no entry.
    EXPECT_EQ(actions(key),
              (Strings{"1401", "1402", "1406", "1402", "1407", "1405", "1407", "1402", "1404", "1402"}));
    // One row for each successful write: the add, four saves, the termination, the restoring, the
    // deletion and the undeletion. That is one fewer than the log, where the refusal counts twice.
    EXPECT_EQ(history(key), "9");
}

TEST_P(TermPerms, NewPeriodCopiesResultsOnceAndSkipsExisting) {
    const int a = person("Алфа ООД", "111111111"), b = person("Бета ООД", "222222222");
    // stock and erased are pasted in as ready SQL, so the caller can pass NULL or a quoted text;
    // the other texts get their quotes here.
    auto insert = [&](int id, int holder, const char* number, const char* start, const char* stop,
                      const char* stock, const char* erased) {
        SqlExec("insert into TERMPERM (TP_ID, TP_NOMTXT, TP_TYPE, TP_DTSTART, TP_DTSTOP, TP_FID, TP_STOCK, "
                "TP_PLACE, "
                "TP_ERASED) values (" +
                std::to_string(id) + ", \"" + number + "\", 1, \"" + start + "\", \"" + stop + "\", " +
                std::to_string(holder) + ", " + stock + ", \"пазар\", " + erased + ")");
    };
    insert(901, a, "ВР-1", "01.05.2024", "31.05.2024", "\"плодове\"", "\"F\"");
    // Both the goods and the deleted mark are NULL in this row. The search below must still list
    // it, so a missing mark counts as not deleted.
    insert(902, b, "ВР-2", "01.05.2024", "31.05.2024", "NULL", "NULL");
    insert(903, b, "ВР-3", "01.05.2024", "31.05.2024", "\"\"", "\"F\"");
    // The second already has June: its empty goods equal the missing ones.
    insert(904, b, "ВР-2", "01.06.2024", "30.06.2024", "\"\"", "\"F\"");

    std::unique_ptr<TfrmRegister> w(CreateTermPermWindow(nullptr));
    w->Init(0);
    TfrmeSrchTermPerm& c = criteria(*w);
    w->ClearSearch();
    range(c.valid, "Между", QDate(2024, 5, 1), QDate(2024, 5, 31));
    EXPECT_EQ(found(*w), (Keys{901, 902, 903}));
    // Fatal because front() on an empty vector is undefined.
    ASSERT_EQ(w->ResultActionButtons().size(), 1u);
    QPushButton* newPeriod = w->ResultActionButtons().front();
    EXPECT_EQ(newPeriod->text(), QStringLiteral("Нови ВР"));
    EXPECT_TRUE(newPeriod->isEnabled());

    // Without the right to add permits nothing is asked or written.
    SetAccessLevel(9);
    newPeriod->click();
    EXPECT_EQ(prompt.Last().type, mtError);
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM"), "4");
    SetAccessLevel(8);
    // Now the right is there but the period question is cancelled, which must write nothing
    // either.
    prompt.AnswerPeriod(false);
    newPeriod->click();
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM"), "4");

    prompt.AnswerPeriod(true, QDate(2024, 6, 1), QDate(2024, 6, 30));
    newPeriod->click();
    // Four rows plus two copies: 901 and 903 get June, while 902 is skipped because 904 already
    // has its number, holder and period.
    ASSERT_EQ(SqlOne("select count(*) from TERMPERM"), "6") << prompt.Last().text.toStdString();
    // The copies keep the numbers of the permits they were made from; no new ones are drawn from
    // the counter.
    EXPECT_EQ(SqlTexts("select TP_NOMTXT from TERMPERM where TP_DTSTART = \"01.06.2024\" order by TP_NOMTXT"),
              (Strings{"ВР-1", "ВР-2", "ВР-3"}));
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM where TP_ERASED = \"F\" and TP_DTSTART = \"01.06.2024\""),
              "3");
    // The four starting rows were inserted by plain SQL without history, so both of these belong
    // to the copies. The same holds for the log entries.
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM_HIST where HISTORY_TYPE = 1"), "2");
    EXPECT_EQ(SqlOne("select count(*) from ACTIONLOG where AL_ACTIONTYPE = 1401"), "2");
    // Run again for the same period: the copies are seen, nothing is added.
    prompt.AnswerPeriod(true, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // The search is not repeated, so the button still works from the three May permits; each now
    // has its June counterpart, giving 0 created and 3 skipped.
    newPeriod->click();
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM"), "6");
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Създадени са 0 временни разрешения, пропуснати 3."));
}

TEST_P(TermPerms, ASignTheTableRefusesLeavesNoPermitAndNoNumber) {
    std::unique_ptr<TfrmRegister> w(CreateTermPermWindow(nullptr));
    w->Init(0);
    TfrmeTermPerm& f = frame(w->AddFrame());
    f.frmeDealerQuick1->SetDealer(QStringLiteral("Х"), person("Хикс ООД", "333333333"));
    f.cbTPType->SetIdx(1);
    f.cbTPPlace->SetText(QStringLiteral("пазар"));
    // The address is set on the row itself, past the signs window, so the long text gets as far as
    // the table.
    f.Signs().Append(0, 1.4, 0.7, 50).address = std::string(801, 'a'); // beyond the column
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Грешка при запис в базата данни!")));
    // The permit, its history and the counter must be undone together with the failed sign; a
    // permit left behind without its signs would be half a document.
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM"), "0");
    EXPECT_EQ(SqlOne("select count(*) from TERMPERM_HIST"), "0");
    // Still 6, so the next successful save gets "ВР-7" and the failed one leaves no gap in the
    // numbering.
    EXPECT_EQ(SqlOne("select NUMKIND_VALUE from NUMKINDDOC_NOM where NUMKIND_ID = 2"), "6");
    EXPECT_EQ(f.edTPNum->text(), QString());
    EXPECT_EQ(f.Signs().Rows().size(), 1u); // still there to be put right
}

// Uses a frame without a register window: the payment texts and defaults are taken from its
// fields, with nothing saved.
TEST_P(TermPerms, PaymentsTabGetsTheTermPriceAndTexts) {
    TfrmeTermPerm f;
    f.Reset();
    f.dtpTPStart->SetDate(QDate(2024, 6, 1));
    f.dtpTPStop->SetDate(QDate(2024, 6, 10));
    // Called by hand after setting the stop date from code, so that the term and the figures that
    // depend on it follow.
    f.TermEndChanged();
    // Entry 0 is the price per day; the monthly one applied in the register test, where this combo
    // was left alone.
    f.cbTPPriceType->setCurrentIndex(0);
    f.edTPPrice->setText(QStringLiteral("2"));
    f.edTPArea->setText(QStringLiteral("3"));
    f.cbTPPlace->SetText(QStringLiteral("пазар"));
    // The sign "№" is added when missing and not doubled when present. The suffix is ", ", then
    // the number with a blank, then the place: "12" gives ", №12 ,пазар ". An empty number drops
    // out with its blank and leaves ", ,пазар ".
    const struct {
        const char* number;
        bool placeInTax;
        const char* text;
        const char* suffix;
    } cases[] = {
        {"12", true, "№12", ", №12 ,пазар "},
        {"№12", false, "№12", ", №12 "},
        {"", true, "", ", ,пазар "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Changed between cases on the same frame, so the setting has to be read at each call and
        // not kept from the frame's creation.
        UserSetting().TPIncludePlaceInTax = c.placeInTax;
        f.edTPNum->setText(QString::fromUtf8(c.number));
        EXPECT_EQ(f.PaymentDocumentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.PaymentDescription(), QString::fromUtf8(c.suffix));
    }
    UserSetting().TPIncludePlaceInTax = true;
    TPaymentDocument document;
    TermPermDescription().paymentDefaults(f, document);
    EXPECT_EQ(document.PeriodStart, Date::fromYmd(2024, 6, 1));
    EXPECT_EQ(document.PeriodEnd, Date::fromYmd(2024, 6, 10));
    // 2 x 3 for a single day; the whole term's 60.00 must not be passed on as the amount.
    EXPECT_DOUBLE_EQ(document.Amount, 6.0) << "the price per day";
    EXPECT_FALSE(document.ReadOnly);
}

TEST_P(TermPerms, FrameTermPricesDiscountAndSignArea) {
    TfrmeTermPerm f;
    f.Reset();
    // The term follows the start and the stop; a stop before the start snaps back.
    f.dtpTPStart->SetDate(QDate(2024, 4, 1));
    f.seTPTerm->setValue(30);
    EXPECT_EQ(f.dtpTPStop->Date(), QDate(2024, 4, 30));
    // 1 to 9 April with both ends counted gives a term of 9.
    f.dtpTPStop->SetDate(QDate(2024, 4, 9));
    f.TermEndChanged();
    EXPECT_EQ(f.seTPTerm->value(), 9);
    // A stop before the start would make a negative term; it is moved to the start instead,
    // leaving the shortest term of one day.
    f.dtpTPStop->SetDate(QDate(2024, 3, 1));
    f.TermEndChanged();
    EXPECT_EQ(f.dtpTPStop->Date(), QDate(2024, 4, 1));
    EXPECT_EQ(f.seTPTerm->value(), 1);

    // Per day from 1 to 10 June, price 2, area 3; the discount counts only while ticked.
    f.dtpTPStart->SetDate(QDate(2024, 6, 1));
    f.dtpTPStop->SetDate(QDate(2024, 6, 10));
    f.TermEndChanged();
    f.cbTPPriceType->setCurrentIndex(0);
    f.edTPPrice->setText(QStringLiteral("2"));
    f.edTPArea->setText(QStringLiteral("3"));
    // 2 x 3 x 10 days; the field below it shows the 6.00 for one day.
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("60.00"));
    EXPECT_EQ(f.edTPPricePerUnit->text(), QStringLiteral("6.00"));
    EXPECT_EQ(f.lTPPricePerUnit->text(), QStringLiteral("Цена на квадрат за ден"));
    f.edTPDiscount->setText(QStringLiteral("10"));
    // The 10 is typed but not ticked, so the total stays. Ticking takes 6 off 60 and gives 54.00.
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("60.00"));
    f.cbTPDiscount->setChecked(true);
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("54.00"));
    f.edTPArea->setText(QStringLiteral("-3"));
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("0.00"));
    f.edTPArea->setText(QStringLiteral("3"));
    f.edTPPrice->setText(QStringLiteral("сто"));
    EXPECT_EQ(f.edTPPriceTotal->text(), QStringLiteral("0.00"));

    // A discount beyond 100 % is refused at its field; the typing filter takes digits only.
    f.edTPPrice->setText(QStringLiteral("2"));
    // setText does not go through the field's validator, so 150 gets in and Validate has to catch
    // it. Type, goods and holder are filled in next so that the check does not stop at them first.
    f.edTPDiscount->setText(QStringLiteral("150"));
    f.cbTPType->SetIdx(1);
    f.cbTPStock->SetText(QStringLiteral("цветя"));
    f.frmeDealerQuick1->SetDealer(QStringLiteral("Х"), person("Хикс ООД", "333333333"));
    EXPECT_FALSE(f.Validate());
    EXPECT_EQ(prompt.Last().control, f.edTPDiscount);
    int position = 0;
    // A named variable is needed because validate takes the text and the position by non-const
    // reference.
    QString typed = QStringLiteral("-5");
    EXPECT_NE(f.edTPDiscount->validator()->validate(typed, position), QValidator::Acceptable);

    // "Изчисли" with three decimals: 2 signs of 1.4 x 0.7 fill the empty area too.
    UserSetting().Precision = 3;
    f.edTPArea->clear();
    f.edTPAdsNumber->setText(QStringLiteral("2"));
    f.edTPAdsWidth->setText(QStringLiteral("1.4"));
    f.edTPAdsHeight->setText(QStringLiteral("0.7"));
    f.CalcAdsArea();
    EXPECT_EQ(f.edTPAdsArea->text(), QStringLiteral("1.960"));
    EXPECT_EQ(f.edTPArea->text(), QStringLiteral("1.960"));
    // With no signs there is nothing to add up, and the user is told so.
    f.Signs().Clear();
    f.FillFromSigns();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Няма въведени табели!"));
}

// TEST_P bodies do not run by themselves; this line creates the actual tests for the servers.
VENDARIA_INSTANTIATE_SERVER_TESTS(TermPerms);

} // namespace
