// Export benchmark: 100,000 records of 10 columns written to a workbook by the grid export,
// against a bare loop of the workbook library writing the same cell texts with the same
// options (texts prepared beforehand, one format per cell). Best of three runs each.
// Prints FIGURE lines; a missed target is marked, never hidden.

#include "controls/MemDataModel.h"
#include "data/SimpleMemData.h"
#include "search/export/ExportWriters.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <xlsxwriter.h>

using namespace vendaria;

namespace {

// Compares the time of the grid export with that of plain libxlsxwriter calls on the same table.
// The table is shown to the export through a model and an export source, and the same source
// supplies the texts for the plain loop before its clock starts. The export has to read its cells
// within its own time, so the ratio includes that cost. The exit code follows the ratio alone, not
// the absolute seconds.
constexpr int kRows = 100'000;
constexpr int kColumns = 10;

// Runs the work three times and returns the shortest time in seconds, which dampens disturbance
// from the rest of the machine. The work must be repeatable: both callers write their file anew on
// each pass.
double seconds(const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main() {
    TSimpleMemData data;
    for (int c = 0; c < kColumns; ++c) {
        // Columns 0 to 4 are text, 5 to 7 floating point, 8 integer and 9 date. The value loops
        // below use the same bounds and must change together with these.
        const DataType type = c < 5    ? DataType::String
                              : c < 8  ? DataType::Float
                              : c == 8 ? DataType::Integer
                                       : DataType::Date;
        data.AddField("F" + std::to_string(c), type, 60);
    }
    for (int r = 0; r < kRows; ++r) {
        const int row = data.AppendRow();
        // With c below 7, r * 7 + c never repeats: row 0 ends at 4 and row 1 starts at 7. No two
        // text cells are equal, so the workbook's shared strings gain nothing from duplicates.
        for (int c = 0; c < 5; ++c)
            data.SetValue(row, c, Value("Търговски обект " + std::to_string(r * 7 + c) + " ул. Витоша"));
        for (int c = 5; c < 8; ++c)
            data.SetValue(row, c, Value(r * 1.25 + c));
        data.SetValue(row, 8, Value(r));
        data.SetValue(row, 9, Value(Date{18000 + r % 5000}));
    }
    TMemDataModel model;
    model.SetData(&data);
    const auto source = MakeExportSource(static_cast<const TMemDataModel&>(model));
    const std::vector<TExportColumn> columns = source->Columns();

    // The same texts the export writes, prepared for the bare loop.
    std::vector<std::string> texts;
    // Room for a million strings, so the vector doesn't reallocate while it fills.
    texts.reserve(static_cast<size_t>(kRows) * kColumns);
    std::string cell;
    // Stored row by row, so the text of row r and column c lies at r * 10 + c: row 3, column 2 is
    // entry 32. The bare loop reads them in this order with a running index, which holds only
    // while the source offers exactly kColumns columns.
    for (int r = 0; r < kRows; ++r)
        for (const TExportColumn& column : columns) {
            source->CellText(r, column.index, cell);
            texts.push_back(cell);
        }

    const auto folder = std::filesystem::temp_directory_path();
    const auto exportFile = folder / "vendaria-bench-export.xlsx";
    const auto bareFile = folder / "vendaria-bench-bare.xlsx";

    const double bare = seconds([&] {
        lxw_workbook* book = workbook_new(bareFile.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* format = workbook_add_format(book);
        format_set_num_format(format, "@");
        // Row numbers start at 0 here: the captions go to row 1 and the records start at row 2,
        // leaving row 0 empty. The UTF-8 temporary lives until the call returns.
        for (int c = 0; c < kColumns; ++c)
            worksheet_write_string(sheet, 1, static_cast<lxw_col_t>(c),
                                   columns[static_cast<size_t>(c)].caption.toUtf8().constData(), format);
        size_t i = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 2), static_cast<lxw_col_t>(c),
                                       texts[i++].c_str(), format);
        // The library assembles and writes the file on closing, so this belongs inside the timed
        // work. It also frees the book, sheet and format.
        workbook_close(book);
    });
    const double ours = seconds([&] {
        TExportOptions options;
        options.progress = [](int, int) { return true; };
        ExportTable(*source, columns, TExportFormat::Xlsx, exportFile, options);
    });
    std::filesystem::remove(exportFile);
    std::filesystem::remove(bareFile);

    // A bare loop of 2 seconds leaves the export 3 seconds.
    const double ratio = ours / bare;
    std::printf("export of %d records x %d columns to .xlsx: %.3f s; bare library loop: %.3f s\n", kRows,
                kColumns, ours, bare);
    std::printf("FIGURE export_xlsx_ratio %.3f x <=1.5%s\n", ratio, ratio <= 1.5 ? "" : "  MISSED");
    return ratio <= 1.5 ? 0 : 1;
}
