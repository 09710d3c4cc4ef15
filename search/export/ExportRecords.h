#pragma once
// TExportRecords: the record walk shared by the export writers, and the writers of each format: each record's
// trimmed cell texts for the chosen columns, with progress reports that may cancel the export.

#include "search/export/ExportWriters.h"

#include <string>
#include <vector>

namespace vendaria {

class TExportRecords {
public:
    TExportRecords(const TExportSource& source, const std::vector<TExportColumn>& columns,
                   const TExportOptions& options);

    int Count() const { return m_count; }
    // Fills Cells() with the record's texts; reports progress now and then (EExportCancelled).
    void Read(int record);
    // Reports the end of the walk (EExportCancelled when cancelled at the last moment).
    void Finish();
    std::vector<std::string>& Cells() { return m_cells; }
    // The captions of the columns, trimmed.
    std::vector<std::string> Captions() const;

    // A cell text as the export writes it: blanks and line breaks removed from both ends.
    static std::string Trimmed(std::string_view text);

private:
    void report(int done);

    const TExportSource& m_source;
    const std::vector<TExportColumn>& m_columns;
    const TExportOptions& m_options;
    int m_count;
    std::string m_raw;
    std::vector<std::string> m_cells;
};

// True when the text holds nothing but blanks and line breaks.
bool IsBlankText(std::string_view text);

// The writers of each format (ExportTable chooses among them).
void WriteXlsxExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options);
void WriteDocxExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options);
void WriteTextExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options);
void WriteXmlExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                    const std::filesystem::path& file, const TExportOptions& options);
void WriteHtmlExport(const TExportSource& source, const std::vector<TExportColumn>& columns,
                     const std::filesystem::path& file, const TExportOptions& options);

} // namespace vendaria
