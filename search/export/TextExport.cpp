// The delimited text export: lines in code page 1251, each ending in CR LF.

#include "foundation/Cp1251.h"
#include "search/export/ExportRecords.h"
#include "search/export/ExportTarget.h"

#include <fstream>

namespace vendaria {

// With "|" as delimiter, a|b becomes "a|b", and "x becomes """x" with its own quote doubled. A
// quote further inside, as in 5" pipe, does not cause quoting by itself.
std::string DelimitedField(std::string_view text, std::string_view delimiter) {
    // An empty delimiter is tested first, because find would report it at position 0 of every text
    // and quote every field.
    const bool quote = (!delimiter.empty() && text.find(delimiter) != std::string_view::npos) ||
                       text.find_first_of("\r\n") != std::string_view::npos || text.starts_with('"');
    if (!quote)
        return std::string(text);
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

namespace {

// Converts the whole line at once and empties it afterwards; the callers reuse the same string and
// rely on that.
void writeLine(std::ofstream& out, std::string& line) {
    line += "\r\n";
    const std::string bytes = cp1251::fromUtf8(line);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    line.clear();
}

// Appends to the line, which must be empty on entry. Empty fields keep their delimiters, so "a",
// "", "b" gives a||b.
void joinLine(std::string& line, const std::vector<std::string>& fields, const std::string& delimiter) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += DelimitedField(fields[i], delimiter);
    }
}

// A free text above or below the table: its own lines, as typed.
void writeText(std::ofstream& out, const std::string& text) {
    // CR is dropped and LF ends a line, so CR LF does not become a double break; empty lines
    // within the text are kept. Nothing is quoted here, as these lines are not fields.
    std::string line;
    for (char ch : TExportRecords::Trimmed(text)) {
        if (ch == '\r')
            continue;
        if (ch == '\n')
            writeLine(out, line);
        else
            line += ch;
    }
    writeLine(out, line);
}

} // namespace

void WriteTextExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options) {
    TExportRecords records(source, columns, options);
    // Outlives the stream's block below, so on an exception the stream is closed before the
    // temporary file is removed.
    TExportTarget target(file);
    {
        std::ofstream out(target.TempPath(), std::ios::binary | std::ios::trunc);
        if (!out)
            throw EExport("Файлът " + file.string() + " не може да бъде записан.");
        if (!IsBlankText(options.headerText))
            writeText(out, options.headerText);
        std::string line;
        // Captions go through the same quoting as the cells, so both split into the same number of
        // fields.
        joinLine(line, records.Captions(), options.delimiter);
        writeLine(out, line);
        for (int r = 0; r < records.Count(); ++r) {
            records.Read(r);
            joinLine(line, records.Cells(), options.delimiter);
            writeLine(out, line);
        }
        if (!IsBlankText(options.footerText))
            writeText(out, options.footerText);
        // Before the close and Commit, so that an exception from Finish still leaves the target
        // unreplaced.
        records.Finish();
        out.close();
        // Catches failed writes from any line above as well as from the close itself.
        if (!out)
            throw EExport("Файлът " + file.string() + " не може да бъде записан.");
    }
    target.Commit();
}

} // namespace vendaria
