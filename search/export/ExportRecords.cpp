/*
 * Walks a source's records one at a time into a single reused row of trimmed texts, reporting
 * progress on the way. The source, columns and options are held by reference and must outlive the
 * walk.
 */
#include "search/export/ExportRecords.h"

#include "foundation/TextUtils.h"

namespace vendaria {

namespace {
constexpr int kProgressStep = 256;
}

TExportRecords::TExportRecords(const TExportSource& source, const std::vector<TExportColumn>& columns,
                               const TExportOptions& options)
    : m_source(source), m_columns(columns), m_options(options), m_count(source.RecordCount()),
      m_cells(columns.size()) {
    report(0);
}

std::string TExportRecords::Trimmed(std::string_view text) {
    return TrimSet(text, kBlankChars);
}

void TExportRecords::Read(int record) {
    // Reports come at records 256, 512 and so on; record 0 is left out because the constructor has
    // reported it.
    if (record > 0 && record % kProgressStep == 0)
        report(record);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        m_source.CellText(record, m_columns[c].index, m_raw);
        m_cells[c] = Trimmed(m_raw);
    }
}

void TExportRecords::Finish() {
    report(m_count);
}

std::vector<std::string> TExportRecords::Captions() const {
    std::vector<std::string> captions;
    for (const TExportColumn& column : m_columns)
        captions.push_back(Trimmed(column.caption.toStdString()));
    return captions;
}

void TExportRecords::report(int done) {
    // Without a callback the export cannot be cancelled; a false answer leaves the writer through
    // the exception.
    if (m_options.progress && !m_options.progress(done, m_count))
        throw EExportCancelled("Записът е прекъснат.");
}

bool IsBlankText(std::string_view text) {
    return TrimSet(text, kBlankChars).empty();
}

} // namespace vendaria
