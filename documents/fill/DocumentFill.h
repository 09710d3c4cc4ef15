#pragma once
// Documents from templates: one filled document for a record, one file for a row already read,
// and a batch holding a filled copy per row of a search's result, shown with the document
// opener. Messages go through the prompt.

#include "documents/fill/DocumentValues.h"
#include "search/Criteria.h"

#include <filesystem>
#include <functional>

class QWidget;

namespace vendaria {

struct TBatchRequest;

// What a filled document is handed over as. A PDF is the filled Word document converted by the
// office suite; without one installed the user is told and gets the Word document.
enum class TDocumentFormat { Word, Pdf };

// Fills the template with the record's data statement and shows the result. With firstRowOnly
// unset every row of the statement gives a copy. Returns the file shown, empty when it stopped
// (the user was told why).
std::filesystem::path FillDocument(int recordId, int templateId, int kind, bool firstRowOnly = true,
                                   TDocumentFormat format = TDocumentFormat::Word);

// A new file holding the template file filled with the row (batch rules). Raises
// "Няма избран шаблон!" when no template is chosen.
std::filesystem::path FillRecordFile(const TDataRow& row, int kind, int templateId,
                                     const std::filesystem::path& templateFile);

// The statement a batch re-runs: the search's statement up to its last " where " followed by
// the stored conditions and order (unchanged when it already ends with them or they are blank).
TCondition BatchStatement(const TCondition& lastSql, const TCondition& lastWhere);

// Re-runs the search and writes one copy of the template per row into the request's target,
// a page break between copies when asked; cancelled() is asked after each copy. A target ending
// in ".pdf" gets the whole batch as one PDF (cancelled() is asked while it converts, too; without
// a converter the Word file goes beside it). Shows the progress in a window over owner. True when
// the file was written and shown; false when the result was empty (a warning), it was cancelled
// (no file) or it failed (raises).
bool FillBatch(QWidget* owner, const TBatchRequest& request, const std::function<bool()>& cancelled);

} // namespace vendaria
