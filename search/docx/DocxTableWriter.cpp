/*
 * Builds a Word document of paragraphs followed by one bordered table. Paragraphs and rows are
 * turned into XML text as they are added, and Package puts that text between the fixed opening and
 * the page settings, inside a new TDocxPackage. Rows are laid out by the columns known at that
 * moment, so SetColumns has to come before AddRow. Package changes nothing in the writer, so it
 * can be called again after more rows.
 */
#include "search/docx/DocxTableWriter.h"

#include "search/docx/XmlText.h"

namespace vendaria {

namespace {

const char* const kXmlHeader = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                               "\n";
const char* const kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Runs of one paragraph: line breaks become breaks and tabs become tabs inside the paragraph.
void appendRuns(std::string& out, std::string_view text, bool bold) {
    out += "<w:r>";
    if (bold)
        out += "<w:rPr><w:b/></w:rPr>";
    size_t start = 0;
    // Writes the text collected since start and skips an empty stretch. For a, CR, LF, b: the CR
    // writes a and one break, the LF is stepped over, and the last call writes b.
    auto flush = [&](size_t end) {
        if (end > start) {
            // Without xml:space, Word would drop spaces at the start and end of the piece.
            out += "<w:t xml:space=\"preserve\">";
            AppendXmlEscaped(out, text.substr(start, end - start));
            out += "</w:t>";
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\n' && ch != '\r' && ch != '\t')
            continue;
        flush(i);
        if (ch == '\t') {
            out += "<w:tab/>";
        } else {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<w:br/>";
        }
        start = i + 1;
    }
    flush(text.size());
    out += "</w:r>";
}

void appendCell(std::string& out, const std::string& text, bool alignRight, bool bold) {
    out += "<w:tc><w:p>";
    if (alignRight)
        out += "<w:pPr><w:jc w:val=\"right\"/></w:pPr>";
    if (!text.empty())
        appendRuns(out, text, bold);
    // The paragraph is written even for an empty text, because a table cell must contain one.
    out += "</w:p></w:tc>";
}

} // namespace

void TDocxTableWriter::AddParagraph(const std::string& text) {
    if (text.empty()) {
        m_paragraphs += "<w:p/>";
        return;
    }
    m_paragraphs += "<w:p>";
    appendRuns(m_paragraphs, text, false);
    m_paragraphs += "</w:p>";
}

void TDocxTableWriter::SetColumns(std::vector<Column> columns) {
    m_columns = std::move(columns);
}

// Gives each row exactly as many cells as there are columns: missing cells are left empty and
// extra ones dropped. With two columns, a row of one text gets an empty second cell.
void TDocxTableWriter::AddRow(const std::vector<std::string>& cells) {
    static const std::string kEmpty;
    m_rowsXml += "<w:tr>";
    for (size_t c = 0; c < m_columns.size(); ++c)
        appendCell(m_rowsXml, c < cells.size() ? cells[c] : kEmpty, m_columns[c].alignRight, false);
    m_rowsXml += "</w:tr>";
    ++m_rows;
}

TDocxPackage TDocxTableWriter::Package() const {
    TDocxPackage package = TDocxPackage::CreateDocument();

    std::string xml = kXmlHeader;
    xml += "<w:document xmlns:w=\"";
    xml += kMainNamespace;
    xml += "\"><w:body>";
    xml += m_paragraphs;
    // With no columns set there is no table at all, and only the paragraphs are written.
    if (!m_columns.empty()) {
        xml += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
        // The line width is in eighths of a point, so 4 draws a half-point line; insideH and
        // insideV are the lines between the cells.
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml +=
                std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
        xml += "</w:tblBorders><w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>";
        for (size_t c = 0; c < m_columns.size(); ++c)
            xml += "<w:gridCol/>";
        xml += "</w:tblGrid>";
        // The caption row repeats at the top of every page.
        xml += "<w:tr><w:trPr><w:tblHeader/></w:trPr>";
        for (const Column& column : m_columns)
            appendCell(xml, column.caption, column.alignRight, true);
        xml += "</w:tr>";
        xml += m_rowsXml;
        // Word expects a paragraph after a table that ends the body, hence the empty one.
        xml += "</w:tbl><w:p/>";
    }
    // A4 in twentieths of a point, 2 cm margins.
    xml += m_landscape ? "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                       : "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>";
    xml += "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" "
           "w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    package.ReplacePart(TDocxPackage::kDocument, std::move(xml));

    // A size of 0 leaves Word's default. Otherwise 10 points are written as 20, into the default
    // run properties from which the text takes its size. The marker must occur in the styles part:
    // if it did not, find would return npos and replace would throw std::out_of_range.
    if (m_fontSize > 0) {
        std::string styles = package.ReadPart(TDocxPackage::kStyles);
        const std::string size = std::to_string(m_fontSize * 2); // half-points
        const std::string marker = "<w:rPr><w:lang";
        styles.replace(styles.find(marker), marker.size(),
                       "<w:rPr><w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/><w:lang");
        package.ReplacePart(TDocxPackage::kStyles, std::move(styles));
    }
    return package;
}

void TDocxTableWriter::Save(const std::filesystem::path& path) const {
    Package().Save(path);
}

} // namespace vendaria
