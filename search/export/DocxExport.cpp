// The Word export: three empty paragraphs and a table whose first row holds the captions;
// numeric columns are right-aligned.

#include "search/docx/DocxTableWriter.h"
#include "search/export/ExportRecords.h"
#include "search/export/ExportTarget.h"

namespace vendaria {

void WriteDocxExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options) {
    // The constructor already reports progress 0, so a cancel can end the export before anything
    // is built.
    TExportRecords records(source, columns, options);
    TDocxTableWriter writer;
    writer.SetLandscape(options.landscape);
    writer.SetFontSize(options.fontSize);
    if (!IsBlankText(options.headerText))
        writer.AddParagraph(TExportRecords::Trimmed(options.headerText));
    for (int i = 0; i < 3; ++i)
        writer.AddParagraph({});
    const std::vector<std::string> captions = records.Captions();
    std::vector<TDocxTableWriter::Column> tableColumns;
    // Captions come in the order of columns, so one index serves both.
    for (size_t c = 0; c < columns.size(); ++c)
        tableColumns.push_back({captions[c], columns[c].numeric});
    writer.SetColumns(std::move(tableColumns));
    for (int r = 0; r < records.Count(); ++r) {
        records.Read(r);
        writer.AddRow(records.Cells());
    }
    records.Finish();

    // The target is created only after the record walk, so a walk that is cancelled never reaches
    // it.
    TExportTarget target(file);
    try {
        writer.Save(target.TempPath());
    } catch (const std::exception& e) {
        // A failed save is raised again as EExport with the same message, and Commit is then
        // skipped.
        throw EExport(e.what());
    }
    target.Commit();
}

} // namespace vendaria
