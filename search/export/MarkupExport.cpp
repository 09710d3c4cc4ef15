// The XML and HTML exports: UTF-8 files holding the captions, the records and the texts above
// and below the table.

#include "search/docx/XmlText.h"
#include "search/export/ExportRecords.h"
#include "search/export/ExportTarget.h"

#include <fstream>

namespace vendaria {

namespace {

// Text for an HTML element: escaped, line breaks as <br/>.
void appendHtmlText(std::string& out, std::string_view text) {
    // The loop also runs with start equal to the size, so empty text and a trailing break end
    // cleanly. "a\r\nb" gives "a", one <br/> because the LF after a CR is skipped, then "b"; "a\n"
    // gives "a<br/>" and an empty last piece.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        AppendXmlEscaped(out, text.substr(start, end - start));
        if (end == text.size())
            break;
        out += "<br/>";
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Writes text chunks to a file, or collects them.
class TMarkupOut {
public:
    // With a null file nothing is ever flushed and the whole text stays in the buffer for the
    // caller to take.
    explicit TMarkupOut(std::ofstream* file) : m_file(file) {}
    std::string& Buffer() { return m_buffer; }
    // Unless forced, writes only above 65536 bytes, so small records are gathered into larger
    // writes. The string is cleared but not replaced, so the references the writers hold to it
    // stay valid.
    void Flush(bool force = false) {
        if (m_file && (force || m_buffer.size() > (1 << 16))) {
            m_file->write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
            m_buffer.clear();
        }
    }

private:
    std::ofstream* m_file;
    std::string m_buffer;
};

// Cells carry no column name: the n-th cell of a record belongs to the n-th column element, so
// captions and cells must come from the same TExportRecords.
void writeXml(TMarkupOut& out, TExportRecords& records, const TExportOptions& options) {
    std::string& s = out.Buffer();
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<export>\n";
    if (!IsBlankText(options.headerText)) {
        s += "  <header>";
        AppendXmlEscaped(s, TExportRecords::Trimmed(options.headerText));
        s += "</header>\n";
    }
    s += "  <columns>\n";
    for (const std::string& caption : records.Captions()) {
        s += "    <column>";
        AppendXmlEscaped(s, caption);
        s += "</column>\n";
    }
    s += "  </columns>\n  <records>\n";
    for (int r = 0; r < records.Count(); ++r) {
        // Read comes before Cells, which gives the texts of the record just read.
        records.Read(r);
        s += "    <record>";
        for (const std::string& cell : records.Cells()) {
            s += "<cell>";
            AppendXmlEscaped(s, cell);
            s += "</cell>";
        }
        s += "</record>\n";
        out.Flush();
    }
    s += "  </records>\n";
    if (!IsBlankText(options.footerText)) {
        s += "  <footer>";
        AppendXmlEscaped(s, TExportRecords::Trimmed(options.footerText));
        s += "</footer>\n";
    }
    s += "</export>\n";
    // Finish stands before the last flush; an exception from it leaves before Commit, so the
    // target is not replaced.
    records.Finish();
    out.Flush(true);
}

// The columns must be the very list the records were built from, since columns[c] decides the
// alignment of cells[c].
void writeHtml(TMarkupOut& out, TExportRecords& records, const std::vector<TExportColumn>& columns,
               const TExportOptions& options, bool fitWidth) {
    std::string& s = out.Buffer();
    s += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    // The title takes the header text without the blank test, so the element is present but empty
    // when there is no header.
    AppendXmlEscaped(s, TExportRecords::Trimmed(options.headerText));
    s += "</title>\n<style>table{border-collapse:collapse}th,td{border:1px solid #808080;padding:2px 4px;"
         "vertical-align:top}td.n{text-align:right}</style>\n</head>\n<body>\n";
    if (!IsBlankText(options.headerText)) {
        s += "<p class=\"header\">";
        appendHtmlText(s, TExportRecords::Trimmed(options.headerText));
        s += "</p>\n";
    }
    // With fitWidth the table takes the full page width; without it the width follows the
    // contents. The border is set here as well as in the style sheet, so it does not depend on the
    // style sheet alone.
    s += fitWidth ? "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead><tr>"
                  : "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead><tr>";
    for (const std::string& caption : records.Captions()) {
        s += "<th>";
        appendHtmlText(s, caption);
        s += "</th>";
    }
    s += "</tr></thead>\n<tbody>\n";
    for (int r = 0; r < records.Count(); ++r) {
        records.Read(r);
        s += "<tr>";
        const auto& cells = records.Cells();
        for (size_t c = 0; c < cells.size(); ++c) {
            // Numeric cells are right-aligned by both class and attribute, again without relying
            // on the style sheet alone.
            s += columns[c].numeric ? "<td class=\"n\" align=\"right\">" : "<td>";
            appendHtmlText(s, cells[c]);
            s += "</td>";
        }
        s += "</tr>\n";
        // Checked after each whole record, so the buffer may pass the limit by the length of one
        // record.
        out.Flush();
    }
    s += "</tbody>\n</table>\n";
    if (!IsBlankText(options.footerText)) {
        s += "<p class=\"footer\">";
        appendHtmlText(s, TExportRecords::Trimmed(options.footerText));
        s += "</p>\n";
    }
    s += "</body>\n</html>\n";
    records.Finish();
    out.Flush(true);
}

// Runs the given writer on a temporary file and commits it. Any exception, from the writer or from
// the checks, passes Commit by, and the target object's destructor then removes the temporary
// file.
template <typename Write> void writeMarkupFile(const std::filesystem::path& file, Write write) {
    TExportTarget target(file);
    {
        // Binary mode keeps the line ends as the writers give them. The inner block ends the
        // stream's life before Commit moves the file.
        std::ofstream stream(target.TempPath(), std::ios::binary | std::ios::trunc);
        if (!stream)
            throw EExport("Файлът " + file.string() + " не може да бъде записан.");
        TMarkupOut out(&stream);
        write(out);
        stream.close();
        // Tested after close because the last buffered bytes are written there. A failed earlier
        // write also shows here, as the stream keeps its error state.
        if (!stream)
            throw EExport("Файлът " + file.string() + " не може да бъде записан.");
    }
    target.Commit();
}

} // namespace

void WriteXmlExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                    const std::filesystem::path& file, const TExportOptions& options) {
    TExportRecords records(source, columns, options);
    writeMarkupFile(file, [&](TMarkupOut& out) { writeXml(out, records, options); });
}

void WriteHtmlExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options) {
    // The same columns go to the records and to writeHtml, which keeps cells and alignment in
    // step.
    TExportRecords records(source, columns, options);
    writeMarkupFile(file, [&](TMarkupOut& out) { writeHtml(out, records, columns, options, true); });
}

std::string ExportHtml(const TExportSource& source, const std::vector<TExportColumn>& columns,
                       const TExportOptions& options, bool fitWidth) {
    TExportRecords records(source, columns, options);
    // No file, so the page is built entirely in memory.
    TMarkupOut out(nullptr);
    writeHtml(out, records, columns, options, fitWidth);
    // Buffer returns a reference, so without the move the page would be copied.
    return std::move(out.Buffer());
}

} // namespace vendaria
