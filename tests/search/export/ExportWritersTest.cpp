/*
 * Calls ExportTable on the fixture's data without any window and checks the resulting files in two
 * ways: read back into rows and compared with the expected texts, and searched as raw bytes or XML
 * for what the readers drop, such as quoting, code page, merged cells, alignment and font size.
 * Further cases cover cancelling, failing and the progress calls. Each case gets its own data,
 * export source and temporary folder from the test class.
 */
#include "search/export/ExportWriters.h"

#include "ExportFixture.h"
#include "foundation/Cp1251.h"
#include "search/docx/DocxPackage.h"

#include <QDate>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vendaria::test {
namespace {

// Binary mode keeps the carriage returns, which the checks on line ends and code page bytes depend
// on.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drops the CR of each CRLF and leaves a lone CR alone. The search restarts from the beginning
// after each erase, so CR CR LF also shrinks to a single LF.
std::string lineFeedsOnly(std::string text) {
    for (size_t pos; (pos = text.find("\r\n")) != std::string::npos;)
        text.erase(pos, 1);
    return text;
}

class ExportWriters : public ::testing::Test {
protected:
    ExportFixture fx;
    // Built from fx.model, so fx has to be declared above it.
    std::unique_ptr<TExportSource> source = MakeExportSource(fx.model);
    TempFolder folder;
};

// Every format holds every caption and value in its own cell, whatever the text holds.
TEST_F(ExportWriters, EveryValueLandsInItsCell) {
    struct Case {
        TExportFormat format;
        const char* file;
        bool lineFeeds; // the format stores a line break as a line feed
    };
    for (const Case& c :
         {Case{TExportFormat::Xlsx, "a.xlsx", true}, Case{TExportFormat::Docx, "a.docx", true},
          Case{TExportFormat::Text, "a.txt", false}, Case{TExportFormat::Xml, "a.xml", false},
          Case{TExportFormat::Html, "a.html", true}}) {
        SCOPED_TRACE(c.file);
        const auto file = folder.path / c.file;
        // No options are passed, so the text file uses the default delimiter, which is read back
        // below as "|".
        ExportTable(*source, source->Columns(), c.format, file);

        Rows got;
        switch (c.format) {
        case TExportFormat::Xlsx: {
            const auto cells = ReadXlsxCells(file);
            // Row 1 stays empty, captions in row 2, records from row 3.
            got.assign(fx.expected.size() + 1, std::vector<std::string>(fx.captions.size()));
            // Cells absent from the sheet keep the empty text set by assign, which is what null
            // values and the empty record expect. Values arrive as stored: the date in D3 is 45351
            // and becomes 29.02.2024 below. The bounds are asserted before got is indexed.
            for (const auto& [at, text] : cells) {
                ASSERT_GE(at.first, 1) << text;
                ASSERT_LT(at.first - 1, static_cast<int>(got.size())) << text;
                ASSERT_LT(at.second, static_cast<int>(fx.captions.size())) << text;
                got[static_cast<size_t>(at.first - 1)][static_cast<size_t>(at.second)] = text;
            }
            // Dates are the workbook's own dates (day numbers from 30.12.1899) shown as the
            // program shows them; numbers are numbers.
            for (size_t r = 1; r < got.size(); ++r)
                if (!got[r][3].empty())
                    got[r][3] = QDate(1899, 12, 30)
                                    .addDays(std::stoll(got[r][3]))
                                    .toString(QStringLiteral("dd.MM.yyyy"))
                                    .toStdString();
            const std::string sheet = ReadXlsxPart(file, "xl/worksheets/sheet1.xml");
            // D3 is the date of the first record. Only its opening tag is searched: a t attribute
            // there would mark a type such as a string, and without one the cell is a number.
            const size_t date = sheet.find(R"(<c r="D3")");
            ASSERT_NE(date, std::string::npos);
            EXPECT_EQ(sheet.substr(date, sheet.find('>', date) - date).find(" t="),
                      std::string::npos); // a number
            EXPECT_NE(ReadXlsxPart(file, "xl/styles.xml").find(R"(formatCode="dd.mm.yyyy")"),
                      std::string::npos);
            break;
        }
        case TExportFormat::Docx:
            got = ReadDocxTable(file);
            break;
        case TExportFormat::Text:
            got = ReadDelimited(file, "|");
            break;
        case TExportFormat::Xml:
            got = ReadXmlExport(file);
            break;
        case TExportFormat::Html:
            got = ReadHtmlExport(file);
            break;
        }
        Rows want = fx.expected;
        // The readers return the captions as row 0, so the expected rows need them in front as
        // well.
        want.insert(want.begin(), fx.captions);
        // Text and XML must keep the CRLF inside the third record's name; for the other formats
        // the expectation is reduced to a line feed.
        if (c.lineFeeds)
            for (auto& row : want)
                for (auto& cell : row)
                    cell = lineFeedsOnly(cell);
        EXPECT_EQ(got, want);
    }
}

TEST_F(ExportWriters, TextFileIsCp1251WithPlainLinesWherePossible) {
    const auto file = folder.path / "plain.txt";
    ExportTable(*source, source->Columns(), TExportFormat::Text, file);
    const std::string text = cp1251::toUtf8(readBytes(file));
    std::istringstream lines(text);
    std::string first, second, third;
    // getline cuts at the line feed only, so each line still ends in its carriage return. Reading
    // stops after three lines because the next record has a line break inside a quoted field.
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(first, "Име|Сума|Брой|Дата|Бележка\r");
    // Inner quotes alone do not quote a field; a field holding the delimiter is quoted.
    EXPECT_EQ(second, "ЕТ \"Иван Петров\"|1234.5|7|29.02.2024|обикновен текст\r");
    EXPECT_EQ(third, "\"Фирма | с разделител\"|-0.25|0|31.12.1999|\r");
    // Checked on the raw bytes: a byte order mark or UTF-8, where this word starts with D0, would
    // fail here.
    EXPECT_EQ(readBytes(file).substr(0, 3), "\xC8\xEC\xE5"); // "Име" in code page 1251
}

TEST_F(ExportWriters, ChosenColumnsInChosenOrder) {
    auto columns = source->Columns();
    const auto file = folder.path / "order.txt";
    TExportOptions options;
    options.delimiter = ";";
    // The order of the vector decides the order in the file, here date before name, and columns
    // left out are not written.
    ExportTable(*source, {columns[3], columns[0]}, TExportFormat::Text, file, options);
    const Rows rows = ReadDelimited(file, ";");
    ASSERT_EQ(rows.size(), fx.expected.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Дата", "Име"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"29.02.2024", "ЕТ \"Иван Петров\""}));
}

// Thirty columns: captions run on past Z, and the texts above and below span them all.
TEST_F(ExportWriters, WorkbookBeyondColumnZWithTitleAndFooter) {
    std::vector<TExportColumn> columns;
    // The thirty columns repeat the five data fields through i % 5. Index 25 thus shows field 0,
    // the name, which is why Z3 holds the first record's name under the caption К26.
    for (int i = 0; i < 30; ++i)
        columns.push_back({i % 5, QStringLiteral("К%1").arg(i + 1), false, true});
    const auto file = folder.path / "wide.xlsx";
    TExportOptions options;
    options.landscape = true;
    options.fontSize = 14;
    options.headerText = "Заглавие\nвтори ред";
    options.footerText = "Край";
    ExportTable(*source, columns, TExportFormat::Xlsx, file, options);
    const auto cells = ReadXlsxCells(file);
    EXPECT_EQ(cells.at({0, 0}), "Заглавие\nвтори ред");
    EXPECT_EQ(cells.at({1, 25}), "К26");                            // Z2
    EXPECT_EQ(cells.at({1, 29}), "К30");                            // AD2
    EXPECT_EQ(cells.at({2, 25}), "ЕТ \"Иван Петров\"");             // Z3
    // Row 1 holds the title, row 2 the captions, rows 3 to 7 the five records, row 8 stays empty
    // and the footer lands in row 9. ReadXlsxCells counts from 0, hence the minus one below.
    const int footerRow = static_cast<int>(fx.expected.size()) + 4; // 1-based, as Excel counts
    EXPECT_EQ(cells.at({footerRow - 1, 0}), "Край");

    const std::string sheet = ReadXlsxPart(file, "xl/worksheets/sheet1.xml");
    // AD is the thirtieth column (26 + 4), so the merged range covers the full width of the table.
    EXPECT_NE(sheet.find("<mergeCell ref=\"A1:AD1\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<mergeCell ref=\"A" + std::to_string(footerRow) + ":AD" +
                         std::to_string(footerRow) + "\"/>"),
              std::string::npos);
    EXPECT_NE(sheet.find("orientation=\"landscape\""), std::string::npos);
    // The title has two lines, so the row height is 2 * 30 = 60.
    EXPECT_NE(sheet.find("ht=\"60\""), std::string::npos); // 30 points per line of the title
    EXPECT_NE(ReadXlsxPart(file, "xl/styles.xml").find("<sz val=\"14\"/>"), std::string::npos);
}

TEST_F(ExportWriters, WordLayoutAndNumericColumns) {
    const auto file = folder.path / "layout.docx";
    TExportOptions options;
    options.landscape = true;
    options.fontSize = 12;
    ExportTable(*source, source->Columns(), TExportFormat::Docx, file, options);
    const TDocxPackage package = TDocxPackage::Open(file);
    const std::string document = package.ReadPart(TDocxPackage::kDocument);
    EXPECT_NE(document.find("w:orient=\"landscape\""), std::string::npos);
    // Word stores font sizes in half points, so 12 points are written as 24.
    EXPECT_NE(package.ReadPart(TDocxPackage::kStyles).find("<w:sz w:val=\"24\"/>"), std::string::npos);
    // Only the amount column is right-aligned: one cell per row, caption row included.
    size_t rightAligned = 0;
    // Stepping pos on by one after a hit keeps find from returning the same place again.
    for (size_t pos = 0; (pos = document.find("<w:jc w:val=\"right\"/>", pos)) != std::string::npos; ++pos)
        ++rightAligned;
    // Six cells: five records, the empty one among them, and the caption. If the integer column
    // were aligned too, there would be twelve.
    EXPECT_EQ(rightAligned, fx.expected.size() + 1);
}

// A cancelled or failed export writes nothing and leaves an existing file as it was.
TEST_F(ExportWriters, CancelAndFailureLeaveNoFile) {
    for (TExportFormat format : {TExportFormat::Xlsx, TExportFormat::Docx, TExportFormat::Text,
                                 TExportFormat::Xml, TExportFormat::Html}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto file = folder.path / "existing";
        // The temporary stream is closed at the end of the statement, so the old content is on
        // disk before the export starts.
        std::ofstream(file) << "old";
        TExportOptions cancel;
        // Returning false cancels. The first call, with 0 records done, is let through, so the
        // export is stopped after it has begun.
        cancel.progress = [](int done, int) { return done == 0; };
        EXPECT_THROW(ExportTable(*source, source->Columns(), format, file, cancel), EExportCancelled);
        EXPECT_EQ(readBytes(file), "old");
        // The target folder does not exist, which makes the export fail rather than be cancelled.
        EXPECT_THROW(ExportTable(*source, source->Columns(), format, folder.path / "missing" / "x"), EExport);
        // With the old file removed, anything still in the folder must come from the export. It
        // also leaves the folder empty for the next format.
        std::filesystem::remove(file);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "a temporary file was left behind";
    }
}

TEST_F(ExportWriters, TextWithoutCp1251FormFails) {
    // The source was built before this change and still has to see it, so it reads the values at
    // export time. The check mark has no code in CP1251.
    fx.data.SetValue(0, 0, Value(std::string("знак ✓")));
    const auto file = folder.path / "bad.txt";
    EXPECT_THROW(ExportTable(*source, source->Columns(), TExportFormat::Text, file), Exception);
    // No file existed beforehand, so even a partly written one would be noticed.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ExportWriters, ProgressCountsTheRecords) {
    std::vector<std::pair<int, int>> calls;
    TExportOptions options;
    // Returning true lets the export go on to the end.
    options.progress = [&](int done, int total) {
        calls.emplace_back(done, total);
        return true;
    };
    ExportTable(*source, source->Columns(), TExportFormat::Xml, folder.path / "p.xml", options);
    ASSERT_FALSE(calls.empty());
    // The first call comes before any record is done and the last after all five, the empty record
    // included. How many calls lie between is left open.
    EXPECT_EQ(calls.front(), std::make_pair(0, 5));
    EXPECT_EQ(calls.back(), std::make_pair(5, 5));
}

} // namespace
} // namespace vendaria::test
