// The Excel export: row 1 holds the text above the table (merged across the exported columns)
// or stays empty, row 2 the captions (bold, centred), the records follow from row 3, and the
// text below the table sits two rows under the last record. Dates are written as the
// spreadsheet's dates (shown dd.mm.yyyy, with the time when it is not midnight) and numbers as
// its numbers (shown with the decimals the program showed), right-aligned; everything else, and
// a value that does not read as its column's kind, as text. Columns are sized to their contents.

#include "search/export/ExportRecords.h"
#include "search/export/ExportTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <xlsxwriter.h>

namespace vendaria {

namespace {

constexpr double kMaxColumnWidth = 80;
constexpr double kPointsPerTextLine = 30;

// The width of the longest line of a text, in characters.
size_t longestLine(std::string_view text) {
    size_t longest = 0, current = 0;
    for (char ch : text) {
        if (ch == '\n') {
            longest = std::max(longest, current);
            current = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80 && ch != '\r') {
            ++current;
        }
    }
    return std::max(longest, current);
}

// Excel breaks lines in a cell at a line feed alone.
std::string& excelLineBreaks(std::string& text) {
    if (text.find('\r') == std::string::npos)
        return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    text = std::move(out);
    return text;
}

size_t lineCount(std::string_view text) {
    return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class TWorkbook {
public:
    explicit TWorkbook(const std::filesystem::path& path) {
        m_book = workbook_new(path.c_str());
        if (!m_book)
            throw EExport("Файлът " + path.string() + " не може да бъде създаден.");
    }
    ~TWorkbook() {
        if (m_book)
            workbook_close(m_book); // only after a failure; the file is then discarded
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* operator->() const { return m_book; }
    lxw_workbook* get() const { return m_book; }
    void Close() {
        lxw_workbook* book = m_book;
        m_book = nullptr;
        check(workbook_close(book));
    }
    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw EExport(std::string("Грешка при създаване на таблицата: ") + lxw_strerror(error));
    }

private:
    lxw_workbook* m_book = nullptr;
};

lxw_format* textFormat(lxw_workbook* book, int fontSize) {
    lxw_format* format = workbook_add_format(book);
    format_set_num_format(format, "@");
    if (fontSize > 0)
        format_set_font_size(format, fontSize);
    return format;
}

// "dd.mm.yyyy" or "dd.mm.yyyy hh:mm[:ss]" as the spreadsheet's date; false for anything else.
bool readDate(const std::string& text, lxw_datetime& out, bool& withTime) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    const int read = std::sscanf(text.c_str(), "%2d.%2d.%4d%n %2d:%2d:%2d", &day, &month, &year, &used, &hour,
                                 &minute, &second);
    if (read < 3 || month < 1 || month > 12 || day < 1 || day > 31 || year < 1900)
        return false;
    withTime = read >= 5;
    if (!withTime && static_cast<size_t>(used) != text.size())
        return false;
    out = {year, month, day, hour, minute, static_cast<double>(second)};
    return true;
}

// A number as the program shows it ("12.5", "-3", "1 200,50" is not one); its decimals.
bool readNumber(const std::string& text, double& out, int& decimals) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return false;
    const size_t point = text.find('.');
    decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return true;
}

} // namespace

void WriteXlsxExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options) {
    TExportRecords records(source, columns, options);
    TExportTarget target(file);
    TWorkbook book(target.TempPath());
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nullptr);

    lxw_format* caption = textFormat(book.get(), options.fontSize);
    format_set_bold(caption);
    format_set_align(caption, LXW_ALIGN_CENTER);
    lxw_format* left = textFormat(book.get(), options.fontSize);
    format_set_align(left, LXW_ALIGN_LEFT);
    format_set_align(left, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(left);
    lxw_format* right = textFormat(book.get(), options.fontSize);
    format_set_align(right, LXW_ALIGN_RIGHT);
    format_set_align(right, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(right);
    lxw_format* note = textFormat(book.get(), options.fontSize);
    format_set_align(note, LXW_ALIGN_LEFT);
    format_set_align(note, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(note);

    // Dates and numbers keep the look the program gave them.
    auto valueFormat = [&](const char* numberFormat) {
        lxw_format* format = workbook_add_format(book.get());
        format_set_num_format(format, numberFormat);
        if (options.fontSize > 0)
            format_set_font_size(format, options.fontSize);
        format_set_align(format, LXW_ALIGN_RIGHT);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        return format;
    };
    lxw_format* dayFormat = valueFormat("dd.mm.yyyy");
    lxw_format* momentFormat = valueFormat("dd.mm.yyyy hh:mm:ss");
    std::map<int, lxw_format*> numberFormats;
    auto numberFormat = [&](int decimals) {
        auto& format = numberFormats[decimals];
        if (!format)
            format = valueFormat(
                decimals == 0 ? "0" : ("0." + std::string(static_cast<size_t>(decimals), '0')).c_str());
        return format;
    };

    const auto lastColumn = static_cast<lxw_col_t>(columns.empty() ? 0 : columns.size() - 1);
    // A text above or below the table spans the exported columns, 30 points high per line.
    auto writeNote = [&](lxw_row_t row, const std::string& text) {
        std::string trimmed = TExportRecords::Trimmed(text);
        excelLineBreaks(trimmed);
        TWorkbook::check(worksheet_set_row(
            sheet, row, kPointsPerTextLine * static_cast<double>(lineCount(trimmed)), nullptr));
        if (lastColumn > 0)
            TWorkbook::check(worksheet_merge_range(sheet, row, 0, row, lastColumn, trimmed.c_str(), note));
        else
            TWorkbook::check(worksheet_write_string(sheet, row, 0, trimmed.c_str(), note));
    };
    if (!IsBlankText(options.headerText))
        writeNote(0, options.headerText);

    std::vector<size_t> widths(columns.size(), 0);
    const std::vector<std::string> captions = records.Captions();
    for (size_t c = 0; c < columns.size(); ++c) {
        TWorkbook::check(
            worksheet_write_string(sheet, 1, static_cast<lxw_col_t>(c), captions[c].c_str(), caption));
        widths[c] = longestLine(captions[c]);
    }
    for (int r = 0; r < records.Count(); ++r) {
        records.Read(r);
        const auto row = static_cast<lxw_row_t>(r + 2);
        auto& cells = records.Cells();
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty())
                continue;
            const auto column = static_cast<lxw_col_t>(c);
            widths[c] = std::max(widths[c], longestLine(cells[c]));
            lxw_datetime when{};
            bool withTime = false;
            double number = 0;
            int decimals = 0;
            if (columns[c].date && readDate(cells[c], when, withTime)) {
                TWorkbook::check(
                    worksheet_write_datetime(sheet, row, column, &when, withTime ? momentFormat : dayFormat));
                continue;
            }
            if (columns[c].numeric && readNumber(cells[c], number, decimals)) {
                TWorkbook::check(worksheet_write_number(sheet, row, column, number, numberFormat(decimals)));
                continue;
            }
            excelLineBreaks(cells[c]);
            TWorkbook::check(worksheet_write_string(sheet, row, column, cells[c].c_str(),
                                                    columns[c].numeric ? right : left));
        }
    }
    if (!IsBlankText(options.footerText))
        writeNote(static_cast<lxw_row_t>(records.Count() + 3), options.footerText);
    for (size_t c = 0; c < columns.size(); ++c) {
        const double width = std::min(kMaxColumnWidth, static_cast<double>(widths[c]) * 1.1 + 2);
        TWorkbook::check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                              width, columns[c].numeric ? right : left));
    }
    if (options.landscape)
        worksheet_set_landscape(sheet);
    records.Finish();
    book.Close();
    target.Commit();
}

} // namespace vendaria
