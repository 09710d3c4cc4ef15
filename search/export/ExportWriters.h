#pragma once
// The grid export's file writers: the chosen columns of a list, with their captions, to an
// Excel workbook, a Word document, a delimited text file, an XML file or an HTML page. Every
// writer walks the records in the list's order, trims each cell's text of blanks and line
// breaks at both ends, reports progress (which may cancel) and replaces the target file only
// once the new file is complete.

#include "foundation/Exception.h"
#include "search/export/ExportSource.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

// The file cannot be written; the target, when it existed, is as it was.
VENDARIA_EXCEPTION(EExport, Exception);
// The existing target could not be replaced with the new file.
VENDARIA_EXCEPTION(EExportReplace, EExport);
// The export was cancelled through its progress callback; nothing was written.
VENDARIA_EXCEPTION(EExportCancelled, EExport);

enum class TExportFormat { Xlsx, Docx, Text, Xml, Html };

struct TExportOptions {
    std::string delimiter = "|"; // text files
    bool landscape = false;      // Excel and Word
    int fontSize = 0;            // Excel and Word, in points; 0 keeps the default
    // Texts above and below the table (Excel, XML, HTML and text files), skipped when blank.
    std::string headerText;
    std::string footerText;
    // Called every few hundred records and at the end with the records done and their
    // total; returning false cancels the export.
    std::function<bool(int done, int total)> progress;
};

// Writes the columns (in the given order) of every record of the source to the file.
void ExportTable(const TExportSource& source, const std::vector<TExportColumn>& columns, TExportFormat format,
                 const std::filesystem::path& file, const TExportOptions& options = {});

// The HTML page the HTML export writes, as text (the quick print renders it).
std::string ExportHtml(const TExportSource& source, const std::vector<TExportColumn>& columns,
                       const TExportOptions& options = {}, bool fitWidth = true);

// One field of a delimited text line: quoted (quotes doubled) when it holds the delimiter or a
// line break or begins with a quote, so that columns never shift; otherwise as it is.
std::string DelimitedField(std::string_view text, std::string_view delimiter);

} // namespace vendaria
