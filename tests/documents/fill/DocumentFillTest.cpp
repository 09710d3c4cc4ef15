// Documents from templates on each server: the data statement of every kind runs; the
// temporary-permit figures and the column rules; and, from the permits window, "Документ" on a
// viewed permit and the batch button on the search results produce filled files that the
// opener receives (a cancelled batch and an empty re-run produce none).

#include "documents/fill/DocumentFill.h"

#include "app/Wiring.h"
#include "controls/ComboBoxNew.h"
#include "controls/SLDateTimePicker.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSrchRegister.h"
#include "documents/fill/DocumentStatement.h"
#include "documents/fill/DocumentValues.h"
#include "documents/permits/Permits.h"
#include "documents/permits/TfrmeLicence.h"
#include "registers/CodeLists.h"
#include "registers/parties/CommonDB.h"
#include "registers/parties/TfrmeDealerQuick.h"
#include "registers/sites/TfrmeObject.h"
#include "search/blanks/DocumentFiles.h"
#include "search/blanks/TemplateStore.h"
#include "search/docx/DocxTemplate.h"
#include "search/docx/LegacyDocument.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "shell/UserSetting.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace vendaria;

namespace {

Date day(int y, int m, int d) {
    return Date::fromYmd(y, m, d);
}

TEST(TermFigures, PeriodsUnitsAndTotals) {
    // With firstDay set, the start day itself counts: 1 to 10 March is 10 days with it and 9
    // without. In monthly rows a part of a month is dropped, so 1 to 25 January gives 0 periods
    // while 1 to 31 January gives 1. The singular unit belongs to a count of 1; a count of 0 takes
    // the plural.
    struct Case {
        Date start, stop;
        bool monthly, firstDay;
        int periods;
        const char* unit;
    } cases[] = {
        {day(2024, 1, 1), day(2024, 1, 31), true, true, 1, "месец"},
        {day(2024, 1, 1), day(2024, 1, 25), true, true, 0, "месеца"},
        {day(2024, 1, 31), day(2024, 3, 30), true, true, 2, "месеца"}, // 31 Jan + 1 month is 29 Feb
        {day(2024, 3, 1), day(2024, 3, 10), false, true, 10, "дни"},
        {day(2024, 3, 1), day(2024, 3, 10), false, false, 9, "дни"},
        {day(2024, 3, 1), day(2024, 3, 1), false, true, 1, "ден"},
    };
    for (const Case& c : cases) {
        const int p = TermPeriods(c.start, c.stop, c.monthly, c.firstDay);
        EXPECT_EQ(p, c.periods);
        EXPECT_EQ(TermUnit(p, c.monthly), c.unit);
    }
    // 2.5 × 10 × 3 is 75, and the 10 percent discount leaves 67.5; the last argument is the number
    // of decimals kept. In the last of the three totals 0.125 is exact in binary, so it is a true
    // tie: it goes to 0.12, where rounding half up would give 0.13.
    EXPECT_DOUBLE_EQ(TermTotal(2.5, 10, 3, 10, 2), 67.5);
    EXPECT_DOUBLE_EQ(TermTotal(0, 10, 3, 0, 2), 0);
    EXPECT_DOUBLE_EQ(TermTotal(0.125, 1, 1, 0, 2), 0.12); // ties to even
    EXPECT_EQ(NumberOrZero("12.5"), 12.5);
    // A decimal comma makes the whole text invalid: the result is 0, not the 12 that a parser
    // stopping at the comma would return.
    EXPECT_EQ(NumberOrZero("12,5"), 0);
    EXPECT_EQ(NumberOrZero("сто"), 0);
}

TEST(TermFigures, SingleDocumentsAndBatchesAgreeAndColumnRules) {
    TDataRow row;
    // The values come in mixed types on purpose of the figures: the area is text, the price and
    // discount are real numbers, and a zero TP_PRICEMONTH makes the term count in days.
    row.columns = {{"TP_DTSTART", Value(DateTime::fromParts(2024, 3, 1))},
                   {"TP_DTSTOP", Value(DateTime::fromParts(2024, 3, 10))},
                   {"TP_AREA", Value("3")},
                   {"TP_PRICE", Value(2.5)},
                   {"TP_PRICEMONTH", Value(0)},
                   {"TP_DISCOUNT", Value(10.0)},
                   {"TP_ADSWIDTH", Value(1.5)},
                   {"DEALER_RSDDATA", Value(DateTime::fromParts(2009, 3, 15))},
                   {"TP_NOMTXT", Value("  ВР-7  ")}};
    TFillSettings s;
    s.decimals = 3;
    s.userName = "Иван Петров";
    // The third argument chooses between a single document (true) and a batch (false). Both read
    // the same row and settings, so a difference between the two results comes from that flag
    // alone.
    const TPlaceholderValues single = DocumentValues(row, dkTempPermit, true, s);
    const TPlaceholderValues batch = DocumentValues(row, dkTempPermit, false, s);
    for (const char* name : {"TP_AMOUNT", "TP_PRICETOTAL", "TP_UNIT"}) {
        // Find returns a pointer that is null for an unknown name, so both lookups are asserted
        // before they are dereferenced.
        ASSERT_TRUE(single.Find(name) && batch.Find(name)) << name;
        EXPECT_EQ(*single.Find(name), *batch.Find(name)) << name;
    }
    EXPECT_EQ(*single.Find("TP_AMOUNT"), "10");
    // 1 to 10 March is 10 days, so 2.5 × 10 × 3 less 10 percent is 67.5, written with the three
    // decimals set above. The area price leaves the days out: 2.5 × 3 is 7.5, and 6.75 after the
    // discount.
    EXPECT_EQ(*single.Find("TP_PRICETOTAL"), "67.500");
    EXPECT_EQ(*single.Find("TP_PRICETOTAL_VERBAL"), "шестдесет и седем лева и петдесет стотинки");
    EXPECT_EQ(*single.Find("TP_PRICEAREA"), "7.500");
    EXPECT_EQ(*single.Find("TP_PRICEAREA_DISCOUNT"), "6.750");
    // A plain numeric column gets the set decimals in a single document, but in a batch it keeps
    // its natural form, 1.5.
    EXPECT_EQ(*single.Find("TP_ADSWIDTH"), "1.500");
    EXPECT_EQ(*batch.Find("TP_ADSWIDTH"), "1.5");
    EXPECT_EQ(*single.Find("TP_DTSTART"), "01.03.2024");
    EXPECT_EQ(*single.Find("TP_NOMTXT"), "ВР-7");
    EXPECT_EQ(*single.Find("DEALER_RSDDATA"), "2009");
    EXPECT_EQ(*single.Find("USER"), "Иван Петров");
    // The amount in words is produced for single documents; in a batch the name is absent
    // altogether, not present with empty text.
    EXPECT_EQ(batch.Find("TP_PRICETOTAL_VERBAL"), nullptr);
    // While shortCourtCase keeps its default, this date shrinks to its year, 2009; switched off,
    // the full date is written.
    s.shortCourtCase = false;
    EXPECT_EQ(*DocumentValues(row, dkTempPermit, true, s).Find("DEALER_RSDDATA"), "15.03.2009");
    // Other kinds empty the three figures.
    const TPlaceholderValues permit = DocumentValues(row, dkPermit, true, s);
    // The row still holds the whole term, so it is the kind that empties the figure. The name
    // itself stays present, so its placeholder is replaced by nothing.
    EXPECT_EQ(*permit.Find("TP_AMOUNT"), "");
}

TEST(BatchStatement, ReRunsTheStoredConditions) {
    const TCondition sql{"select * from licenses where (L_NO = :A) order by L_ID", {{"A", Value("x")}}};
    // The stored condition starts with a blank, yet the result has a single space before "where",
    // so the text comes out identical to the search's own statement.
    EXPECT_EQ(BatchStatement(sql, TCondition{" where (L_NO = :A) order by L_ID", {}}).text, sql.text);
    const TCondition other = BatchStatement(sql, TCondition{"where (L_ID = :B)", {{"B", Value(1)}}});
    // The given condition replaces everything from the old "where" on, the "order by" included.
    EXPECT_EQ(other.text, "select * from licenses where (L_ID = :B)");
    // The parameters are merged: A from the search is still carried along with B, although the new
    // text names only :B.
    EXPECT_EQ(other.params.size(), 2u);
    // A condition of blanks alone counts as none and leaves the statement as it was.
    EXPECT_EQ(BatchStatement(sql, TCondition{"  ", {}}).text, sql.text);
}

class DocumentFill : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before the database is used.
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        LoginInfo().User.FullName = "Иван Петров";
        SetAccessLevel(6);
        LogInit(SharedManager(), 5, 0, "VEN", "tester");
        // Tables are emptied before the few rows the tests rely on go in. The numbering row holds
        // 41 with the prefix "РТ-", so the first permit saved in a test becomes РТ-42 and the next
        // РТ-43.
        for (const char* sql :
             {"delete from LICENSES", "delete from OBJECTOWNER", "delete from OBJECTS", "delete from FIRMS",
              "delete from UL_KL", "delete from OBJTYPE_NOM", "delete from CITY_KL",
              "delete from LCSTYPE_NOM", "delete from NUMKINDDOC_NOM", "delete from BLANKS",
              "delete from BLANKS_HIST", "delete from ACTIONLOG", "delete from USERRIGHTS",
              "delete from PAYMENT", "insert into OBJTYPE_NOM (OT_ID, OT_TEXT) values (1, \"Магазин\")",
              "insert into CITY_KL (CK_ID, CK_TEXT) values (1, \"гр. Русе\")",
              "insert into UL_KL (UL_ID, UL_TEXT) values (1, \"ул. Александровска\")",
              "insert into NUMKINDDOC_NOM (NUMKIND_ID, NUMKIND_PREFIX, NUMKIND_USEPREFIX, NUMKIND_ACTIVE, "
              "NUMKIND_VALUE) values (1, \"РТ-\", \"Y\", \"T\", 41)",
              "insert into LCSTYPE_NOM (LT_ID, LT_TEXT, LT_NUMKIND) values (1, \"Търговия на дребно\", 1)"})
            exec(sql);
        // Loaded after the seeding, so that the lists can offer the rows the permit form selects
        // later.
        LoadCodeLists();
        // mkdtemp writes the unique name over the six X characters in place, hence the modifiable
        // string. Each test gets a folder of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-fill-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        SetDocumentFolder(folder);
        SetKeptDocumentFolder(folder / "kept");
        // Instead of starting a viewer, the opener notes the path and reports success. It holds a
        // pointer to this fixture, so TearDown has to clear it.
        SetDocumentOpener([this](const std::filesystem::path& file) {
            opened.push_back(file);
            return true;
        });
        InstallDocumentHooks();
    }
    // The opener, folders, hooks and access level are process-wide and would outlast the fixture,
    // so they are reset here. The hooks may hold references to a test's local variables. The
    // database side is shut down last, own module first and then the base class.
    void TearDown() override {
        SetDocumentOpener({});
        SetDocumentFolder({});
        SetKeptDocumentFolder({});
        std::filesystem::remove_all(folder);
        RegisterHooks() = TRegisterHooks{};
        ReleaseCodeLists();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    // The query is borrowed from the shared manager and handed back by the release object at the
    // end of the scope, also when Execute throws.
    void exec(const std::string& sql) {
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.Execute(sql, false);
    }
    // A permits template: the number split across runs, the holder in lower case, the type,
    // the site's street and the user.
    int addTemplate() {
        // @TP_AMOUNT@ belongs to temporary permits, so in a permit it must vanish and leave "/ ."
        // at the end of the line.
        TDocxPackage package = TDocxPackage::CreateDocument();
        package.ReplacePart(
            TDocxPackage::kDocument,
            R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
            R"(<w:p><w:r><w:t>№ @L_</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NO@ от @L_DATASTART@</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>@dealer_name@ / @LT_TEXT@ / @UL_TEXT@ / @USER@ / @TP_AMOUNT@.</w:t></w:r></w:p>)"
            R"(<w:sectPr/></w:body></w:document>)");
        const auto file = folder / "template.docx";
        package.Save(file);
        // The template's row goes in first, then its content is stored under the same key. Type 0
        // is what TemplatesOfKind(0) and a window opened with Init(0) list.
        exec("insert into BLANKS (B_ID, B_NAME, B_COMMENT, B_TYPE) values (7, \"Разрешително\", \"\", 0)");
        StoreTemplateContent(7, file);
        return 7;
    }
    int addPermit(TfrmRegister& w, const QString& siteName) {
        const TSavedPerson holder =
            TCommonDB::SavePerson("Търговска Алфа ООД", "082 111", 0, 0, true, "121212121");
        // Casting to a reference throws std::bad_cast if the window's frame is of another kind, so
        // a wrong window stops the test at once.
        auto& f = dynamic_cast<TfrmeLicence&>(*w.AddFrame());
        f.frmeDealerQuick1->SetDealer(QStringLiteral("Търговска Алфа ООД (121212121)"), holder.key);
        // SetIdx(1) lands on the rows seeded with key 1, whose street and permit type the filled
        // document is later searched for.
        f.frmeObject1->TypeCombo()->SetIdx(1);
        f.frmeObject1->CityCombo()->SetIdx(1);
        f.frmeObject1->StreetCombo()->SetIdx(1);
        f.frmeObject1->StreetNumberEdit()->setText(QStringLiteral("5"));
        f.frmeObject1->NameEdit()->setText(siteName);
        f.cbLcsType->SetIdx(1);
        f.dtpLicDateFrom->SetDate(QDate(2024, 3, 1));
        return w.AddNew();
    }
    // Returns the raw XML, so a text is found only if it lies within one run.
    static std::string bodyOf(const std::filesystem::path& file) {
        return TDocxPackage::Open(file).ReadPart(TDocxPackage::kDocument);
    }

    std::filesystem::path folder;
    // Paths in the order they were opened, collected over the whole test; expected sizes therefore
    // include earlier steps.
    std::vector<std::filesystem::path> opened;
    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while the prompt still exists.
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

TEST_P(DocumentFill, EveryKindsStatementRuns) {
    for (int kind : {0, 1, 2, 3, 5, 6}) {
        SCOPED_TRACE(kind);
        TSimpleQuery& q = SharedManager()->NewQuery();
        TSimpleRelease release(q);
        q.ParamByName("ID").SetAsInteger(1);
        // No matching record is needed: a statement naming a missing table or column would throw,
        // and the column index can be read from an empty result.
        EXPECT_NO_THROW(q.Execute(DocumentStatement(kind), true));
        EXPECT_GE(q.FieldIndex("P_NUM"), 0); // the payment columns
    }
    EXPECT_EQ(DocumentStatement(dkPaymentLetter), "");
}

TEST_P(DocumentFill, PermitWindowFillsOneDocumentAndABatch) {
    const int templateId = addTemplate();
    EXPECT_EQ(TemplatesOfKind(0).size(), 1u);
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    // The template has to be stored by now, because the window's template list is already checked
    // right after Init.
    w->Init(0);
    ASSERT_EQ(w->cbTemplate->count(), 1);
    const int key = addPermit(*w, QStringLiteral("Магазин Алфа"));
    ASSERT_GT(key, 0);
    // PrintDocument takes no key and works on the viewed permit, so saving must leave the new
    // permit in view.
    ASSERT_EQ(w->ViewedKey(), key);

    w->cbTemplate->setCurrentIndex(0);
    w->PrintDocument();
    ASSERT_EQ(opened.size(), 1u) << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    // The document is kept where the user finds it, not in the work folder removed at the end.
    EXPECT_EQ(opened[0].parent_path(), folder / "kept");
    const std::string one = bodyOf(opened[0]);
    // The number and the date are sought separately because they sit in different runs. "№ РТ-42"
    // in one piece shows that the value of a split placeholder is written into the run where the
    // placeholder begins.
    for (const char* text : {"№ РТ-42", "от 01.03.2024",
                             "Търговска Алфа ООД / Търговия на дребно / "
                             "ул. Александровска / Иван Петров / ."})
        EXPECT_NE(one.find(text), std::string::npos) << text << "\n" << one;

    // A second permit, then the batch over both into the chosen file.
    addPermit(*w, QStringLiteral("Магазин Бета"));
    // Run again after the second permit, so that the results hold both; the request further down
    // reuses this search's statement and condition.
    ASSERT_TRUE(w->Search());
    ASSERT_EQ(w->Results().RecordCount(), 2);
    const auto target = folder / "batch.docx";
    RegisterHooks().batchTarget = [&](QWidget*) { return QString::fromStdString(target.string()); };
    w->cbSrchTemplate->setCurrentIndex(0);
    w->chkInsertPageBreak->setChecked(true);
    w->PrintBatch();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], target);
    const std::string batch = bodyOf(target);
    EXPECT_NE(batch.find("№ РТ-42"), std::string::npos);
    EXPECT_NE(batch.find("№ РТ-43"), std::string::npos);
    EXPECT_EQ(batch.find("@L_NO@"), std::string::npos);
    EXPECT_NE(batch.find("w:type=\"page\""), std::string::npos);

    // Cancelled after the first copy: no file, nothing opened.
    std::filesystem::remove(target);
    TBatchRequest request{w->Criteria()->LastSQL(),
                          w->Criteria()->LastWhere(),
                          0,
                          templateId,
                          "L_ID",
                          QString::fromStdString(target.string()),
                          false};
    // The callback is asked whether to cancel, and true stops the batch. An empty callback, as in
    // the next call, lets it run through.
    EXPECT_FALSE(FillBatch(nullptr, request, [] { return true; }));
    EXPECT_FALSE(std::filesystem::exists(target));
    // A re-run that finds nothing: the warning and no file.
    exec("delete from LICENSES");
    prompt.Clear();
    // The request holds a statement, not the rows found earlier, so it runs again and sees the
    // emptied table.
    EXPECT_FALSE(FillBatch(nullptr, request, {}));
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Възникнала е грешка при попълване на заявката за шаблон!"));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(opened.size(), 2u);

    // "Документ" without data for the record: the error, nothing opened.
    FillDocument(key, templateId, dkPermit);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Възникнала е грешка при попълване на заявката за шаблон!"));
    // The permit is still gone, yet the message is about the template: a missing template is
    // reported ahead of missing data.
    FillDocument(key, 0, dkPermit);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Няма избран шаблон!"));
    EXPECT_EQ(opened.size(), 2u);
}

// The text of a PDF and its page count, read with the poppler tools.
std::string pdfOutput(const QString& program, const std::filesystem::path& file) {
    QProcess tool;
    QStringList args{QString::fromStdString(file.string())};
    // pdftotext writes to a file beside the PDF unless "-" sends the text to standard output;
    // pdfinfo prints there by itself.
    if (program == QStringLiteral("pdftotext"))
        args << QStringLiteral("-");
    tool.start(program, args);
    // If the tool is absent or too slow, the output is empty or cut short and the caller's
    // expectation fails.
    tool.waitForFinished(60000);
    return tool.readAllStandardOutput().toStdString();
}

TEST_P(DocumentFill, PdfDocumentsBatchesAndNoConverter) {
    if (FindDocumentConverter().empty())
        GTEST_SKIP() << "no office suite installed";
    const int templateId = addTemplate();
    std::unique_ptr<TfrmRegister> w(CreatePermitsWindow(nullptr));
    w->Init(0);
    const int key = addPermit(*w, QStringLiteral("Магазин Алфа"));
    ASSERT_GT(key, 0);
    w->cbTemplate->setCurrentIndex(0);
    w->chkPdf->setChecked(true);
    w->PrintDocument();
    ASSERT_EQ(opened.size(), 1u) << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    EXPECT_EQ(opened[0].extension(), ".pdf");
    const std::string text = pdfOutput(QStringLiteral("pdftotext"), opened[0]);
    EXPECT_NE(text.find("№ РТ-42 от 01.03.2024"), std::string::npos) << text;
    EXPECT_NE(text.find("Търговска Алфа ООД / Търговия на дребно"), std::string::npos) << text;
    // Only the PDF is left in the document folder, not the Word document it was made from.
    int files = 0;
    // The walk is recursive so that it covers the "kept" subfolder too; the template's own source
    // file is left out by name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files += entry.path().extension() == ".docx" && entry.path().filename() != "template.docx";
    EXPECT_EQ(files, 0);

    // A batch of 50 copies, a page each, as one PDF (49 copies of the permit's row).
    for (int i = 1; i < 50; ++i)
        exec(
            "insert into LICENSES (L_ID, L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED) select L_ID + " +
            std::to_string(i) +
            ", L_FIRM, L_OBJ, L_NO, L_DATASTART, L_KIND, L_ERASED from LICENSES where L_ID = " +
            std::to_string(key));
    // The copies took the keys from key + 1 to key + 49, which with the original makes 50 rows.
    ASSERT_TRUE(w->Search());
    ASSERT_EQ(w->Results().RecordCount(), 50);
    const auto target = folder / "batch.pdf";
    RegisterHooks().batchTarget = [&](QWidget*) { return QString::fromStdString(target.string()); };
    w->cbSrchTemplate->setCurrentIndex(0);
    w->chkInsertPageBreak->setChecked(true);
    w->PrintBatch();
    ASSERT_EQ(opened.size(), 2u) << (prompt.Calls().empty() ? "" : prompt.Last().text.toStdString());
    EXPECT_EQ(opened[1], target);
    const std::string info = pdfOutput(QStringLiteral("pdfinfo"), target);
    EXPECT_TRUE(QString::fromStdString(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+50\\n"))))
        << info;

    // A batch cancelled while it converts leaves no file.
    std::filesystem::remove(target);
    TBatchRequest request{w->Criteria()->LastSQL(),
                          w->Criteria()->LastWhere(),
                          0,
                          templateId,
                          "L_ID",
                          QString::fromStdString(target.string()),
                          true};
    // The question is asked once per copy, so with 50 rows the first 50 answers let the filling
    // finish and the 51st cancels during conversion. The limit has to follow the number of rows.
    int asked = 0;
    EXPECT_FALSE(FillBatch(nullptr, request, [&] { return ++asked > 50; }));
    EXPECT_FALSE(std::filesystem::exists(target));

    // Without the office suite: the message, and the Word document is still offered.
    const std::string path = std::getenv("PATH");
    // The converter is looked up through PATH, so a folder that does not exist hides it. PATH is
    // put back right after the two fills and before any assertion, since a fatal one would leave
    // it broken for later tests.
    setenv("PATH", "/nonexistent", 1);
    prompt.Clear();
    FillDocument(key, templateId, dkPermit, true, TDocumentFormat::Pdf);
    FillBatch(nullptr, request, {});
    setenv("PATH", path.c_str(), 1);
    // Two files from the earlier steps, none from the cancelled batch, and one from each of the
    // two fills just made.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[2].extension(), ".docx");
    EXPECT_NE(bodyOf(opened[2]).find("№ РТ-42"), std::string::npos);
    // The batch keeps the chosen folder and base name, and only the extension changes from .pdf to
    // .docx.
    EXPECT_EQ(opened[3], folder / "batch.docx");
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(prompt.Calls().size(), 2u);
    EXPECT_EQ(
        prompt.Last().text,
        QStringLiteral(
            "Няма инсталирана програма за преобразуване в PDF. Документът е записан във формат на Word."));
}

// Runs the TEST_P cases for each server; the plain TEST cases above need no database and are not
// repeated.
VENDARIA_INSTANTIATE_SERVER_TESTS(DocumentFill);

} // namespace
