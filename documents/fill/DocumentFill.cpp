/*
 * Fills Word templates from database rows and writes the result as a Word file or a PDF. The
 * single and the batch path run alike: check the template number, run a statement, turn each row
 * into placeholder values with DocumentValues, fill the template, pass the package to saveAs and
 * open the file. FillRecordFile takes a row already read, so it neither queries nor opens
 * anything. A missing template is a warning in FillDocument but an exception in the other two.
 */
#include "documents/fill/DocumentFill.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "documents/RegisterHooks.h"
#include "documents/fill/DocumentStatement.h"
#include "foundation/Exception.h"
#include "search/blanks/DocumentFiles.h"
#include "search/blanks/TemplateStore.h"
#include "search/docx/DocxTemplate.h"
#include "search/docx/LegacyDocument.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

namespace vendaria {

namespace {

const char* const kNoTemplate = "Няма избран шаблон!";
const char* const kNoData = "Възникнала е грешка при попълване на заявката за шаблон!";

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool isPdf(const std::filesystem::path& file) {
    return QString::fromStdString(file.extension().string())
               .compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) == 0;
}

// Whether a PDF can be made; when not, the user is told that the Word document comes instead.
bool pdfPossible() {
    if (!FindDocumentConverter().empty())
        return true;
    Prompt().Warning(QStringLiteral("Няма инсталирана програма за преобразуване в PDF. "
                                    "Документът е записан във формат на Word."));
    return false;
}

// Writes the filled package to target, as it is or converted to PDF (through a scratch Word
// file in the work folder). False when the conversion was cancelled: target is then not written.
bool saveAs(const TDocxPackage& package, const std::filesystem::path& target, bool pdf, int copies,
            const std::function<bool()>& cancelled) {
    if (!pdf) {
        package.Save(target);
        return true;
    }
    const TTemporaryFile docx(NewDocumentFile(".docx"));
    package.Save(docx.Path());
    // The third argument grows with the batch by integer division: 1 copy gives 120, 50 copies
    // give 145. An empty path coming back is taken as a cancellation.
    const std::filesystem::path converted = ConvertDocument(docx.Path(), "pdf", 120 + copies / 2, cancelled);
    if (converted.empty())
        return false;
    // The converter's private folder is the result's grandparent.
    const TTemporaryFile folder(converted.parent_path().parent_path());
    // A batch target is chosen by the caller and may exist already; without this option copy_file
    // would fail on it.
    std::filesystem::copy_file(converted, target, std::filesystem::copy_options::overwrite_existing);
    return true;
}

} // namespace

std::filesystem::path FillDocument(int recordId, int templateId, int kind, bool firstRowOnly,
                                   TDocumentFormat format) {
    if (templateId <= 0) {
        Prompt().Warning(QString::fromUtf8(kNoTemplate));
        return {};
    }
    const std::string statement = DocumentStatement(kind);
    if (statement.empty())
        throw Exception("Няма заявка за документи от вид " + std::to_string(kind) + ".");
    const TDocxTemplate source = LoadTemplate(templateId);
    WaitCursor wait;
    const TFillSettings settings = TFillSettings::Current();
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("ID").SetAsInteger(recordId);
    q.Execute(statement, true);
    if (q.Eof()) {
        Prompt().Error(QString::fromUtf8(kNoData));
        return {};
    }
    TDocxPackage result;
    // One record can give several rows, as a taxi does with several drivers. Both branches pass
    // true for single, so copies made here get the figures of a single document and not the
    // shorter batch set.
    if (firstRowOnly) {
        result = source.Fill(DocumentValues(TDataRow::FromQuery(q), kind, true, settings));
    } else {
        TDocxBatch copies(source, false);
        for (; !q.Eof(); q.Next())
            copies.Append(DocumentValues(TDataRow::FromQuery(q), kind, true, settings));
        result = copies.Package();
    }
    // The format is tested first because pdfPossible shows a message when there is no converter,
    // which a Word request must not trigger.
    const bool pdf = format == TDocumentFormat::Pdf && pdfPossible();
    const std::filesystem::path file = NewKeptDocumentFile(pdf ? ".pdf" : ".docx");
    try {
        saveAs(result, file, pdf, 1, {});
    } catch (...) {
        // A failed save must not leave a partial file behind. The error_code form of remove does
        // not throw, so the original exception is the one that reaches the caller.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
    if (!OpenDocumentFile(file))
        Prompt().Warning(QStringLiteral("Документът е записан във файл %1, но не може да бъде отворен!")
                             .arg(QString::fromStdString(file.string())));
    return file;
}

std::filesystem::path FillRecordFile(const TDataRow& row, int kind, int templateId,
                                     const std::filesystem::path& templateFile) {
    // The number only shows that a template was chosen; the content is read from templateFile.
    if (templateId <= 0)
        throw Exception(kNoTemplate);
    const TDocxTemplate source = TDocxTemplate::Open(templateFile);
    const std::filesystem::path file = NewDocumentFile(".docx");
    source.Fill(DocumentValues(row, kind, false, TFillSettings::Current())).Save(file);
    return file;
}

TCondition BatchStatement(const TCondition& lastSql, const TCondition& lastWhere) {
    if (blank(lastWhere.text) || lastSql.text.ends_with(lastWhere.text))
        return lastSql;
    TCondition statement;
    // The cut keeps the space and drops the word "where", so lastWhere has to bring its own:
    // "select * from t where a=1" with "where a=1 order by b" gives "select * from t where a=1
    // order by b". With no " where " found, the stored text is simply appended after a space.
    const size_t where = lastSql.text.rfind(" where ");
    statement.text = where == std::string::npos ? lastSql.text + " " : lastSql.text.substr(0, where + 1);
    statement.text += lastWhere.text;
    statement.params = lastSql.params;
    // Parameters are merged by name and the search's own value wins: a=1 with a=2 and b=3 gives
    // a=1 and b=3.
    for (const auto& param : lastWhere.params) {
        bool known = false;
        for (const auto& existing : statement.params)
            known = known || existing.first == param.first;
        if (!known)
            statement.params.push_back(param);
    }
    return statement;
}

bool FillBatch(QWidget* owner, const TBatchRequest& request, const std::function<bool()>& cancelled) {
    if (request.templateId <= 0)
        throw Exception(kNoTemplate);
    const TCondition statement = BatchStatement(request.lastSql, request.lastWhere);
    // The rows are copied into memory and the query's scope ends before any filling starts; the
    // count is then known for the empty check and for the progress range.
    TSimpleMemData rows("BatchRows");
    {
        WaitCursor wait;
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        statement.BindTo(q.Params());
        q.Execute(statement.text, true);
        rows.LoadFrom(q);
    }
    if (rows.RecordCount() == 0) {
        Prompt().Warning(QString::fromUtf8(kNoData));
        return false;
    }
    const TDocxTemplate source = LoadTemplate(request.templateId);
    const TFillSettings settings = TFillSettings::Current();

    std::unique_ptr<QProgressDialog> progress;
    if (owner) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Попълване на документи..."), QString(),
                                                     0, rows.RecordCount(), owner);
        progress->setWindowTitle(QStringLiteral("Моля, изчакайте"));
        progress->setCancelButton(nullptr);
        progress->setWindowModality(Qt::NonModal); // the abort button of the window stays usable
        progress->setMinimumDuration(0);
        // Reaching the maximum would otherwise hide the window while the file is still to be
        // saved.
        progress->setAutoClose(false);
        progress->setValue(0);
    }
    TDocxBatch batch(source, request.pageBreaks);
    for (int i = 0; i < rows.RecordCount(); ++i) {
        batch.Append(DocumentValues(TDataRow::FromMemData(rows, rows.ViewRow(i)), request.templateKind, false,
                                    settings));
        if (progress)
            progress->setValue(i + 1);
        if (cancelled && cancelled())
            return false;
    }
    std::filesystem::path target = ToUtf8(request.target);
    // Letter case is ignored, so LIST.PDF counts as a PDF target; without a converter it becomes
    // LIST.docx.
    const bool pdf = isPdf(target) && pdfPossible();
    if (isPdf(target) && !pdf)
        target.replace_extension(".docx"); // the Word file beside the chosen one
    if (pdf && progress) {
        progress->setLabelText(QStringLiteral("Преобразуване в PDF..."));
        // A range from 0 to 0 makes the bar a busy indicator, as the conversion reports no steps.
        progress->setRange(0, 0);
    }
    if (!saveAs(batch.Package(), target, pdf, rows.RecordCount(), cancelled))
        return false;
    // Closed before the file is opened, so that a warning does not appear beside a window that
    // still shows progress.
    progress.reset();
    if (!OpenDocumentFile(target))
        Prompt().Warning(QStringLiteral("Документът е записан във файл %1, но не може да бъде отворен!")
                             .arg(ToQString(target.string())));
    return true;
}

} // namespace vendaria
