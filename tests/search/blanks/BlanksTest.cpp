// Templates: the field catalogue per kind and its two settings; the template window adding,
// describing, loading, editing (through the word processor and the field dialog) and deleting
// templates with history and log on each server; edited content that is not a Word package is
// refused.

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "search/blanks/BlankEditor.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/blanks/DocumentFiles.h"
#include "search/blanks/TfrmWrdFieldDlg.h"
#include "search/blanks/TfrmeBlanks.h"
#include "search/docx/DocxPackage.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace vendaria;

namespace {

using Lines = std::vector<std::string>;

// The catalogue is built for all kinds under the two settings, then the lines of one kind are
// picked from it. An unknown kind leaves the result empty.
Lines section(bool longWording, bool ads, int kind) {
    Lines catalogue, lines;
    TBlankFieldDesc::BuildFieldCatalogue(catalogue, longWording, ads);
    TBlankFieldDesc::GetFieldDescriptions(catalogue, lines, kind);
    return lines;
}

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(FieldCatalogue, SectionsGroupsAndSettings) {
    // Every kind has a section ending in the user group; an unknown kind has none.
    for (int kind = 0; kind <= 6; ++kind) {
        const Lines lines = section(false, true, kind);
        // Fatal on purpose, because the next check indexes from the end and a list shorter than
        // two lines would be read out of range.
        ASSERT_GE(lines.size(), 3u) << kind;
        EXPECT_EQ(lines[lines.size() - 2], "-- Потребител --");
        EXPECT_EQ(lines.back(), "@USER@ - Име на текущия потребител");
    }
    EXPECT_TRUE(section(false, true, 7).empty());

    // Payment letters stop before the taxi section and have no payment group.
    const Lines letters = section(false, false, 4);
    EXPECT_EQ(letters.front(), "-- Информация за плащане --");
    EXPECT_TRUE(has(letters, "@P_INVOICENUMBERS@ - Номер на фактура"));
    EXPECT_FALSE(has(letters, "-- Последно плащане --"));
    EXPECT_FALSE(has(letters, "@TAXI_REGNUM@ - Номер на разрешително"));

    // Person blocks and their МОЛ blocks.
    const Lines permits = section(false, false, 0);
    EXPECT_TRUE(has(permits, "-- Търговеца --  МОЛ --"));
    EXPECT_TRUE(has(permits, "@DEALERMOL_NAME@ - Наименование на търговеца - МОЛ"));
    EXPECT_TRUE(has(permits, "@DEALEROWNER_RSDDATA@ - Дело дата"));
    EXPECT_TRUE(has(section(false, false, 5), "-- Собственик на МПС - МОЛ --"));
    EXPECT_TRUE(has(section(false, false, 6), "@O_CADNUM@ - Кадастрален №"));
    EXPECT_TRUE(has(section(false, false, 3), "@DEALERMOL_NAME@ - Наименование на търговеца - МОЛ"));

    // The information signs only with their setting; the wording only changes descriptions.
    EXPECT_FALSE(has(section(false, false, 1), "-- Информационни табели и фирмени тотеми --"));
    EXPECT_TRUE(has(section(false, true, 1), "@TP_ADSAREA_VERBAL@ - Обща площ словом"));
    const Lines shortWords = section(false, false, 3), longWords = section(true, false, 3);
    // The loop below walks both lists with one index, so their sizes must match before it starts.
    ASSERT_EQ(shortWords.size(), longWords.size());
    int differing = 0;
    for (size_t i = 0; i < shortWords.size(); ++i) {
        // The text before the first " - " is the placeholder, which must not depend on the
        // wording. A line without " - " gives npos and is compared whole.
        EXPECT_EQ(shortWords[i].substr(0, shortWords[i].find(" - ")),
                  longWords[i].substr(0, longWords[i].find(" - ")));
        differing += shortWords[i] != longWords[i];
    }
    EXPECT_EQ(differing, 8);
    EXPECT_TRUE(has(longWords, "@CAT_ORDER@ - Протокол за определяне на категория"));

    // The header is found without regard to case.
    Lines lines;
    // A section runs from its header to the next one, so "@B@" under DOC_TYPE=3 is left out.
    // Blanks around "-- Група --" are trimmed and the empty line is dropped, which leaves two
    // lines.
    TBlankFieldDesc::GetFieldDescriptions(
        {"doc_type=2", " -- Група -- ", "", "@A@ - а", "DOC_TYPE=3", "@B@ - б"}, lines, 2);
    EXPECT_EQ(lines, (Lines{"-- Група --", "@A@ - а"}));
}

TEST(FieldDialog, InsertsFieldsButNotGroups) {
    TfrmWrdFieldDlg dialog(
        {"-- Обект --", "@O_NAME@ - Име на обект", std::string("@LONG@ - ") + std::string(150, 'x')});
    ASSERT_EQ(dialog.sgFields->rowCount(), 3);
    // The third line has 9 characters of name and dash plus 150 of description. The grid shows the
    // first 100 of these 159.
    EXPECT_EQ(dialog.sgFields->item(2, 0)->text().size(), 100);
    // Text left on the clipboard by something else could otherwise satisfy the last check.
    QApplication::clipboard()->clear();
    dialog.sgFields->setCurrentCell(0, 0);
    EXPECT_FALSE(dialog.AddCurrentField());
    dialog.sgFields->setCurrentCell(1, 0);
    EXPECT_TRUE(dialog.AddCurrentField());
    // Only the placeholder is copied, without its dash and description, so that it can be pasted
    // straight into the template.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@O_NAME@"));
}

// Gives each test empty template tables, a known user, a private folder and a scripted prompt that
// answers the messages. The word processor is replaced by a function that notes which file it was
// asked to open.
class Blanks : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        // The tests compare whole tables with exact lists, so rows left by an earlier test would
        // break them.
        for (const char* sql : {"delete from BLANKS", "delete from BLANKS_HIST", "delete from ACTIONLOG",
                                "delete from USERRIGHTS"})
            exec(sql);
        // mkdtemp writes the final name over the six X in place, so it needs a writable string and
        // not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-blanks-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        // The working copies go below the test's own folder, so removing that folder in TearDown
        // takes them along.
        SetDocumentFolder(folder / "work");
        SetDocumentOpener([this](const std::filesystem::path& file) {
            opened.push_back(file);
            return true;
        });
    }
    void TearDown() override {
        // The runner and the opener outlive the fixture, and the opener holds its this pointer.
        // Both are reset before the object goes away.
        SetFieldDialogRunner({});
        SetDocumentOpener({});
        SetDocumentFolder({});
        std::filesystem::remove_all(folder);
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, false);
    }
    // Returns the first column of each row in query order. A null becomes "NULL", which keeps it
    // apart from an empty string.
    std::vector<std::string> texts(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, true);
        std::vector<std::string> values;
        for (; !q.Eof(); q.Next())
            values.push_back(q.Fields(0).IsNull() ? "NULL" : q.Fields(0).AsString());
        return values;
    }
    // Reads the content back from the database through a file and opens it as a package, so a
    // stored body that is no Word package would throw here. "NULL" means that LoadBlank found
    // nothing to write.
    std::string storedBody(int key) {
        const auto file = folder / "stored.docx";
        if (!TdmMain::LoadBlank(file, key))
            return "NULL";
        return TDocxPackage::Open(file).ReadPart(TDocxPackage::kDocument);
    }

    std::filesystem::path folder;
    std::vector<std::filesystem::path> opened;
    TScriptedPrompt prompt;
    // Declared after prompt because it refers to it: members are built in this order and destroyed
    // in reverse, so the scope ends while the prompt still exists.
    TPromptScope scope{prompt};
};

// One template passes through all the steps, and each step needs the state left by the one before.
// The history and log checks at the end count what the whole sequence wrote.
TEST_P(Blanks, AddEditLoadWordProcessorAndDelete) {
    TfrmeBlanks frame;
    frame.Init();
    EXPECT_FALSE(frame.pcBlanks->isTabVisible(frame.pcBlanks->indexOf(frame.tsEdit)));

    // Added: refused without a type, then stored with history and log.
    frame.AddTemplate();
    // A new template has no row yet in which edited content could be kept. The button becomes
    // available after the first successful save.
    EXPECT_FALSE(frame.bWord->isEnabled());
    frame.edName->setText(QStringLiteral("  Удостоверение  "));
    EXPECT_FALSE(frame.SaveTemplate());
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Изберете тип на бланката"));
    // The chosen index is the stored type, so 2 appears in B_TYPE. It also selects the fields that
    // the dialog offers later.
    frame.cbType->setCurrentIndex(2);
    ASSERT_TRUE(frame.SaveTemplate());
    const int key = frame.EditedKey();
    ASSERT_GT(key, 0);
    // The name was typed with two blanks on each side and is stored without them.
    EXPECT_EQ(texts("select B_NAME from BLANKS"), std::vector<std::string>{"Удостоверение"});
    EXPECT_EQ(texts("select B_TYPE from BLANKS"), std::vector<std::string>{"2"});
    EXPECT_TRUE(frame.bWord->isEnabled());
    EXPECT_EQ(frame.bSave->text(), QStringLiteral("Запис"));
    EXPECT_EQ(frame.Blanks().RecordCount(), 1);
    EXPECT_EQ(frame.sbBlanks->text(), QStringLiteral("Уведомление"));

    // Content from a file.
    TDocxPackage first = TDocxPackage::CreateDocument();
    first.Save(folder / "first.docx");
    ASSERT_TRUE(frame.LoadFromFile(folder / "first.docx"));
    EXPECT_NE(storedBody(key), "NULL");

    // Edited in the word processor: the file opened is the template; the dialog lists the
    // notice fields; confirming stores what was saved into the file.
    SetFieldDialogRunner([](TfrmWrdFieldDlg& dialog, const std::filesystem::path& file) {
        EXPECT_EQ(dialog.FieldAt(1), QStringLiteral("@OR_NOMTXT@"));
        TDocxPackage edited = TDocxPackage::CreateDocument();
        edited.ReplacePart(TDocxPackage::kDocument,
                           "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>@OR_NOMTXT@"
                           "</w:t></w:r></w:p></w:body></w:document>");
        edited.Save(file);
        return true;
    });
    ASSERT_TRUE(frame.EditInWordProcessor());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(storedBody(key).find("@OR_NOMTXT@"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(opened[0])); // the private copy is removed

    // An edited file that is no longer a Word package is refused and kept for the user.
    SetFieldDialogRunner([](TfrmWrdFieldDlg&, const std::filesystem::path& file) {
        std::ofstream(file, std::ios::trunc) << "plain text";
        return true;
    });
    // The runner confirmed, so the refusal comes from checking the file itself. The stored body
    // must still be the one from the previous edit.
    EXPECT_FALSE(frame.EditInWordProcessor());
    EXPECT_TRUE(prompt.Last().text.startsWith(QStringLiteral("Редактираният файл не е документ на Word")));
    EXPECT_TRUE(std::filesystem::exists(opened.back()));
    EXPECT_NE(storedBody(key).find("@OR_NOMTXT@"), std::string::npos);
    // Cancelled: nothing stored.
    SetFieldDialogRunner([](TfrmWrdFieldDlg&, const std::filesystem::path&) { return false; });
    EXPECT_FALSE(frame.EditInWordProcessor());

    // Deleted after confirmation.
    prompt.AnswerMessage(mrNo);
    EXPECT_FALSE(frame.DeleteTemplate());
    prompt.AnswerMessage(mrYes);
    ASSERT_TRUE(frame.DeleteTemplate());
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Сигурни ли сте, че искате да изтриете шаблон - Удостоверение?"));
    EXPECT_TRUE(texts("select B_ID from BLANKS").empty());

    // History: added, changed by the file, changed by the editor, deleted; log likewise.
    EXPECT_EQ(texts("select HISTORY_TYPE from BLANKS_HIST order by HISTORY_GROUP"),
              (std::vector<std::string>{"1", "2", "2", "3"}));
    EXPECT_EQ(texts("select AL_ACTIONTYPE from ACTIONLOG order by AL_ID"),
              (std::vector<std::string>{"1701", "1702", "1702", "1705"}));
}

// A TEST_P suite runs only once it is instantiated. This supplies the servers on which the test
// above is repeated.
VENDARIA_INSTANTIATE_SERVER_TESTS(Blanks);

} // namespace
