#pragma once
// TDocxTableWriter: builds a new Word document holding a few caption paragraphs and one
// table whose cells are written directly, so a cell's text (with its line breaks) always
// stays in its own cell. Page orientation and the document's font size can be chosen.

#include "search/docx/DocxPackage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vendaria {

class TDocxTableWriter {
public:
    struct Column {
        std::string caption;
        bool alignRight = false; // the whole column, caption included
    };

    void SetLandscape(bool landscape) { m_landscape = landscape; }
    // The whole document's font size in points; 0 keeps the default.
    void SetFontSize(int points) { m_fontSize = points; }
    // A paragraph above the table (an empty text gives an empty paragraph).
    void AddParagraph(const std::string& text);
    // The table's columns; the first row of the table holds their captions.
    void SetColumns(std::vector<Column> columns);
    // One table row; missing cells stay empty, extra ones are ignored.
    void AddRow(const std::vector<std::string>& cells);
    int RowCount() const { return m_rows; }

    // The document as a package, and saved to a file (replaced only when complete).
    TDocxPackage Package() const;
    void Save(const std::filesystem::path& path) const;

private:
    bool m_landscape = false;
    int m_fontSize = 0;
    std::string m_paragraphs; // body XML before the table
    std::vector<Column> m_columns;
    std::string m_rowsXml; // body XML of the table rows after the caption row
    int m_rows = 0;
};

} // namespace vendaria
