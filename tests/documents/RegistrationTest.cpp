// The accommodation registrations on each server, driven through their window: a registration
// added (the certificate number from the kind's counter, the dates kept only while ticked,
// capacity and beds as text and number, the representative), found by its criteria, edited,
// with history and log; capacity and beds refused unless whole numbers of 0 or more; a similar
// certificate number asked about; the notice link taking, locking and letting go the site and
// the applicant; what one registration shown leaves to the next (the site's lock, the
// representative); the season list; copying into a new registration.

#include "documents/registration/Registration.h"

#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchDealer.h"
#include "documents/notices/TfrmeNotificationConnection.h"
#include "documents/registration/TfrmeRegistration.h"
#include "documents/registration/TfrmeSrchRoomReg.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "tests/documents/RegisterTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vendaria;

namespace {

using Strings = std::vector<std::string>;
using Keys = std::vector<int>;

// Drives the accommodation registrations window on each server and checks the stored rows, history
// and log against what the frames show. SetUp seeds the data and opens one window per test, which
// TearDown closes before the base class lets go of what it uses. Most tests go through
// addRegistration, which fills in the required fields and leaves the others alone, so optional
// values are set in the add frame beforehand. The result is then read back by SQL through the
// small helpers, or from the view frame, which shows one registration after another and must keep
// nothing of the previous one.
class Registration : public test::RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // Stops before the seeding and before the window is created when the base could not
        // prepare the database; TearDown copes with a window that was never made, since resetting
        // an empty pointer does nothing.
        if (HasFatalFailure())
            return;
        // Sites 77 and 78 have fixed keys so that tests can load them directly. The counter stands
        // at 6, so the first certificate of kind 1 is Р-7; kind 2 has no counter, and the test
        // that uses it types the number.
        for (const char* sql :
             {"delete from ROOMREG",
              "delete from ROOMREG_HIST",
              "delete from OBJECTREGISTER",
              "delete from OBJECTOWNER",
              "delete from OBJECTS",
              "delete from OBJECTS_HIST",
              "delete from FIRMS",
              "delete from FIRMS_HIST",
              "delete from UL_KL",
              "delete from OBJTYPE_NOM",
              "delete from CITY_KL",
              "delete from ROOMREG_TYPE",
              "delete from NUMKINDDOC_NOM",
              "delete from ACTIONLOG",
              "delete from PAYMENT",
              "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Къща за гости\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Созопол\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Морска\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (77, \"Вила "
              "Роза\", 1, "
              "1, 1, \"9\")",
              "insert into OBJECTS (O_ID, O_NAME, O_KIND, O_CITY, O_ULID, O_ULNOM) values (78, \"Вила "
              "Лале\", 1, "
              "1, 1, \"11\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"Р-\", \"Y\", \"T\", 6)",
              "insert into ROOMREG_TYPE (RRT_ID, RRT_TEXT, RRT_NUMKIND) values (1, \"Стаи за гости\", 1)",
              "insert into ROOMREG_TYPE (RRT_ID, RRT_TEXT) values (2, \"Апартаменти за гости\")"})
            SqlExec(sql);
        // The lists are loaded before the window is created, so that its combo boxes find the
        // seeded entries when they are filled.
        LoadCodeLists();
        window.reset(CreateRegistrationWindow(nullptr));
        window->Init(0);
    }
    void TearDown() override {
        // The window goes first, because the base TearDown then releases the code lists and shuts
        // down the data module that the window's frames work with.
        window.reset();
        RegisterTest::TearDown();
    }

    static TfrmeRegistration& frame(TfrmeDocument* f) { return dynamic_cast<TfrmeRegistration&>(*f); }
    TfrmeRegistration& add() const { return frame(window->AddFrame()); }
    TfrmeRegistration& view() const { return frame(window->ViewFrame()); }
    TfrmeSrchRoomReg& criteria() const { return dynamic_cast<TfrmeSrchRoomReg&>(*window->Criteria()); }
    // A NULL column comes back as the word NULL, which the tests compare against directly.
    static std::string of(int key, const std::string& column) {
        return SqlOne("select " + column + " from ROOMREG where RR_ID = " + std::to_string(key));
    }
    // Also used to check dates: the condition compares them in the database, so the test does not
    // depend on the form in which a server returns a date as text.
    static std::string count(const std::string& where) {
        return SqlOne("select count(*) from ROOMREG where " + where);
    }
    // The limits 2101 to 2104 keep out entries of other records that happen to have the same key,
    // and AL_ID keeps the order in which the steps were logged.
    static Strings actions(int key) {
        return SqlTexts("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + std::to_string(key) +
                        " and AL_ACTIONTYPE between 2101 and 2104 order by AL_ID");
    }
    static std::string history(int key) {
        return SqlOne("select count(*) from ROOMREG_HIST where RR_ID = " + std::to_string(key));
    }
    static int party(const char* name, const char* number) {
        return TCommonDB::SavePerson(name, "", 0, 0, true, number).key;
    }
    // Writes the notice directly to its table, with a number made from its key: key 901 gives
    // У-901.
    static void insertNotice(int key, int firm, int site) {
        SqlExec(
            "insert into OBJECTREGISTER (OR_ID, OR_KIND, OR_NOMTXT, OR_RTOM, OR_DTSTART, OR_FIRM, OR_OBJECT, "
            "OR_ERASED) values (" +
            std::to_string(key) + ", 1, \"У-" + std::to_string(key) + "\", \"3\", \"01.02.2024\", " +
            std::to_string(firm) + ", " + std::to_string(site) + ", \"F\")");
    }
    // The add frame filled with what every registration needs, then added.
    int addRegistration(int applicant, int site = 77, const QString& capacity = QStringLiteral("4"),
                        const QString& beds = QStringLiteral("8")) {
        // An applicant or site of 0 means that the frame keeps what it already holds, which is how
        // a test saves the values taken from a linked notice. The kind is set to 1 in any case, so
        // a test of another kind, or of none, has to fill in the frame itself.
        TfrmeRegistration& f = add();
        if (applicant > 0)
            f.uiDealer->SetDealer(QStringLiteral("Заявител"), applicant);
        if (site > 0)
            f.frmeObject1->Load(site);
        f.cbRoomReg->SetIdx(1);
        f.edCapacity->setText(capacity);
        f.edBedCount->setText(beds);
        return window->AddNew();
    }
    static QStringList offered(const TComboBoxNew& combo) {
        QStringList texts;
        for (int i = 0; i < combo.Count(); ++i)
            texts << combo.ItemAt(i).text;
        return texts;
    }
    // Added to assertions to show why a save was refused; it is empty when no prompt was recorded,
    // because Last() needs at least one.
    std::string lastText() const {
        return prompt.Calls().empty() ? std::string() : prompt.Last().text.toStdString();
    }

    std::unique_ptr<TfrmRegister> window;
};

} // namespace

TEST_P(Registration, AddFindEditWithHistoryAndLog) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Регистрация"));
    // isHidden tells whether the widget itself was hidden, whereas isVisible would also be false
    // for a child of a window that is not on the screen.
    EXPECT_TRUE(window->chkDeleted->isHidden());
    EXPECT_TRUE(window->chkStopped->isHidden());
    const int applicant = party("Роза Тур ООД", "111111111");
    const int manager = party("Иван Петров", "7001010001");

    // Added: the certificate number from the kind's counter; the incoming date kept because its
    // box is ticked, the other dates left out; capacity and beds as typed and as numbers.
    TfrmeRegistration& f = add();
    EXPECT_FALSE(f.dtpInput->isEnabled());
    // The spaces around the number are there to be dropped: the stored value is expected without
    // them.
    f.edInputNum->setText(QStringLiteral(" ВХ-12 "));
    f.cbInput->setChecked(true);
    EXPECT_TRUE(f.dtpInput->isEnabled());
    f.dtpInput->SetDate(QDate(2024, 3, 1));
    // The field is given a date while its box is clear, and the column must still be NULL, so the
    // box decides and not the content of the date field.
    f.dtpRegistrationDate->SetDate(QDate(2024, 3, 5)); // its box stays clear
    f.uiManager->SetDealer(QStringLiteral("Иван Петров"), manager);
    f.cbSeason->SetText(QStringLiteral("Лятна"));
    f.edComment->setPlainText(QStringLiteral("две сгради"));
    // Everything set above stays in place, since addRegistration touches only the applicant, site,
    // kind, capacity and beds.
    const int key = addRegistration(applicant, 77, QStringLiteral("12"), QStringLiteral(" 24 "));
    ASSERT_GT(key, 0) << lastText();
    EXPECT_EQ(of(key, "RR_CERTNUM"), "Р-7");
    EXPECT_EQ(of(key, "RR_INPUTNUM"), "ВХ-12");
    EXPECT_EQ(count("RR_INPUTDATE = \"01.03.2024\""), "1");
    // RR_NOTICE is not a date but is checked along with them, because no notice was linked and it
    // has to be NULL as well.
    for (const char* date : {"RR_CERTDATE", "RR_REGDATE", "RR_STOPDATE", "RR_NOTICE"})
        EXPECT_EQ(of(key, date), "NULL") << date;
    // Capacity and beds are each stored twice, as text and as a number, and both columns have to
    // agree. The spaces typed around 24 are gone from the text as well.
    EXPECT_EQ(of(key, "RR_CAPACITY") + "|" + of(key, "RR_CAPACITY_INT"), "12|12");
    EXPECT_EQ(of(key, "RR_BEDS") + "|" + of(key, "RR_BEDS_INT"), "24|24");
    EXPECT_EQ(of(key, "RR_DEALER") + "|" + of(key, "RR_OBJECT") + "|" + of(key, "RR_MANAGER"),
              std::to_string(applicant) + "|77|" + std::to_string(manager));
    EXPECT_EQ(of(key, "RR_SEASON") + "|" + of(key, "RR_COMMENT"), "Лятна|две сгради");
    EXPECT_EQ(actions(key), Strings{"2101"});
    EXPECT_EQ(history(key), "1");

    // Shown again: the incoming date with its box ticked, the others clear; the season typed
    // for the first time is now offered.
    ASSERT_EQ(window->ViewedKey(), key);
    TfrmeRegistration& v = view();
    EXPECT_EQ(v.edCertificateNum->text(), QStringLiteral("Р-7"));
    EXPECT_TRUE(v.cbInput->isChecked());
    EXPECT_TRUE(v.dtpInput->isEnabled());
    EXPECT_EQ(v.dtpInput->Date(), QDate(2024, 3, 1));
    EXPECT_FALSE(v.cbRegistration->isChecked());
    EXPECT_FALSE(v.dtpRegistrationDate->isEnabled());
    EXPECT_EQ(v.GetManagerID(), manager);
    // Without a certificate date only the number appears. Once the date is set further down, it
    // follows the number after a slash.
    EXPECT_EQ(v.PaymentDescription(), QStringLiteral(", №Р-7 "));
    EXPECT_TRUE(offered(*v.cbSeason).contains(QStringLiteral("Лятна")));
    // The add frame has its own combo box, so a new season has to reach both lists, not just the
    // one in the frame where the registration is shown.
    EXPECT_TRUE(offered(*add().cbSeason).contains(QStringLiteral("Лятна")));

    // A second registration of the other kind, with its number typed.
    TfrmeRegistration& second = add();
    // Filled in by hand, because addRegistration would set kind 1. Kind 2 has no counter, so the
    // typed number must be stored unchanged.
    second.edCertificateNum->setText(QStringLiteral("А-100"));
    second.cbRoomReg->SetIdx(2);
    second.uiDealer->SetDealer(QStringLiteral("Лале"), party("Лале ЕООД", "222222222"));
    second.frmeObject1->Load(78);
    second.edCapacity->setText(QStringLiteral("3"));
    second.edBedCount->setText(QStringLiteral("6"));
    const int other = window->AddNew();
    ASSERT_GT(other, key) << lastText();
    EXPECT_EQ(of(other, "RR_CERTNUM") + "|" + of(other, "RR_TYPE"), "А-100|2");

    // The criteria, each alone.
    struct Case {
        const char* what;
        // Each case carries its own setter, so one loop can try text, list, number and date
        // criteria alike.
        std::function<void(TfrmeSrchRoomReg&)> set;
        Keys expected;
    };
    // Order matters in the expected keys, since found returns them as the window shows them: with
    // no criteria, the later registration comes first.
    const Case cases[] = {
        {"all", [](TfrmeSrchRoomReg&) {}, {other, key}},
        {"certificate",
         [](TfrmeSrchRoomReg& c) { c.edSrchCertNum.edit->setText(QStringLiteral("р-7")); },
         {key}},
        {"kind", [](TfrmeSrchRoomReg& c) { c.cbSrchType->SetIdx(2); }, {other}},
        {"capacity from 5",
         [](TfrmeSrchRoomReg& c) {
             // The capacities are 12 and 3, so a limit of 5 keeps only the first registration.
             c.capacity.combo->setCurrentIndex(nrMoreThan);
             c.capacity.low->setValue(5);
         },
         {key}},
        {"beds between 5 and 7",
         [](TfrmeSrchRoomReg& c) {
             // The second registration has 6 beds and lies inside the range from 5 to 7; the
             // first, with 24, lies above it.
             c.beds.combo->setCurrentIndex(nrBetween);
             c.beds.low->setValue(5);
             c.beds.high->setValue(7);
         },
         {other}},
        {"season", [](TfrmeSrchRoomReg& c) { c.edSrchSeason.edit->setText(QStringLiteral("лятна")); }, {key}},
        {"certificate date between",
         [](TfrmeSrchRoomReg& c) {
             // Neither registration has a certificate date yet, so even a range covering the whole
             // of 2024 finds nothing: a missing date does not count as inside.
             c.certDate.combo->setCurrentIndex(1);
             c.certDate.from->SetDate(QDate(2024, 1, 1));
             c.certDate.to->SetDate(QDate(2024, 12, 31));
         },
         {}},
        {"applicant",
         [](TfrmeSrchRoomReg& c) { c.frmeSrchDealer->edSrchDealer.edit->setText(QStringLiteral("лале")); },
         {other}},
        {"representative",
         [](TfrmeSrchRoomReg& c) { c.frmeSrchManager->edSrchDealer.edit->setText(QStringLiteral("иван")); },
         {key}},
        {"representative is not the applicant",
         [](TfrmeSrchRoomReg& c) { c.frmeSrchManager->edSrchDealer.edit->setText(QStringLiteral("роза")); },
         {}},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so that a criterion from the case before cannot narrow the
        // result.
        window->ClearSearch();
        c.set(criteria());
        EXPECT_EQ(found(*window), c.expected) << c.what;
    }
    window->ClearSearch();
    criteria().frmeSrchManager->edSrchDealer.edit->setText(QStringLiteral("иван"));
    // Fatal when it fails, because the checks below read row 0 and need it to exist.
    ASSERT_EQ(found(*window), Keys{key});
    TSimpleMemData& rows = window->Results();
    // The applicant and the representative are both saved as parties, so the result has to keep
    // the two names apart in columns of their own.
    EXPECT_EQ(std::string(rows.Text(rows.ViewRow(0), rows.FieldIndex("MANAGER_NAME"))), "Иван Петров");
    EXPECT_EQ(std::string(rows.Text(rows.ViewRow(0), rows.FieldIndex("DEALER_NAME"))), "Роза Тур ООД");

    // Opened from the results and changed: the certificate dated, the capacity changed; a
    // second log entry and snapshot.
    window->OpenResultRow();
    ASSERT_EQ(window->ViewedKey(), key);
    // v was taken before the searches, and the window has since loaded the registration into that
    // same frame again, so it can still be used here.
    v.cbCertificate->setChecked(true);
    v.dtpCertificateDate->SetDate(QDate(2024, 4, 2));
    v.edCapacity->setText(QStringLiteral("10"));
    EXPECT_TRUE(window->SaveViewed()) << lastText();
    EXPECT_EQ(count("RR_CERTDATE = \"02.04.2024\" and RR_CAPACITY_INT = 10"), "1");
    // The representative was not touched in this edit, so saving must write back the loaded one
    // and not drop it.
    EXPECT_EQ(of(key, "RR_MANAGER"), std::to_string(manager));
    EXPECT_EQ(actions(key), (Strings{"2101", "2102"}));
    EXPECT_EQ(history(key), "2");
    EXPECT_EQ(v.PaymentDescription(), QStringLiteral(", №Р-7/02.04.2024 "));
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

// Capacity and beds are whole numbers of 0 or more; anything else stops the save at its field.
TEST_P(Registration, CapacityAndBedsAreWholeNumbers) {
    const int applicant = party("Роза Тур ООД", "111111111");
    struct Case {
        const char* capacity;
        const char* beds;
        const char* refusal; // empty: saved
        const char* stored;  // capacity number | beds number
    };
    // In each refused row only one of the two values is wrong, so the message can be tied to one
    // field. Zero is the lowest value allowed, 007 is read as 7, and 99999999999 consists of
    // digits only but is beyond the 2147483647 that a 32-bit integer can hold.
    const Case cases[] = {
        {"12", "30", "", "12|30"},
        {" 0 ", "007", "", "0|7"},
        {"abc", "4", "Невалидна стойност за капацитет!", ""},
        {"-5", "4", "Невалидна стойност за капацитет!", ""},
        {"-1", "4", "Невалидна стойност за капацитет!", ""},
        {"", "4", "Невалидна стойност за капацитет!", ""},
        {"2.5", "4", "Невалидна стойност за капацитет!", ""},
        {"99999999999", "4", "Невалидна стойност за капацитет!", ""},
        {"4", "-5", "Невалидна стойност за брой легла!", ""},
        {"4", "осем", "Невалидна стойност за брой легла!", ""},
    };
    for (const Case& c : cases) {
        window->chkClearForm->setChecked(true);
        // Rows saved by earlier cases stay in the table, so a refusal is checked against the count
        // just before it and not against zero.
        const std::string before = SqlOne("select count(*) from ROOMREG");
        // A refused case leaves its values in the frame, but this call sets both numbers anew, so
        // one case does not spoil the next.
        const int key =
            addRegistration(applicant, 77, QString::fromUtf8(c.capacity), QString::fromUtf8(c.beds));
        if (*c.refusal == '\0') {
            ASSERT_GT(key, 0) << c.capacity << " " << lastText();
            EXPECT_EQ(of(key, "RR_CAPACITY_INT") + "|" + of(key, "RR_BEDS_INT"), c.stored) << c.capacity;
            continue;
        }
        EXPECT_EQ(key, 0) << c.capacity << "/" << c.beds;
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning);
        EXPECT_EQ(prompt.Last().text.toStdString(), c.refusal) << c.capacity << "/" << c.beds;
        // The warning must point at the field to correct: the bed count when the message mentions
        // легла, otherwise the capacity.
        EXPECT_EQ(prompt.Last().control,
                  *c.refusal && std::string(c.refusal).find("легла") != std::string::npos
                      ? static_cast<QWidget*>(add().edBedCount)
                      : static_cast<QWidget*>(add().edCapacity));
        EXPECT_EQ(SqlOne("select count(*) from ROOMREG"), before);
    }
}

// A kind must be chosen; a new registration whose certificate number another one has is asked
// about, and "No" writes nothing.
TEST_P(Registration, KindAndSimilarCertificate) {
    const int applicant = party("Роза Тур ООД", "111111111");
    add().edCertificateNum->setText(QStringLiteral("Р-50"));
    const int first = addRegistration(applicant);
    ASSERT_GT(first, 0) << lastText();

    // The fields are filled one by one here because addRegistration would choose kind 1. With
    // everything else given, the missing kind is the only thing left to refuse.
    add().cbRoomReg->SetIdx(-1);
    add().uiDealer->SetDealer(QStringLiteral("Заявител"), applicant);
    add().frmeObject1->Load(77);
    add().edCapacity->setText(QStringLiteral("1"));
    add().edBedCount->setText(QStringLiteral("1"));
    EXPECT_EQ(window->AddNew(), 0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Изберете тип!"));

    // Differs from the stored Р-50 in the case of the letter and in having a space for the hyphen,
    // and still has to count as similar.
    add().edCertificateNum->setText(QStringLiteral("р 50"));
    prompt.AnswerMessage(mrNo);
    // The answer No keeps the typed number in the frame, so the second attempt below asks the same
    // question again and, on Yes, stores that number exactly as typed.
    EXPECT_EQ(addRegistration(applicant), 0);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Вече има регистрация с подобен номер!!!\nИскате ли да продължите?"));
    EXPECT_EQ(SqlOne("select count(*) from ROOMREG"), "1");
    prompt.AnswerMessage(mrYes);
    const int second = addRegistration(applicant);
    ASSERT_GT(second, first) << lastText();
    EXPECT_EQ(of(second, "RR_CERTNUM"), "р 50");
    // Both queued answers were used up, so the question really was asked each time.
    EXPECT_EQ(prompt.PendingAnswers(), 0);
}

// Linking a notice replaces the site and the applicant by the notice's and locks them;
// unlinking lets them be edited with the same values; a registration shown after a linked one
// has its own site, editable.
TEST_P(Registration, NoticeLinkTakesAndLocksSiteAndApplicant) {
    const int own = party("Роза Тур ООД", "111111111");
    const int trader = party("Лале ЕООД", "222222222");
    // The notice names a different trader and site from those put in the frame first, so a link
    // that failed to replace them would be noticed.
    insertNotice(901, trader, 78);

    TfrmeRegistration& f = add();
    f.uiDealer->SetDealer(QStringLiteral("Роза"), own);
    f.frmeObject1->Load(77);
    f.frmeNotificationConnection1->Link(901);
    EXPECT_EQ(f.GetNoticeID(), 901);
    EXPECT_EQ(f.GetObjectID(), 78);
    EXPECT_EQ(f.GetDealerID(), trader);
    EXPECT_TRUE(f.frmeObject1->ReadOnlyRecord());
    EXPECT_FALSE(f.uiDealer->DealerCombo()->isEnabled());
    EXPECT_EQ(f.frmeNotificationConnection1->edNoticeRegNum->text(), QStringLiteral("У-901"));

    // click() does nothing on a disabled button, so this also shows that the button can be used
    // while a notice is linked.
    f.frmeNotificationConnection1->bbDisband->click();
    EXPECT_EQ(f.GetNoticeID(), 0);
    // Unlinking lifts the locks but does not bring back the earlier choice: site 78 and the
    // notice's trader stay, not site 77 and the first applicant.
    EXPECT_EQ(f.GetObjectID(), 78);
    EXPECT_EQ(f.GetDealerID(), trader);
    EXPECT_FALSE(f.frmeObject1->ReadOnlyRecord());
    EXPECT_TRUE(f.uiDealer->DealerCombo()->isEnabled());

    // Linked and saved: the notice with its trader and site.
    f.frmeNotificationConnection1->Link(901);
    // Passing 0 for both keeps the site and applicant that the link filled in; they could not be
    // chosen here while locked.
    const int linked = addRegistration(0, 0);
    ASSERT_GT(linked, 0) << lastText();
    EXPECT_EQ(of(linked, "RR_NOTICE") + "|" + of(linked, "RR_DEALER") + "|" + of(linked, "RR_OBJECT"),
              "901|" + std::to_string(trader) + "|78");
    TfrmeRegistration& v = view();
    EXPECT_EQ(v.GetNoticeID(), 901);
    EXPECT_TRUE(v.frmeObject1->ReadOnlyRecord());
    EXPECT_FALSE(v.uiDealer->DealerCombo()->isEnabled());

    // "Нов" with copying links the same notice.
    window->chkNewPlus->setChecked(true);
    window->NewFromViewed();
    EXPECT_EQ(add().GetNoticeID(), 901);
    EXPECT_TRUE(add().frmeObject1->ReadOnlyRecord());
    EXPECT_EQ(add().edCapacity->text(), QStringLiteral("4"));

    // Another registration, without a notice, shown after the linked one.
    add().frmeNotificationConnection1->bbDisband->click();
    // The copy brought the certificate number along. Emptying it lets the counter give a new one,
    // where the old number would raise the question about similar certificates.
    add().edCertificateNum->clear();
    add().uiDealer->Reset();
    add().uiDealer->SetDealer(QStringLiteral("Роза"), own);
    add().frmeObject1->Load(77);
    const int plain = window->AddNew();
    ASSERT_GT(plain, linked) << lastText();
    // The linked registration is shown first on purpose: it locks the site and applicant in the
    // view frame, and showing the plain one next must undo that and empty the notice number.
    window->ShowDocument(linked);
    window->ShowDocument(plain);
    EXPECT_EQ(v.GetNoticeID(), 0);
    EXPECT_EQ(v.GetObjectID(), 77);
    EXPECT_FALSE(v.frmeObject1->ReadOnlyRecord());
    EXPECT_TRUE(v.uiDealer->DealerCombo()->isEnabled());
    EXPECT_EQ(v.frmeNotificationConnection1->edNoticeRegNum->text(), QString());
    EXPECT_EQ(of(plain, "RR_NOTICE"), "NULL");
}

// The representative belongs to one registration: it carries over neither to the next one
// added nor to the next one shown.
TEST_P(Registration, RepresentativeIsNotCarriedOver) {
    const int applicant = party("Роза Тур ООД", "111111111");
    const int manager = party("Иван Петров", "7001010001");
    // Set before the call, since addRegistration leaves the representative alone.
    add().uiManager->SetDealer(QStringLiteral("Иван Петров"), manager);
    const int with = addRegistration(applicant);
    ASSERT_GT(with, 0) << lastText();
    EXPECT_EQ(add().GetManagerID(), 0);
    // Clearing the key is not enough: the chooser's list has to be empty as well, so that the name
    // is no longer on offer.
    EXPECT_EQ(add().uiManager->Count(), 0);

    window->chkClearForm->setChecked(true);
    // Nothing is chosen as representative this time, so a value in the column could only come from
    // the registration added before.
    const int without = addRegistration(applicant);
    ASSERT_GT(without, 0) << lastText();
    EXPECT_EQ(of(without, "RR_MANAGER"), "NULL");

    window->ShowDocument(with);
    EXPECT_EQ(view().GetManagerID(), manager);
    window->ShowDocument(without);
    EXPECT_EQ(view().GetManagerID(), 0);
    // Saves without any change. A representative left in the frame from the previous registration
    // would now be written into this one, which the check below would reveal.
    EXPECT_TRUE(window->SaveViewed());
    EXPECT_EQ(of(without, "RR_MANAGER"), "NULL");
}

// Without this instantiation GoogleTest would have no servers to run the tests of this suite on.
VENDARIA_INSTANTIATE_SERVER_TESTS(Registration);
