// The categorization register on each server, driven through its window: adding with the
// counter of the category, searching, saving as a change of circumstances or a normal change,
// the history list and the history records, ceasing on an order and restoring, "Нов" with
// copying; the category criteria inside the permits search; the workbook after a save.

#include "documents/categorize/Categorize.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "documents/TfrmRegister.h"
#include "documents/categorize/CategorizeViewTabs.h"
#include "documents/categorize/TExportCatExcel.h"
#include "documents/categorize/TOrderEditForm.h"
#include "documents/categorize/TfrmeCategorize.h"
#include "documents/categorize/TfrmeCategorizeHistory.h"
#include "documents/categorize/TfrmeSrchCategorize.h"
#include "documents/categorize/TfrmeSrchCategory.h"
#include "documents/categorize/TfrmeSrchHistoryType.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "foundation/Exception.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/docx/LegacyDocument.h"
#include "shell/SystemString.h"
#include "tests/documents/RegisterTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;

// Each test starts from the same emptied tables and a few rows with fixed keys. Category 1 has a
// counter and category 2 has none, and the tests use these keys directly.
class Categorize : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // deletes would go on after a failed start.
        if (HasFatalFailure())
            return;
        // The counter starts at 7 with the prefix "ВУ-", so the first number drawn is ВУ-8.
        // Category 2 is given no KAT_NUMKIND and therefore draws no number.
        for (const char* sql :
             {"delete from CATEGORIZE",
              "delete from CATEGORIZE_HIST",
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
              "delete from KAT_KL",
              "delete from KAT_KL_HIST",
              "delete from LCSTYPE_NOM",
              "delete from NUMKINDDOC_NOM",
              "delete from ACTIONLOG",
              "delete from PAYMENT",
              "delete from SYSTEM_STRINGS where SYS_ID in (26, 27, 28)",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Хотел\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Варна\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Морска\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"ВУ-\", \"Y\", \"T\", 7)",
              "insert into KAT_KL (KAT_ID, KAT_TEXT, KAT_NUMKIND) values (1, \"Три звезди\", 1)",
              "insert into KAT_KL (KAT_ID, KAT_TEXT) values (2, \"Две звезди\")",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT) values (1, \"Заведение\")"})
            exec(sql);
        // Has to follow the inserts, as the tests choose entries of these lists by the keys just
        // written.
        LoadCodeLists();
    }
    void TearDown() override {
        // The answer belongs to the class, not to a form, so it would otherwise carry over into
        // the next test.
        TOrderEditForm::SetScriptedAnswer({});
        RegisterTest::TearDown();
    }
    static void exec(const std::string& sql) { SqlExec(sql); }
    static Strings texts(const std::string& sql) { return SqlTexts(sql); }
    static std::string one(const std::string& sql) { return SqlOne(sql); }
    // An SQL null comes back as the text NULL and an empty string as "", so the tests can tell a
    // missing date from empty text.
    static std::string column(const char* name, int key) {
        return one(std::string("select ") + name + " from CATEGORIZE where CAT_ID = " + std::to_string(key));
    }
    // Ordered by AL_ID, so the result is the sequence in which the steps were logged. The range
    // keeps out other kinds of action that happen to have the same key.
    static Strings actions(int key) {
        return texts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                     " and AL_ACTIONTYPE between 1801 and 1807 order by AL_ID");
    }
    static Strings historyTypes(int key) {
        return texts("select HISTORY_TYPE from CATEGORIZE_HIST where CAT_ID = " + std::to_string(key) +
                     " order by ID");
    }
    // The cast to a reference throws std::bad_cast when the window holds another kind of frame, so
    // a wrong window fails at once.
    static TfrmeCategorize& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeCategorize&>(*f); }
    static TfrmeSrchCategorize& criteria(TfrmRegister& w) {
        return dynamic_cast<TfrmeSrchCategorize&>(*w.Criteria());
    }
    // Found by object name and used without a null check, so the window must give its tabs exactly
    // this name.
    static TCategorizeViewTabs& tabs(TfrmRegister& w) {
        return *w.findChild<TCategorizeViewTabs*>(QStringLiteral("CategorizeViewTabs"));
    }

    // The holder, a new site and the category typed into the add frame.
    static void fill(TfrmeCategorize& f, const QString& category,
                     const QString& site = QStringLiteral("Хотел Бриз")) {
        // Static, so the number goes on rising across tests and servers in one run. The holder's
        // name is the same each time, but SavePerson() gets a new number with every call.
        static int bulstat = 200000000;
        const std::string number = std::to_string(++bulstat);
        const int holder = TCommonDB::SavePerson("Бриз ООД", "052 111", 0, 0, true, number).key;
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Бриз ООД"), holder);
        f.frmeObject1->TypeCombo()->SetIdx(1);
        f.frmeObject1->CityCombo()->SetIdx(1);
        f.frmeObject1->StreetCombo()->SetIdx(1);
        f.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("12"));
        f.frmeObject1->NameEdit()->setText(site);
        // The text is set before the list is searched. A known category is then also selected by
        // its index, while an unknown one stays as typed text, which is how the tests enter a new
        // category.
        f.cbCatCategorize->SetText(category);
        const int key = f.cbCatCategorize->Count();
        for (int i = 0; i < key; ++i)
            if (f.cbCatCategorize->ItemAt(i).text == category)
                f.cbCatCategorize->SetItemIndex(i);
    }
};

} // namespace

// Takes one categorization through its whole life. The order of the steps matters, because the
// history and action lists checked on the way collect an entry for each step, and the later checks
// count the earlier ones.
TEST_P(Categorize, AddSearchEditHistoryCeaseRestore) {
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    TfrmeCategorize& add = frame(w->AddFrame());
    fill(add, QStringLiteral("Три звезди"));
    add.edCatCapacity->setText(QStringLiteral("40"));
    add.edCatCapacityRooms->setText(QStringLiteral("12"));

    // Added: neither certificate has a number, so the category's counter numbers the temporary one.
    const int key = w->AddNew();
    // Last() is used only when a message exists; it tells why adding was refused.
    ASSERT_GT(key, 0) << (prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString());
    EXPECT_EQ(column("CAT_CERTTERM", key), "ВУ-8");
    EXPECT_EQ(column("CAT_CERT", key), "");
    EXPECT_EQ(column("CAT_CATEGORY", key), "1");
    EXPECT_EQ(column("CAT_LAST", key), "T");
    EXPECT_EQ(column("CAT_PROTOCOLDATE", key), "NULL"); // left empty, stays empty
    // Adding also opens the new record in the view frame, which the next checks read without a
    // search.
    EXPECT_EQ(w->ViewedKey(), key);
    TfrmeCategorize& view = frame(w->ViewFrame());
    EXPECT_EQ(view.edCatTermCert->text(), QStringLiteral("ВУ-8"));
    // isVisibleTo() asks whether the group would show inside its frame, so the check does not
    // depend on the window being on the screen.
    EXPECT_TRUE(view.gbCease->isVisibleTo(&view));
    EXPECT_FALSE(view.gbRestore->isVisibleTo(&view));

    // Found by the temporary certificate's number, and not with another category.
    TfrmeSrchCategorize& c = criteria(*w);
    w->ClearSearch();
    // Typed in small letters while ВУ-8 is stored, so the search must ignore case for Cyrillic
    // too.
    c.edSrchCertTerm.edit->setText(QStringLiteral("ву-8"));
    EXPECT_EQ(found(*w), std::vector<int>{key});
    w->ClearSearch();
    // The record has category 1. The criteria were cleared first, so this empty result comes from
    // the category alone and not from the certificate number.
    c.cbSrchCategorize->SetIdx(2);
    EXPECT_EQ(found(*w), std::vector<int>{});

    // Saved from the view tab: the box ticked records a change of circumstances, unticked a
    // normal change; an empty date saved again stays empty.
    w->ShowDocument(key);
    view.edCatCert->setText(QStringLiteral("У-101"));
    EXPECT_TRUE(w->SaveViewed());
    // The save above ran with the box as the window set it, which is ticked; only the second save
    // records a normal change.
    tabs(*w).cbSpecialHistory->setChecked(false);
    view.edComment->setText(QStringLiteral("проверен"));
    EXPECT_TRUE(w->SaveViewed());
    // Type 1 comes from adding, 4 from the save with the box ticked and 2 from the save without
    // it.
    EXPECT_EQ(historyTypes(key), (Strings{"1", "4", "2"}));
    EXPECT_EQ(column("CAT_COMMENT", key), "проверен");
    EXPECT_EQ(column("CAT_PROTOCOLDATE", key), "NULL");
    EXPECT_EQ(view.HistoryType(), 0);

    // "История" lists the change-of-circumstances records only; a row opens "Исторически".
    TCategorizeViewTabs& t = tabs(*w);
    t.pcHistory->setCurrentWidget(t.tsHistoryResult);
    // Three history records exist by now, and only the one of type 4 belongs in this list.
    ASSERT_EQ(t.HistoryList().RecordCount(), 1);
    t.dbgHistoryResults->SetCurrentRecord(0);
    t.OpenHistoryListRow();
    EXPECT_EQ(t.pcHistory->currentWidget(), t.tsHistoryRecord);
    EXPECT_EQ(t.frmeCategorizeHistory1->GetID(), key);
    // A history record holds the state as saved, not the state before: the certificate number
    // entered for that same save is already in it.
    EXPECT_EQ(t.frmeCategorizeHistory1->edCatCert->text(), QStringLiteral("У-101"));
    EXPECT_EQ(t.frmeCategorizeHistory1->edComment->text(), QString()); // before the comment
    t.RefreshHistoryList();
    EXPECT_FALSE(t.pcHistory->isTabVisible(t.pcHistory->indexOf(t.tsHistoryRecord)));

    // Ceased on an order, shown with it; restored.
    TOrderEditForm::SetScriptedAnswer([](TCeaseOrder& order) {
        order = {QStringLiteral(" 12 "), QDate(2024, 5, 10), QStringLiteral(" закрит ")};
        return true;
    });
    // The answer has to be queued before Terminate(), which asks its question during the call.
    prompt.AnswerMessage(mrYes);
    ASSERT_TRUE(view.Terminate());
    EXPECT_EQ(column("CAT_BREAKORDER", key), "12");
    EXPECT_EQ(column("CAT_BREAKREASON", key), "закрит");
    EXPECT_EQ(view.CeaseOrderLabel->text(), QStringLiteral("Заповед №12/10.05.2024"));
    EXPECT_TRUE(view.gbRestore->isVisibleTo(&view));
    EXPECT_FALSE(view.gbCease->isVisibleTo(&view));
    w->ClearSearch();
    // Ticked, this box leaves ceased categorizations out: the one record is ceased, so nothing is
    // found.
    c.chkShowStopped->setChecked(true);
    EXPECT_EQ(found(*w), std::vector<int>{});
    w->ShowDocument(key);
    EXPECT_TRUE(view.Ceased());
    EXPECT_TRUE(w->SaveViewed()); // a ceased categorization is still saved
    prompt.AnswerMessage(mrYes);
    ASSERT_TRUE(view.Reinstate());
    // Restoring clears the date and the order back to null instead of leaving empty text.
    EXPECT_EQ(column("CAT_BREAKDATE", key), "NULL");
    EXPECT_EQ(column("CAT_BREAKORDER", key), "NULL");
    // Added, saved twice, ceased, saved while ceased, restored: six steps give six entries.
    // Showing or searching the record logs nothing in this range.
    EXPECT_EQ(actions(key), (Strings{"1801", "1802", "1802", "1804", "1802", "1805"}));
    // The logged text joins the certificate with its date, here today, and the number of the
    // order: "№У-101/" and the date, then ", 12".
    EXPECT_EQ(one("select AL_BLOB from ACTIONLOG where AL_ACTIONTYPE = 1804"),
              "№У-101/" + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString() + ", 12");
}

// The rows run in one window against the same tables, so each depends on those before it. Only the
// first draws from the counter, which stood at 7.
TEST_P(Categorize, CounterOnlyWithoutCertificatesAndNewCategoryJoinsTheList) {
    struct Case {
        const char* category;
        const char* term;
        const char* certificate;
        const char* storedTerm;
    } cases[] = {
        {"Три звезди", "", "", "ВУ-8"},     // the counter numbers the temporary certificate
        {"Три звезди", "", "У-5", ""},      // a certificate number: the temporary one stays empty
        {"Три звезди", "ВТ-1", "", "ВТ-1"}, // a typed number is kept
        {"Четири звезди", "", "", ""},      // a new category: added to the list, no counter
    };
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    w->chkClearForm->setChecked(true);
    int site = 0;
    for (const Case& k : cases) {
        // Adds the row to every failure message inside the loop, as the assertions themselves do
        // not say which case was running.
        SCOPED_TRACE(std::string(k.category) + "/" + k.term + "/" + k.certificate);
        TfrmeCategorize& f = frame(w->AddFrame());
        // The number in the name gives each row a site of its own.
        fill(f, QString::fromUtf8(k.category), QStringLiteral("Обект %1").arg(++site));
        // Both numbers are set in every row, even to empty text, so nothing left from the row
        // before can decide whether the counter is used.
        f.edCatTermCert->setText(QString::fromUtf8(k.term));
        f.edCatCert->setText(QString::fromUtf8(k.certificate));
        const int key = w->AddNew();
        ASSERT_GT(key, 0) << prompt.Last().text.toStdString();
        EXPECT_EQ(column("CAT_CERTTERM", key), k.storedTerm);
        // Compared by name through the stored key, since the key given to the new category is not
        // known beforehand.
        EXPECT_EQ(one("select KAT_TEXT from KAT_KL where KAT_ID = (select CAT_CATEGORY from CATEGORIZE where "
                      "CAT_ID = " +
                      std::to_string(key) + ")"),
                  k.category);
        EXPECT_EQ(historyTypes(key), Strings{"1"});
    }
    // Two seeded categories and one new one. Using "Три звезди" three times must not add it again.
    EXPECT_EQ(one("select count(*) from KAT_KL"), "3");
    // A category is needed.
    TfrmeCategorize& f = frame(w->AddFrame());
    fill(f, QString());
    // A result of 0 means that nothing was added; the message gives the reason.
    EXPECT_EQ(w->AddNew(), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Въведете категория!!!"));
}

// An end date counts only when its box is ticked. The certificate's date of 2030 is set without
// the box and must be stored as null, while the category's date of 2029 has its box and is kept.
TEST_P(Categorize, EndDatesOnlyWithTheirBoxesAndEmptyDatesStayEmpty) {
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    TfrmeCategorize& f = frame(w->AddFrame());
    fill(f, QStringLiteral("Две звезди"));
    f.dtpCatCertStop->SetDate(QDate(2030, 1, 1)); // its box is not ticked
    f.chkCatCategorizeStop->setChecked(true);
    f.dtpCatCategorizeStop->SetDate(QDate(2029, 6, 30));
    f.dtpCatCategorizeStart->SetDate(QDate(2024, 7, 1));
    f.dtpCatProtocol->SetDate(QDate(2024, 6, 1));
    EXPECT_FALSE(f.dtpCatCertStop->isEnabled());
    EXPECT_TRUE(f.dtpCatCategorizeStop->isEnabled());
    const int key = w->AddNew();
    ASSERT_GT(key, 0);
    EXPECT_EQ(column("CAT_CERTDATESTOP", key), "NULL");
    // Here it matters only that a date was written; the category's end date is compared exactly
    // once the view frame has loaded it.
    EXPECT_NE(column("CAT_CATEGORYDATESTOP", key), "NULL");
    EXPECT_NE(column("CAT_PROTOCOLDATE", key), "NULL");
    for (const char* empty :
         {"CAT_CERTTERMDATESTART", "CAT_PROTOCOLORDERDATE", "CAT_ORDERDATE", "CAT_QUERYKMETDATE"})
        EXPECT_EQ(column(empty, key), "NULL") << empty;

    // Loaded and saved again: what was empty is still empty, the boxes as stored.
    TfrmeCategorize& view = frame(w->ViewFrame());
    EXPECT_FALSE(view.chkCatCertStop->isChecked());
    EXPECT_TRUE(view.chkCatCategorizeStop->isChecked());
    EXPECT_EQ(view.dtpCatCategorizeStop->Date(), QDate(2029, 6, 30));
    // A null date is shown as EmptyDate(), and that value has to go back as null. Otherwise
    // opening and saving a record would store a date that nobody entered.
    EXPECT_EQ(view.dtpCatOrder->Date(), TfrmeCategorize::EmptyDate());
    // Emptied by the clerk (Delete): written as no date.
    view.dtpCatProtocol->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the event can live on the stack and its
    // effect can be checked on the next line.
    QCoreApplication::sendEvent(view.dtpCatProtocol, &del);
    EXPECT_EQ(view.dtpCatProtocol->Date(), TfrmeCategorize::EmptyDate());
    EXPECT_TRUE(w->SaveViewed());
    // The protocol date held a value until now, so its null proves that the deletion was written;
    // the other three were null before and must remain so.
    for (const char* empty : {"CAT_PROTOCOLDATE", "CAT_ORDERDATE", "CAT_QUERYKMETDATE", "CAT_CERTDATESTOP"})
        EXPECT_EQ(column(empty, key), "NULL") << empty;
}

// Runs once with an order number and once without. The current frame words the two cases
// differently, while the history frame puts the date first and adds the number after a slash only
// when there is one.
TEST_P(Categorize, CeasedTextsAndEmptyHistory) {
    struct Case {
        const char* order;
        const char* label;   // the categorization frame
        const char* history; // the history frame
    } cases[] = {{"34", "Заповед №34/02.03.2024", "02.03.2024/34"},
                 {"", "Прекратен на 02.03.2024", "02.03.2024"}};
    exec("insert into FIRMS (F_ID, F_NAME, F_BULSTAT, F_ONLYPER) values (50, \"Вълна АД\", \"111\", \"F\")");
    exec("insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID) values (60, \"Хотел Вълна\", 1, 1, 1)");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        // Both rows use the keys 70 and 900, so the records of the row before have to go first.
        // The firm and the site are inserted once and stay.
        exec("delete from CATEGORIZE");
        exec("delete from CATEGORIZE_HIST");
        // A missing order number is inserted as NULL and not as an empty string, the same state
        // that a record without an order has.
        exec(
            std::string(
                "insert into CATEGORIZE (CAT_ID, CAT_FIRMID, CAT_OBJID, CAT_CERT, CAT_CERTDATESTART, "
                "CAT_CATEGORY, CAT_LAST, CAT_BREAKDATE, CAT_BREAKORDER, CAT_BREAKREASON) values (70, 50, 60, "
                "\"У-1\", \"01.01.2024\", 2, \"T\", \"02.03.2024\", ") +
            (*k.order ? std::string("\"") + k.order + "\"" : std::string("NULL")) + ", \"ремонт\")");
        std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
        // A key other than 0 opens the window with that record already in the view frame.
        w->Init(70);
        TfrmeCategorize& view = frame(w->ViewFrame());
        EXPECT_EQ(view.CeaseOrderLabel->text(), QString::fromUtf8(k.label));
        EXPECT_EQ(view.CeaseReasonMemo->toPlainText(), QStringLiteral("ремонт"));

        // Never saved as a change of circumstances: an empty history list.
        TCategorizeViewTabs& t = tabs(*w);
        // Copies the current row as history record 900 of type 2, a normal change. It exists, but
        // it must not appear in the list, which takes only type 4.
        exec("insert into CATEGORIZE_HIST (CAT_ID, CAT_FIRMID, CAT_OBJID, CAT_CERT, CAT_CERTDATESTART, "
             "CAT_CATEGORY, "
             "CAT_LAST, CAT_BREAKDATE, CAT_BREAKORDER, CAT_BREAKREASON, USER_ID, HISTORY_GROUP, "
             "HISTORY_TYPE, ID) "
             "select CAT_ID, CAT_FIRMID, CAT_OBJID, CAT_CERT, CAT_CERTDATESTART, CAT_CATEGORY, CAT_LAST, "
             "CAT_BREAKDATE, CAT_BREAKORDER, CAT_BREAKREASON, 5, 1, 2, 900 from CATEGORIZE");
        t.pcHistory->setCurrentWidget(t.tsHistoryResult);
        EXPECT_EQ(t.HistoryList().RecordCount(), 0);
        // The list is empty, so the record is opened by its ID; its texts do not depend on the
        // list.
        t.ShowHistoryRecord(900);
        EXPECT_EQ(t.frmeCategorizeHistory1->CeaseOrderLabel->text(), QString::fromUtf8(k.history));
        EXPECT_TRUE(t.frmeCategorizeHistory1->gbRestore->isVisibleTo(t.frmeCategorizeHistory1));
        EXPECT_FALSE(t.frmeCategorizeHistory1->gbCease->isVisibleTo(t.frmeCategorizeHistory1));
    }
}

// First checks the condition text from the frame alone, then the same criteria in a search through
// the window.
TEST_P(Categorize, HistorySearchConditionsAndResults) {
    TfrmeSrchHistoryType type;
    // With the three flags off the list has two entries: position 0 stands for all records and
    // position 1 for type 4.
    type.Setup("", false, false, false);
    ASSERT_EQ(type.cbSrchHistoryType->Count(), 2);
    struct Case {
        bool on;
        std::vector<int> ticked; // positions
        const char* condition;
    } cases[] = {
        {false, {1}, ""}, {true, {1}, " and (HISTORY_TYPE in (4)) "}, {true, {0}, ""}, {true, {1, 0}, ""},
        {true, {}, ""}, // nothing ticked, "Всички" selected
    };
    // Ticking position 0 removes the condition even when position 1 is ticked too, and so does
    // ticking nothing. Otherwise the text starts with " and ", ready to be put after other
    // conditions.
    for (const Case& k : cases) {
        type.Reset();
        type.setChecked(k.on);
        for (int position : k.ticked)
            type.cbSrchHistoryType->SetChecked(position, true);
        EXPECT_EQ(type.Condition(), k.condition);
    }
    TfrmeSrchHistoryType full;
    // The prefix goes in front of the column name, for a statement in which the table has an
    // alias. The flags add entries, so type 4 moves from position 1 to position 4.
    full.Setup("cat.", true, true, true);
    full.setChecked(true);
    full.cbSrchHistoryType->SetChecked(2, true); // "Редакция", key 2: the key, not the place
    full.cbSrchHistoryType->SetChecked(4, true);
    EXPECT_EQ(full.Condition(), " and (cat.HISTORY_TYPE in (2,4)) ");

    // A history search through the window: the change-of-circumstances records; a row opens
    // its record on "Исторически".
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    fill(frame(w->AddFrame()), QStringLiteral("Две звезди"));
    const int key = w->AddNew();
    ASSERT_GT(key, 0);
    frame(w->ViewFrame()).edCatCapacity->setText(QStringLiteral("25"));
    // Leaves two history records, type 1 from adding and type 4 from this save. The searches below
    // count on both.
    EXPECT_TRUE(w->SaveViewed());
    TfrmeSrchCategorize& c = criteria(*w);
    w->ClearSearch();
    c.frmeSrchHistoryType->setChecked(true);
    c.frmeSrchHistoryType->cbSrchHistoryType->SetChecked(1, true);
    // A history search gives one row for each matching record; only the type 4 record matches, so
    // the key appears once.
    EXPECT_EQ(found(*w), std::vector<int>{key});
    EXPECT_TRUE(c.IsHistoryResult());
    // The current row has to be set first, as opening works on the grid's current record.
    w->ResultGrid()->SetCurrentRecord(0);
    w->OpenResultRow();
    tabs(*w).OpenResultRow();
    TCategorizeViewTabs& t = tabs(*w);
    EXPECT_EQ(t.pcHistory->currentWidget(), t.tsHistoryRecord);
    EXPECT_EQ(t.frmeCategorizeHistory1->edCatCapacity->text(), QStringLiteral("25"));
    EXPECT_EQ(t.frmeCategorizeHistory1->cbCatCategorize->Text(), QStringLiteral("Две звезди"));
    w->ClearSearch();
    c.frmeSrchHistoryType->setChecked(true); // "Всички": every record
    // The same key twice, for the added and the saved state: history results are not reduced to
    // one row per categorization.
    EXPECT_EQ(found(*w), (std::vector<int>{key, key}));
    // Clearing also leaves the history page and hides it, so no record of the old result stays in
    // view.
    w->bbClear->click();
    EXPECT_EQ(t.pcHistory->currentWidget(), t.tsCurrent);
    EXPECT_FALSE(t.pcHistory->isTabVisible(t.pcHistory->indexOf(t.tsHistoryRecord)));
}

// Capacities are stored as text, and as text "10" comes before "9". The rows are chosen so that
// comparing them as text would find the wrong permits.
TEST_P(Categorize, CategoryCriteriaInPermitsSearchCompareCapacitiesAsNumbers) {
    // Permits on two sites; the sites' categorizations hold the capacities 9 and 10.
    for (int i : {1, 2}) {
        const std::string n = std::to_string(i);
        exec("insert into OBJECTS (O_ID, O_NAME, O_KIND) values (" + n + ", \"Обект " + n + "\", 1)");
        exec("insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) values (" + n +
             ", 0, " + n + ", \"Р-" + n + "\", \"0" + n + ".02.2024\", 1, \"F\")");
        // Permit, site and categorization share one number, so permit 1 leads through its site to
        // capacity 9 and permit 2 to capacity 10.
        exec("insert into CATEGORIZE (CAT_ID, CAT_OBJID, CAT_FIRMID, CAT_CAPACITY, CAT_CATEGORY, CAT_LAST) "
             "values (" +
             n + ", " + n + ", 0, \"" + (i == 1 ? "9" : "10") + "\", 2, \"T\")");
    }
    // Both bounds are inclusive: 9 to 10 finds both permits. An upper bound of "9,5" is read as
    // 9.5, which keeps 9 and leaves out 10.
    struct Case {
        const char* from;
        const char* to;
        std::vector<int> permits;
    } cases[] = {
        {"10", "", {2}},     // "9" is below "10.00" as a number
        {"", "9,5", {1}},    // a comma is a decimal point
        {"9", "10", {1, 2}}, //
        {".", "9", {1}},     // a bound that is no number is left out
        {"", "", {1, 2}},
    };
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    auto& licence = dynamic_cast<TfrmeSrchLicence&>(*w->Criteria());
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + ".." + k.to);
        // Clearing also unticks the group, so it has to be ticked again for every row before the
        // bounds are typed.
        w->ClearSearch();
        TfrmeSrchCategory& c = *licence.frmeSrchCategory;
        c.setChecked(true);
        // Typed, so that the field's filter sees every key.
        QTest::keyClicks(c.edSrchCapacityFrom, QString::fromUtf8(k.from));
        QTest::keyClicks(c.edSrchCapacityTo, QString::fromUtf8(k.to));
        EXPECT_EQ(found(*w), k.permits);
        // The only tooltip expected is for ".", the bound that is ignored; an empty or a valid
        // bound must show none.
        EXPECT_EQ(c.edSrchCapacityFrom->toolTip().isEmpty(), std::string(k.from) != ".");
    }
    TParamNamer names;
    // An empty upper bound adds neither a comparison nor a parameter, so one parameter remains for
    // the lower bound.
    const TCondition lower = TfrmeSrchCategory::CapacityCondition(QStringLiteral("10"), QString(), names);
    ASSERT_EQ(lower.params.size(), 1U);
    EXPECT_NE(lower.text.find(">="), std::string::npos);
    // This group cannot be cleared by a direct call, which throws; the test clears it through the
    // window's ClearSearch().
    EXPECT_THROW(licence.frmeSrchCategory->Clear(), Exception);
    // Unticked, the group adds nothing to the permits' statement.
    w->ClearSearch();
    EXPECT_EQ(licence.Compose(false, false).text.find("CATEGORIZE"), std::string::npos);
}

// Checks copying through the saved record: add, view, then start a new one from the view. Rooms
// and beds are the two capacities that must come out empty.
TEST_P(Categorize, NewCopiesAllButRoomsAndBeds) {
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    TfrmeCategorize& add = frame(w->AddFrame());
    fill(add, QStringLiteral("Две звезди"));
    // The list serves twice: to fill the fields now, and later to find the same fields by object
    // name in the view and in the copy.
    const std::vector<QLineEdit*> copied = {
        add.edCatTermCert,        add.edCatCert,     add.edCatCapacity,      add.edCatCapacityInside,
        add.edCatCapacityOutside, add.edCatProtocol, add.edCatProtocolOrder, add.edCatOrder,
        add.edtCatOrderKmet,      add.edCatDeloNum,  add.edComment};
    int n = 0;
    // Every field gets a different value, N1 and N2 for the certificates and 3 to 11 for the rest,
    // so two fields copied into each other's place would be noticed.
    for (QLineEdit* e : copied)
        e->setText(e == add.edCatTermCert || e == add.edCatCert ? QStringLiteral("N%1").arg(++n)
                                                                : QString::number(++n));
    add.edCatCapacityRooms->setText(QStringLiteral("8"));
    add.edCatCapacityBeds->setText(QStringLiteral("16"));
    add.chkCatCertStop->setChecked(true);
    add.dtpCatCertStop->SetDate(QDate(2028, 1, 1));
    add.dtpCatOrder->SetDate(QDate(2024, 4, 4));
    ASSERT_GT(w->AddNew(), 0);

    TfrmeCategorize& view = frame(w->ViewFrame());
    w->NewFromViewed();
    EXPECT_EQ(w->Pages()->currentWidget(), w->tsAdd);
    TfrmeCategorize& copy = frame(w->AddFrame());
    // An ID of 0 marks the copy as not yet saved; with the old ID it would still stand for the
    // record it was copied from.
    EXPECT_EQ(copy.GetID(), 0);
    EXPECT_EQ(copy.GetObjectID(), view.GetObjectID());
    EXPECT_EQ(copy.GetDealerID(), view.GetDealerID());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        // The lookup works because both frames are of the same class and so use the same object
        // names; an unknown name would give a null pointer here.
        const auto* target = copy.findChild<QLineEdit*>(copied[i]->objectName());
        EXPECT_EQ(target->text(), view.findChild<QLineEdit*>(copied[i]->objectName())->text())
            << copied[i]->objectName().toStdString();
    }
    EXPECT_EQ(copy.edCatCapacityRooms->text(), QString());
    EXPECT_EQ(copy.edCatCapacityBeds->text(), QString());
    // The key of "Две звезди": the entry itself is selected, not only its text copied.
    EXPECT_EQ(copy.cbCatCategorize->Idx(), 2);
    EXPECT_TRUE(copy.chkCatCertStop->isChecked());
    // The date field has to follow the copied tick, or the clerk could not change the end date.
    EXPECT_TRUE(copy.dtpCatCertStop->isEnabled());
    EXPECT_EQ(copy.dtpCatOrder->Date(), QDate(2024, 4, 4));
}

// The export runs after the record is stored, so a program that cannot be started must cost
// neither the record nor the workbook.
TEST_P(Categorize, WorkbookAfterSaveWithMissingProgram) {
    SysString::SetBool(27, true);
    // A path that does not exist makes the start fail on purpose. SetUp() deletes the stored
    // settings 26 to 28, so these values do not reach later tests.
    SysString::SetString(28, "/nonexistent/catexport");
    std::unique_ptr<TfrmRegister> w(CreateCategorizeWindow(nullptr));
    w->Init(0);
    TfrmeCategorize& add = frame(w->AddFrame());
    fill(add, QStringLiteral("Три звезди"), QStringLiteral("Хотел Вълна"));
    add.edCatCert->setText(QStringLiteral("У-777"));
    add.edCatCapacity->setText(QStringLiteral("120"));
    const int key = w->AddNew();
    ASSERT_GT(key, 0);
    // Saved, then the warning names the missing program; the workbook was written.
    EXPECT_EQ(column("CAT_CERT", key), "У-777");
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Грешка при експортиране!!!\nCannot execute /nonexistent/catexport file!!!"));
    // The message about saving comes just before the warning. With fewer than two messages at()
    // throws instead of reading outside the list.
    EXPECT_EQ(prompt.Calls().at(prompt.Calls().size() - 2).text, QStringLiteral("Данните бяха записани."));
    const std::filesystem::path workbook = frame(w->AddFrame()).LastExport().workbook;
    ASSERT_TRUE(std::filesystem::exists(workbook));
    EXPECT_EQ(workbook.extension(), ".xlsx");

    // The office suite reads it: its text holds the values, the holder and the site.
    if (FindDocumentConverter().empty())
        GTEST_SKIP() << "no office suite";
    // The workbook is checked by way of a PDF and its plain text, so the test does not depend on
    // how the cells are laid out in the file. Without a converter the skip above ends the test
    // here, and the .xls check does not run either.
    const std::filesystem::path pdf = ConvertDocument(workbook, "pdf");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    // False when pdftotext could not be started or took longer than a minute.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* value : {"У-777", "120", "Три звезди", "Бриз ООД", "Хотел Вълна", "ул. Морска"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(value))) << value << "\n" << content.toStdString();
    // Removes the directory two levels above the PDF with all it holds, so a change in where
    // ConvertDocument() writes has to be matched here.
    std::filesystem::remove_all(pdf.parent_path().parent_path());

    // The old format through the converter; no categorization: no workbook.
    const std::filesystem::path xls = TExportCatExcel::WriteWorkbook(key, true);
    EXPECT_EQ(xls.extension(), ".xls");
    EXPECT_GT(std::filesystem::file_size(xls), 0U);
    // No categorization has this key, so the export has to throw and not leave a workbook without
    // data.
    EXPECT_THROW(TExportCatExcel::WriteWorkbook(key + 1000, false), std::exception);
}

// TEST_P only describes the tests; this line creates them for the servers, and without it none of
// the bodies above would run.
VENDARIA_INSTANTIATE_SERVER_TESTS(Categorize);
