// The register window and the chooser frame on each server: adding a firm with its МОЛ
// matched by ЕГН, editing, refusals at the field that write nothing, "Подобни търговци" with
// "Избор", searching and choosing, the population register, and the frame's quick choice,
// buttons and notices.

#include "registers/parties/PartyWindows.h"

#include "controls/ComboBoxNew.h"
#include "controls/DBHintGrid.h"
#include "controls/SLDateTimePicker.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmRegFirms.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "search/CriteriaWidgets.h"
#include "search/picklist/TfrmSearch.h"
#include "shell/UserRights.h"
#include "tests/registers/parties/PartiesFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace vendaria;

namespace {

class PartyWindows : public vendaria::test::PartiesFixture {};
using Texts = std::vector<std::string>;

// Stands in for the population register and knows a single ЕГН. Property does not depend on an
// earlier Find: it answers from one fixed table, and a name missing there gives an empty text.
class FakeRegister : public IPersonRegister {
public:
    bool Find(const std::string& egn) override { return egn == "7501011232"; }
    std::string Property(const std::string& name) override {
        static const std::map<std::string, std::string> p = {
            {"FirstName", "Иван"},        {"MiddleName", "Петров"},
            {"LastName", "Иванов"},       {"CAddrPopulatedPlace", "Варна"},
            {"CAddrStreet", "ул. Шипка"}, {"CAddrNumber", "5"},
            {"CAddrEntrance", "А"},       {"CAddrFloor", "3"},
            {"CAddrAppartment", "12"},    {"IdDocNumber", "645123456"},
            {"IdDocDate", "20190315"},    {"IdDocRPU", "01"},
            {"IdDocRDVR", "Варна"}};
        auto it = p.find(name);
        return it == p.end() ? std::string() : it->second;
    }
};

} // namespace

TEST_P(PartyWindows, AddsAFirmWithItsManagerAndEditsIt) {
    firm(20, "Петър Петров", "8506154562", false);
    // After the parent come three flags: register rather than chooser, straight to the edit tab,
    // and citizens only. Then come the key of the party to open, with 0 for none, and the caption.
    // The other tests in this file vary these.
    TfrmRegFirms w(nullptr, true, false, false, 0, {});
    EXPECT_FALSE(w.Pages()->isTabVisible(1));
    // The window is never shown, so isVisible would be false for its children; isVisibleTo tells
    // whether they would appear if it were.
    EXPECT_FALSE(w.SearchCancelButton()->isVisibleTo(&w)); // register mode
    ASSERT_TRUE(w.NewParty());
    EXPECT_TRUE(w.Pages()->isTabVisible(1));
    EXPECT_EQ(w.Pages()->tabText(1), QStringLiteral("Добавяне"));
    w.NameEdit()->setText(QStringLiteral("Бета ЕООД"));
    w.NumberEdit()->setText(QStringLiteral("123456786"));
    // The town is given as text and not by key. Save has to store in F_CITY the key of the CITY_KL
    // row with that text, which is checked below through the list.
    w.CityCombo()->SetText(QStringLiteral("Нов Град"));
    w.ManagerName()->setText(QStringLiteral("П. Петров"));
    w.ManagerEGN()->setText(QStringLiteral("8506154562"));
    ASSERT_TRUE(w.Save());
    // Read after Save, since a new party has no key until it is stored.
    const std::string key = std::to_string(w.CurrentKey());
    EXPECT_EQ(text("select F_MANAGERID from FIRMS where F_ID = " + key), "20");
    EXPECT_EQ(text("select F_ONLYPER from FIRMS where F_ID = " + key), "F");
    EXPECT_EQ(text("select F_RSDDATA from FIRMS where F_ID = " + key), "") << "no court data, no case date";
    EXPECT_EQ(
        text("select CK_TEXT from CITY_KL where CK_ID = (select F_CITY from FIRMS where F_ID = " + key + ")"),
        "Нов Град");
    // The МОЛ was matched by ЕГН: no second row, its stored name kept and the user told.
    EXPECT_EQ(text("select count(*) from FIRMS"), "2");
    EXPECT_EQ(text("select F_NAME from FIRMS where F_ID = 20"), "Петър Петров");
    EXPECT_EQ(w.ManagerName()->text(), QStringLiteral("Петър Петров"));
    ASSERT_FALSE(prompt.Calls().empty());
    // The typed "П. Петров" differs from the stored name, so the user is told which name was kept.
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("Петър Петров")));
    EXPECT_EQ(text("select HISTORY_TYPE from FIRMS_HIST where F_ID = " + key), "1");
    EXPECT_EQ(text("select AL_ACTIONTYPE from ACTIONLOG where AL_MASTERID = " + key), "1101");

    // Editing writes a changed row with history type 2.
    w.AddressEdit()->setText(QStringLiteral("ул. Нова 1"));
    // The case number and its date end up together in F_RSDDATA, which was empty after the first
    // save when neither was filled.
    w.CaseEdit()->setText(QStringLiteral("1234/2019"));
    w.CaseDate()->SetDate(QDate(2019, 5, 6));
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(text("select F_ADDR_PLACE from FIRMS where F_ID = " + key), "ул. Нова 1");
    EXPECT_NE(text("select F_RSDDATA from FIRMS where F_ID = " + key), "");
    // The window stays on the party it has just added, so the second Save changes that row and
    // does not insert another.
    EXPECT_EQ(texts("select HISTORY_TYPE from FIRMS_HIST where F_ID = " + key + " order by ID"),
              (Texts{"1", "2"}));

    // A citizen: the log keeps only the last four digits of the ЕГН.
    ASSERT_TRUE(w.NewParty());
    w.PersonButton()->setChecked(true);
    // Checking the button changes the whole form: the number becomes an ЕГН and the manager panel
    // goes away. This is why F_MANAGERID is expected to be empty at the end.
    EXPECT_FALSE(w.IsFirm());
    EXPECT_EQ(w.NumberLabel()->text(), QStringLiteral("ЕГН"));
    EXPECT_FALSE(w.ManagerPanel()->isVisibleTo(&w));
    w.NameEdit()->setText(QStringLiteral("Мария Георгиева"));
    w.NumberEdit()->setText(QStringLiteral("7501011232"));
    ASSERT_TRUE(w.Save());
    const std::string person = std::to_string(w.CurrentKey());
    // Both log columns are joined, so the full number would be noticed in either. Looking for
    // "1232" as well proves that the number was logged in its masked form and that the first check
    // did not pass on an empty log.
    const std::string logged = text("select AL_BLOB from ACTIONLOG where AL_MASTERID = " + person) +
                               text("select AL_COMMENT from ACTIONLOG where AL_MASTERID = " + person);
    EXPECT_EQ(logged.find("7501011232"), std::string::npos) << logged;
    EXPECT_NE(logged.find("1232"), std::string::npos) << logged;
    EXPECT_EQ(text("select F_MANAGERID from FIRMS where F_ID = " + person), "");
}

TEST_P(PartyWindows, RefusalsStopAtTheFieldAndWriteNothing) {
    firm(30, "Делта", "831641791");
    // Each row names the setting it needs. In the last one neither name nor number is given and
    // the number is not required, so the refusal has to come from the name.
    struct Case {
        bool firm;
        const char* name;
        const char* number;
        bool required;
        const char* warning;
    } cases[] = {
        {true, "Гама", "", true, "Въведете булстат!"},
        {false, "Гама", "", true, "Въведете ЕГН!"},
        {true, " - ", "123456786", true, "Въведете име!"},
        {false, "", "", false, "Въведете име!"},
    };
    for (const Case& c : cases) {
        UserSetting().EIKRequired = c.required;
        TfrmRegFirms w(nullptr, true, false, false, 0, {});
        ASSERT_TRUE(w.NewParty());
        w.SetFirm(c.firm);
        w.NameEdit()->setText(QString::fromUtf8(c.name));
        w.NumberEdit()->setText(QString::fromUtf8(c.number));
        // A similar number offers the stored party first; "Като нов" goes on to the refusal.
        onModal<TfrmSearch>([](TfrmSearch& s) { s.CancelButton()->click(); });
        // Leaves only the messages of the Save that follows, so Last() cannot pick up one from an
        // earlier round.
        prompt.Clear();
        EXPECT_FALSE(w.Save()) << c.warning;
        ASSERT_FALSE(prompt.Calls().empty()) << c.warning;
        EXPECT_EQ(prompt.Last().kind, TScriptedPrompt::Kind::FieldWarning) << c.warning;
        EXPECT_EQ(prompt.Last().text, QString::fromUtf8(c.warning));
        // The field expected to be at fault is worked out from the warning: the one with "име"
        // belongs to the name, the others to the number.
        EXPECT_EQ(prompt.Last().control, QString::fromUtf8(c.warning).contains(QStringLiteral("име"))
                                             ? static_cast<QWidget*>(w.NameEdit())
                                             : static_cast<QWidget*>(w.NumberEdit()));
        EXPECT_EQ(text("select count(*) from FIRMS"), "1") << c.warning;
        // If no search window opened, the timer from onModal is still waiting. It runs out here,
        // with no modal window to act on, and cannot reach into the next round.
        QApplication::processEvents();
    }
    // An identity card issued in the future: refused at its date.
    {
        // With the number not required, the date is the only thing left to refuse.
        UserSetting().EIKRequired = false;
        TfrmRegFirms w(nullptr, true, false, false, 0, {});
        ASSERT_TRUE(w.NewParty());
        w.SetFirm(false);
        w.NameEdit()->setText(QStringLiteral("Бъдещ"));
        // Counted from the current day, so the date stays in the future whenever the test runs.
        w.CardDate()->SetDate(QDate::currentDate().addDays(1));
        prompt.Clear();
        EXPECT_FALSE(w.Save());
        ASSERT_FALSE(prompt.Calls().empty());
        EXPECT_EQ(prompt.Last().text, QStringLiteral("Датата на издаване на личната карта е в бъдещето!"));
        EXPECT_EQ(prompt.Last().control, static_cast<QWidget*>(w.CardDate()));
        EXPECT_EQ(text("select count(*) from FIRMS"), "1");
    }
    // A wrong check digit or a number another party has: a warning the clerk may confirm.
    // "Не" saves nothing; "Да" saves and the log entry says what was confirmed.
    UserSetting().EIKRequired = true;
    // The first two numbers differ only in their last digit from 123456786 and 7501011232, which
    // are accepted elsewhere; the third is the number of party 30.
    struct Doubt {
        bool firm;
        const char* number;
        const char* question;
    } doubts[] = {
        {true, "123456787", "Невалиден булстат!"},
        {false, "7501011233", "Невалидно ЕГН!"},
        {true, "831641791", "Вече има Фирм/Гражданин с този булстат/ЕГН!!!"},
    };
    // Starts at 1 for party 30 and goes up with each confirmed save, so it reaches 4 after the
    // three doubts.
    int saved = 1;
    for (const Doubt& d : doubts) {
        // "Не" comes first because "Да" stores the number. In the other order the refused round
        // would also meet a party that already has it.
        for (int answer : {mrNo, mrYes}) {
            TfrmRegFirms w(nullptr, true, false, false, 0, {});
            ASSERT_TRUE(w.NewParty());
            w.SetFirm(d.firm);
            w.NameEdit()->setText(QStringLiteral("Стар запис"));
            w.NumberEdit()->setText(QString::fromUtf8(d.number));
            onModal<TfrmSearch>([](TfrmSearch& s) { s.CancelButton()->click(); });
            prompt.Clear();
            // The answer is set after Clear and before Save, which asks the question and waits for
            // it.
            prompt.AnswerMessage(answer);
            EXPECT_EQ(w.Save(), answer == mrYes) << d.question;
            ASSERT_FALSE(prompt.Calls().empty()) << d.question;
            EXPECT_NE(prompt.Calls().back().text.indexOf(QString::fromUtf8(d.question)), -1) << d.question;
            saved += answer == mrYes;
            EXPECT_EQ(text("select count(*) from FIRMS"), std::to_string(saved)) << d.question;
            if (answer == mrYes) {
                const std::string key = std::to_string(w.CurrentKey());
                // The note about the confirmed doubt may be in the comment or in the stored text
                // of the log entry, so both are searched together.
                const std::string logged =
                    text("select AL_COMMENT from ACTIONLOG where AL_MASTERID = " + key) +
                    text("select AL_BLOB from ACTIONLOG where AL_MASTERID = " + key);
                EXPECT_NE(logged.find("записан въпреки"), std::string::npos) << d.question;
            }
            QApplication::processEvents();
        }
    }
    // Removes the three confirmed rows, so party 30 is again the only one and the counts below
    // start from 1.
    exec("delete from FIRMS where F_NAME = 'Стар запис'");

    // With the setting off a citizen without ЕГН is saved.
    UserSetting().EIKRequired = false;
    TfrmRegFirms w(nullptr, true, false, false, 0, {});
    ASSERT_TRUE(w.NewParty());
    w.SetFirm(false);
    w.NameEdit()->setText(QStringLiteral("Без ЕГН"));
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(text("select count(*) from FIRMS"), "2");

    // Without the add right the rights error is shown and nothing is saved.
    TUserRights::SetRights(5, "4;");
    // At level 6 the NewParty calls above went through with no rights set. At level 7 the list
    // given to user 5 decides, and it does not allow adding.
    SetAccessLevel(7);
    prompt.Clear();
    EXPECT_FALSE(w.NewParty());
    EXPECT_EQ(prompt.Last().text, QString::fromUtf8(kPrivilegeMessage));
    EXPECT_EQ(text("select count(*) from FIRMS"), "2");
}

TEST_P(PartyWindows, SimilarPartyChosenIsLoadedAndNothingSaved) {
    firm(30, "Делта", "1234567862443"); // a branch number that starts like the new one
    TfrmRegFirms w(nullptr, true, false, false, 0, {});
    ASSERT_TRUE(w.NewParty());
    w.NameEdit()->setText(QStringLiteral("Нова"));
    w.NumberEdit()->setText(QStringLiteral("123456786"));
    // The action in onModal is skipped without a word if the window never opens, so the flag is
    // what proves that the similar parties were offered.
    bool shown = false;
    onModal<TfrmSearch>([&shown](TfrmSearch& s) {
        shown = true;
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Подобни търговци"));
        EXPECT_EQ(s.OkButton()->text(), QStringLiteral("Избор"));
        EXPECT_EQ(s.CancelButton()->text(), QStringLiteral("Като нов"));
        s.OkButton()->click();
    });
    // Save returns false even though a party was chosen: the stored one is loaded in place of the
    // typed data and nothing is written. The window now edits party 30, as its key, name and tab
    // text show.
    EXPECT_FALSE(w.Save());
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.CurrentKey(), 30);
    EXPECT_EQ(w.NameEdit()->text(), QStringLiteral("Делта"));
    EXPECT_EQ(w.Pages()->tabText(1), QStringLiteral("Редактиране"));
    EXPECT_EQ(text("select count(*) from FIRMS"), "1");
    // The helper inserts its row directly, without history, so a single history row here would
    // have to come from Save.
    EXPECT_EQ(text("select count(*) from FIRMS_HIST"), "0");
}

TEST_P(PartyWindows, SearchesAndChooses) {
    exec("insert into CITY_KL (CK_ID, CK_TEXT) values (901, 'Русе')");
    firm(1, "Алфа Север", "831641791");
    firm(2, "Бета", "123456786");
    firm(3, "Север Иван", "7501011232", false);
    exec("update FIRMS set F_CITY = 901 where F_ID = 2");
    // The code lists were loaded in SetUp, before this town was inserted, so they are read again
    // for the search to know key 901.
    Nomens().RefreshAll();

    TfrmRegFirms w(nullptr, false, false, false, 0, QStringLiteral("Търговци"));
    EXPECT_TRUE(w.SearchCancelButton()->isVisibleTo(&w)); // chooser mode
    // Reads the keys in the order the grid shows them, through ViewRow, and looks at the results
    // anew on each call, so it can be used after every Search.
    auto keys = [&w] {
        std::vector<int> found;
        const TSimpleMemData& d = w.Results();
        for (int i = 0; i < d.RecordCount(); ++i)
            found.push_back(static_cast<int>(d.GetValue(d.ViewRow(i), d.FieldIndex("F_ID")).asInt()));
        return found;
    };
    w.SearchName()->setText(QStringLiteral("север"));
    // The part may stand anywhere in the name and in any case, so "север" finds both "Алфа Север"
    // and "Север Иван".
    w.SearchNameMode()->SetSc3State(scContaining);
    w.Search();
    EXPECT_EQ(keys(), (std::vector<int>{1, 3}));
    // The quotes and the semicolon do not count in the search. With the mode set to the start of
    // the name, "Алфа Север" drops out and only party 3 is left.
    w.SearchName()->setText(QStringLiteral("'\"; север"));
    w.SearchNameMode()->SetSc3State(scStarting);
    w.Search();
    EXPECT_EQ(keys(), (std::vector<int>{3}));
    // The conditions work together: with "север" still typed, the town would find nothing, since
    // its only party is "Бета".
    w.SearchName()->clear();
    w.SearchCity()->SetIdx(901);
    w.Search();
    EXPECT_EQ(keys(), (std::vector<int>{2}));
    EXPECT_TRUE(w.ChooseFocused());
    EXPECT_EQ(w.ResultKey(), 2);

    // Citizens only.
    TfrmRegFirms persons(nullptr, false, false, true, 0, QStringLiteral("Собственици"));
    EXPECT_EQ(persons.windowTitle(), QStringLiteral("Собственици - Хора"));
    EXPECT_FALSE(persons.FirmButton()->isEnabled());
    persons.Search();
    // No condition is typed, yet only one of the three parties is listed, because the window was
    // opened for citizens.
    EXPECT_EQ(persons.Results().RecordCount(), 1);

    // Opened with a key: the party on the edit tab; OpenRegister gives the key back on cancel.
    TfrmRegFirms edit(nullptr, true, true, false, 2, {});
    EXPECT_FALSE(edit.Pages()->isTabVisible(0));
    EXPECT_EQ(edit.Pages()->tabText(1), QStringLiteral("Редактиране"));
    EXPECT_EQ(edit.NameEdit()->text(), QStringLiteral("Бета"));
    // OpenRegister does not return until its window closes, so the press on cancel has to be
    // queued first.
    onModal<TfrmRegFirms>([](TfrmRegFirms& r) { r.DealerCancelButton()->click(); });
    EXPECT_EQ(OpenRegister(nullptr, false, false, false, 2), 2);
}

TEST_P(PartyWindows, PopulationRegisterFillsACitizenTypedByEgn) {
    // Without a register: silent when automatic, the message when "..." is pressed.
    {
        TfrmRegFirms w(nullptr, false, true, false, 0, {});
        // The text is recognised as an ЕГН: the form switches to a citizen, puts it in the number
        // field and tries the register by itself. With no register that attempt shows no message.
        w.PrepareFromText(QStringLiteral("7501011232"));
        EXPECT_TRUE(prompt.Calls().empty());
        EXPECT_FALSE(w.IsFirm());
        EXPECT_EQ(w.NumberEdit()->text(), QStringLiteral("7501011232"));
        // False marks a request by the user, and then the missing register is reported.
        w.LookUpPerson(false);
        EXPECT_EQ(prompt.Last().text, QStringLiteral("НЯМА ВРЪЗКА С ЛБД!"));
    }
    // The factory is shared by the whole program; the fixture resets it in TearDown, so the fake
    // does not stay for other tests.
    TPersonInfo::SetFactory([] { return std::make_unique<FakeRegister>(); });
    TfrmRegFirms w(nullptr, false, true, false, 0, {});
    w.PrepareFromText(QStringLiteral("7501011232"));
    // The form puts the register's separate values together: three names into one, and street,
    // number, entrance, floor and apartment into one address line with their marks. The issuing
    // office is written before its department, and "20190315" becomes 15 March 2019.
    EXPECT_EQ(w.NameEdit()->text(), QStringLiteral("Иван Петров Иванов"));
    EXPECT_EQ(w.CityCombo()->Text(), QStringLiteral("Варна"));
    EXPECT_EQ(w.AddressEdit()->text(), QStringLiteral("ул. Шипка №5, вх.А, ет.3, ап.12"));
    EXPECT_EQ(w.CardNumberEdit()->text(), QStringLiteral("645123456"));
    EXPECT_EQ(w.CardIssuedEdit()->text(), QStringLiteral("РДВР Варна, РПУ 01"));
    EXPECT_EQ(w.CardDate()->Date(), QDate(2019, 3, 15));
    // An unknown number leaves the form as it is; a name goes to the name field.
    w.NumberEdit()->setText(QStringLiteral("8506154562"));
    // FakeRegister does not find this number, so the earlier name must stay.
    w.LookUpPerson(false);
    EXPECT_EQ(w.NameEdit()->text(), QStringLiteral("Иван Петров Иванов"));
    TfrmRegFirms named(nullptr, false, true, false, 0, {});
    named.PrepareFromText(QStringLiteral("Непознат Търговец"));
    EXPECT_EQ(named.NameEdit()->text(), QStringLiteral("Непознат Търговец"));
    EXPECT_TRUE(named.NumberEdit()->text().isEmpty());
}

TEST_P(PartyWindows, FrameChoosesRemovesAndNotifies) {
    firm(40, "Търговия Север", "831641791");
    firm(41, "Север Трейд", "123456786");
    firm(42, "Юг", "859574890");
    std::vector<std::pair<int, int>> notices;
    TfrmeDealerQuick f;
    f.SetOnChange([&notices](int key, int code) { notices.emplace_back(key, code); });
    // The fourth argument limits the frame to a single party; it is false further down, where
    // several are kept.
    f.Init(false, false, 0, true, QStringLiteral("Търговци"));
    f.SetCaption(QStringLiteral("Търговец"));
    EXPECT_EQ(f.CaptionLabel()->text(), QStringLiteral("Търговец"));
    f.SetDealer(QStringLiteral("Юг"), 42);
    f.SetDealer(QStringLiteral("x"), 0); // ignored
    f.SetDealer(QStringLiteral("Север"), 41);
    EXPECT_EQ(f.Items(), QStringList{QStringLiteral("Север")}); // single party: replaced
    // A notice is a key with a code: 0 for a party set, 1 for one removed, 2 with key 0 for a
    // frame left empty. In this mode an accepted SetDealer first empties the frame and then sets
    // the party, so 42 gives {0, 2}, {42, 0} and 41 gives {0, 2}, {41, 0}. The first {0, 2} comes
    // from setting up the frame, and the call with key 0 gives none.
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}, {42, 0}, {0, 2}, {41, 0}}));
    EXPECT_EQ(f.GetKey(0), 41);
    // An index past the end gives key 0.
    EXPECT_EQ(f.GetKey(1), 0);

    // Many parties: a repeated key replaces its item; removing gives the removed notice.
    f.Init(false, false, 0, false);
    f.SetDealer(QStringLiteral("Юг"), 42);
    f.SetDealer(QStringLiteral("Север"), 41);
    f.SetDealer(QStringLiteral("Юг 2"), 42);
    // The old item of key 42 is taken out and the new one goes to the end, so the order changes
    // along with the text.
    EXPECT_EQ(f.Items(), (QStringList{QStringLiteral("Север"), QStringLiteral("Юг 2")}));
    notices.clear();
    f.DealerCombo()->setCurrentIndex(1);
    f.RemoveSelected();
    f.RemoveSelected();
    // Index 1 is party 42, removed first. Removing the last one, 41, reports the empty frame
    // before the removal itself, so {0, 2} stands ahead of {41, 1}.
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{42, 1}, {0, 2}, {41, 1}}));
    f.RemoveSelected(); // empty: nothing
    EXPECT_EQ(notices.size(), 3u);

    // Typing part of a name: the pick list under the frame; "Да" takes the focused row.
    f.Init(false, false, 0, true);
    f.DealerCombo()->setEditText(QStringLiteral("север"));
    onModal<TfrmSearch>([](TfrmSearch& s) {
        EXPECT_TRUE(s.NewButton()->isVisible());
        EXPECT_EQ(s.OkButton()->text(), QStringLiteral("Да"));
        // Two of the three names contain the typed part, 40 and 41.
        EXPECT_EQ(s.Data().RecordCount(), 2);
        s.OkButton()->click(); // ordered by name: "Север Трейд" first
    });
    f.QuickChoice();
    EXPECT_EQ(f.Items(), QStringList{QStringLiteral("Север Трейд (123456786)")});
    // A choice made through the pick list is also remembered outside the frame, which
    // ChooseLastPerson relies on below.
    EXPECT_EQ(TfrmeDealerQuick::LastChosenKey(), 41);

    // A name nobody has opens the add tab with it; the party saved there is chosen.
    f.DealerCombo()->setEditText(QStringLiteral("Непознат"));
    onModal<TfrmRegFirms>([](TfrmRegFirms& r) {
        EXPECT_EQ(r.NameEdit()->text(), QStringLiteral("Непознат"));
        // Key 0 shows that the party is not stored yet; SaveAndClose stores it and hands it back
        // to the frame.
        EXPECT_EQ(r.CurrentKey(), 0);
        r.NumberEdit()->setText(QStringLiteral("366712769"));
        r.SaveAndClose();
    });
    f.QuickChoice();
    // Fatal, since the first item is read next.
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Items().front(), QStringLiteral("Непознат (366712769)"));
    const int added = f.GetKey(0);
    EXPECT_EQ(text("select F_NAME from FIRMS where F_ID = " + std::to_string(added)), "Непознат");

    // "Избира последния избиран" and loading by key.
    f.LoadDealer(42);
    EXPECT_EQ(f.Items(), QStringList{QStringLiteral("Юг (859574890)")});
    f.ChooseLastPerson();
    EXPECT_EQ(f.Items(), QStringList{QStringLiteral("Непознат(366712769)")});
    f.SetEnabledAll(false);
    EXPECT_FALSE(f.RegisterButton()->isEnabled());
    // The caption is left out when the frame is switched off.
    EXPECT_TRUE(f.CaptionLabel()->isEnabled());
}

VENDARIA_INSTANTIATE_SERVER_TESTS(PartyWindows);
