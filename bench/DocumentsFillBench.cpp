// Documents benchmark: 1,000 permits, each a row of the permit search's columns (the permit,
// four parties with their МОЛ blocks, the site, the payment), filled into one document from a
// one-page template with forty placeholders (some split across runs), page breaks between
// copies, and saved. Best of three runs. Prints a FIGURE line; a missed target is marked.

#include "data/SimpleMemData.h"
#include "documents/fill/DocumentValues.h"
#include "search/PersonBlock.h"
#include "search/docx/DocxTemplate.h"
#include "search/docx/LegacyDocument.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace vendaria;

namespace {

// Measures how many filled documents per second a DOCX batch yields, then how many once the saved
// batch is also converted to PDF. The template and the rows are built once, outside the clock, and
// both measurements share them along with the fill settings and one temporary file. Each run
// starts a fresh batch, appends one copy per row and saves; the shortest run gives the rate. The
// exit code is 0 only when both rates reach their targets, so a machine with no office suite ends
// with 1.
constexpr int kPermits = 1000;

// Builds the template in memory: one paragraph per field, a bold numbered label followed by the
// placeholder between @ signs. The paragraphs are joined as raw XML, so a field name added here
// must hold no character that XML reserves.
TDocxTemplate permitTemplate() {
    std::string body;
    const char* fields[] = {"L_NO",
                            "L_DATASTART",
                            "L_DATAEND",
                            "LT_TEXT",
                            "L_TOM",
                            "L_STR",
                            "L_COMENT",
                            "DEALER_NAME",
                            "DEALER_BULSTAT",
                            "DEALER_NM",
                            "DEALER_ADDR_PLACE",
                            "DEALER_TEL",
                            "DEALERMOL_NAME",
                            "O_NAME",
                            "OT_TEXT",
                            "CK_TEXT",
                            "UL_TEXT",
                            "O_ULNOM",
                            "DEALEROWNER_NAME",
                            "DEALERMANAGER_NAME",
                            "P_TOTAL",
                            "P_INVOICENUMBERS",
                            "USER"};
    int i = 0;
    for (const char* f : fields) {
        const std::string name = f;
        body += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Поле " + std::to_string(++i) +
                ": </w:t></w:r>";
        // Every third field is cut after three characters: L_DATAEND, the third, becomes "@L_D" in
        // one run and "ATAEND@" in the next, so a fill that looks at single runs would miss it.
        // Names must have at least three characters, or substr(3) throws. The other fields appear
        // twice within one run, which tests repeated replacement.
        if (i % 3 == 0) // as a word processor often leaves it: the name split over two runs
            body += "<w:r><w:t>@" + name.substr(0, 3) + "</w:t></w:r><w:r><w:t>" + name.substr(3) +
                    "@</w:t></w:r>";
        else
            body += "<w:r><w:t>@" + name + "@ и @" + name + "@</w:t></w:r>";
        body += "</w:p>";
    }
    // The new package supplies the surrounding parts; only the main document part is replaced.
    TDocxPackage package = TDocxPackage::CreateDocument();
    package.ReplacePart(TDocxPackage::kDocument,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas."
                        "openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                            body + "<w:sectPr/></w:body></w:document>");
    return TDocxTemplate::FromPackage(std::move(package));
}

// Fills the table from its own column list: the fixed columns first, then for each of six prefixes
// the suffixes of PersonBlockSuffixes and one "_nm" column. A suffix added to that shared list
// therefore widens the benchmark's rows as well.
void fillRows(TSimpleMemData& data) {
    std::vector<std::string> names = {"DOCID",   "L_NO",    "L_DATASTART", "L_DATAEND", "LT_TEXT",
                                      "L_TOM",   "L_STR",   "L_COMENT",    "O_NAME",    "OT_TEXT",
                                      "CK_TEXT", "UL_TEXT", "O_ULNOM",     "P_TOTAL",   "P_INVOICENUMBERS"};
    for (const char* prefix :
         {"dealer", "dealermol", "dealerowner", "dealerownermol", "dealermanager", "dealermanagermol"}) {
        for (const std::string& suffix : PersonBlockSuffixes())
            names.push_back(std::string(prefix) + "_" + suffix);
        names.push_back(std::string(prefix) + "_nm");
    }
    // The columns are complete before the first row is appended, and the loop below walks
    // FieldCount, so no cell is left unset.
    for (const std::string& n : names)
        data.AddField(n, DataType::String, 240);
    for (int r = 0; r < kPermits; ++r) {
        const int row = data.AppendRow();
        // Each value names its column and row, as in "L_NO 0 Търговска & <Алфа>". The ampersand
        // and angle brackets are reserved in XML, so the fill has to escape them for the saved
        // document to stay well formed.
        for (int c = 0; c < data.FieldCount(); ++c)
            data.SetValue(row, c,
                          Value(data.Field(c).name + " " + std::to_string(r) + " Търговска & <Алфа>"));
    }
}

} // namespace

int main() {
    const TDocxTemplate source = permitTemplate();
    TSimpleMemData rows;
    fillRows(rows);
    TFillSettings settings;
    // The rows have no USER column; the user's name travels in the settings instead.
    settings.userName = "Иван Петров";
    const auto file = std::filesystem::temp_directory_path() / "vendaria-bench-fill.docx";
    // Larger than a real run could take, so the first measured time replaces it.
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        TDocxBatch batch(source, true);
        for (int i = 0; i < rows.RecordCount(); ++i)
            batch.Append(DocumentValues(TDataRow::FromMemData(rows, rows.ViewRow(i)), 0, false, settings));
        // Saving is inside the clock, so the figure covers filling and writing the file. Later
        // runs write to the same path.
        batch.Save(file);
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // At 1,000 permits the target of 200 per second allows 5 seconds for the best run.
    const double rate = kPermits / best;
    std::printf("FIGURE fill_batch_docs_per_s %.0f docs/s >=200%s\n", rate, rate >= 200 ? "" : "  MISSED");

    // The same batch, 200 copies, filled and converted into one PDF by the office suite.
    bool pdfMet = true;
    // Without a converter the figure is still printed, as 0, and counts as missed.
    if (FindDocumentConverter().empty()) {
        std::printf("FIGURE pdf_batch_docs_per_s 0 docs/s >=20  MISSED (no office suite installed)\n");
        pdfMet = false;
    } else {
        // Must not exceed kPermits, since the loop takes its rows by index from the same table. At
        // 20 per second, 200 copies may take 10 seconds, conversion included.
        constexpr int kPdfCopies = 200;
        double pdfBest = 1e9;
        for (int run = 0; run < 2; ++run) {
            const auto start = std::chrono::steady_clock::now();
            TDocxBatch batch(source, true);
            for (int i = 0; i < kPdfCopies; ++i)
                batch.Append(
                    DocumentValues(TDataRow::FromMemData(rows, rows.ViewRow(i)), 0, false, settings));
            batch.Save(file);
            const std::filesystem::path pdf = ConvertDocument(file, "pdf", 600);
            pdfBest = std::min(
                pdfBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            std::error_code ignored;
            // Removes the folder two levels above the PDF, after the time is taken. This relies on
            // ConvertDocument returning a file that deep inside a folder of its own; if that
            // layout changes, this line must change too, or it deletes a different folder. The
            // error code keeps a failed removal from throwing.
            std::filesystem::remove_all(pdf.parent_path().parent_path(), ignored);
        }
        const double pdfRate = kPdfCopies / pdfBest;
        pdfMet = pdfRate >= 20;
        std::printf("FIGURE pdf_batch_docs_per_s %.1f docs/s >=20%s\n", pdfRate, pdfMet ? "" : "  MISSED");
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return rate >= 200 && pdfMet ? 0 : 1;
}
