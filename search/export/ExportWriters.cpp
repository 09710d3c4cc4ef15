/*
 * Hands an export to the writer of the chosen format, passing source, columns, file and options on
 * unchanged.
 */
#include "search/export/ExportWriters.h"

#include "search/export/ExportRecords.h"

namespace vendaria {

void ExportTable(const TExportSource& source, const std::vector<TExportColumn>& columns, TExportFormat format,
                 const std::filesystem::path& file, const TExportOptions& options) {
    // There is no default case, so a new format needs its own case here; a value without one
    // returns without writing a file.
    switch (format) {
    case TExportFormat::Xlsx:
        WriteXlsxExport(source, columns, file, options);
        return;
    case TExportFormat::Docx:
        WriteDocxExport(source, columns, file, options);
        return;
    case TExportFormat::Text:
        WriteTextExport(source, columns, file, options);
        return;
    case TExportFormat::Xml:
        WriteXmlExport(source, columns, file, options);
        return;
    case TExportFormat::Html:
        WriteHtmlExport(source, columns, file, options);
        return;
    }
}

} // namespace vendaria
