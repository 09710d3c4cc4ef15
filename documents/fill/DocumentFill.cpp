#include "documents/fill/DocumentFill.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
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

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool isPdf(const std::filesystem::path& file) {
    return QString::fromStdString(file.extension().string())
               .compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) == 0;
}

// Converts the filled Word document into target as PDF and removes the Word document. Without
// a converter the user is told and the Word document is what is left (returned). Empty when
// cancelled (the Word document removed as well).
std::filesystem::path convertToPdf(const std::filesystem::path& docx, const std::filesystem::path& target,
                                   int copies, const std::function<bool()>& cancelled) {
    if (FindDocumentConverter().empty()) {
        Prompt().Warning(QStringLiteral("Няма инсталирана програма за преобразуване в PDF. "
                                        "Документът е записан във формат на Word."));
        return docx;
    }
    TTemporaryFile source(docx);
    const std::filesystem::path pdf = ConvertDocument(docx, "pdf", 120 + copies / 2, cancelled);
    if (pdf.empty())
        return {};
    // The converter's private folder is the result's grandparent.
    const TTemporaryFile folder(pdf.parent_path().parent_path());
    std::filesystem::copy_file(pdf, target, std::filesystem::copy_options::overwrite_existing);
    return target;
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
    if (firstRowOnly) {
        result = source.Fill(DocumentValues(TDataRow::FromQuery(q), kind, true, settings));
    } else {
        TDocxBatch copies(source, false);
        for (; !q.Eof(); q.Next())
            copies.Append(DocumentValues(TDataRow::FromQuery(q), kind, true, settings));
        result = copies.Package();
    }
    std::filesystem::path file;
    if (format == TDocumentFormat::Pdf) {
        const std::filesystem::path docx = NewDocumentFile(".docx");
        result.Save(docx);
        const std::filesystem::path pdf = NewKeptDocumentFile(".pdf");
        std::error_code ignored;
        try {
            file = convertToPdf(docx, pdf, 1, {});
        } catch (...) {
            std::filesystem::remove(pdf, ignored);
            throw;
        }
        if (file != pdf)
            std::filesystem::remove(pdf, ignored);
        if (file == docx) { // no converter: the Word document is kept instead
            file = NewKeptDocumentFile(".docx");
            std::filesystem::copy_file(docx, file, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(docx);
        }
    } else {
        file = NewKeptDocumentFile(".docx");
        result.Save(file);
    }
    if (!OpenDocumentFile(file))
        Prompt().Warning(QStringLiteral("Документът е записан във файл %1, но не може да бъде отворен!")
                             .arg(QString::fromStdString(file.string())));
    return file;
}

std::filesystem::path FillRecordFile(const TDataRow& row, int kind, int templateId,
                                     const std::filesystem::path& templateFile) {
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
    const size_t where = lastSql.text.rfind(" where ");
    statement.text = where == std::string::npos ? lastSql.text + " " : lastSql.text.substr(0, where + 1);
    statement.text += lastWhere.text;
    statement.params = lastSql.params;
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
    if (isPdf(target)) {
        const std::filesystem::path docx = NewDocumentFile(".docx");
        batch.Save(docx);
        if (progress) {
            progress->setLabelText(QStringLiteral("Преобразуване в PDF..."));
            progress->setRange(0, 0);
        }
        std::filesystem::path written = convertToPdf(docx, target, rows.RecordCount(), cancelled);
        if (written.empty())
            return false;
        if (written == docx) { // no converter: the Word file beside the chosen one
            target.replace_extension(".docx");
            std::filesystem::copy_file(docx, target, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(docx);
        }
    } else {
        batch.Save(target);
    }
    progress.reset();
    if (!OpenDocumentFile(target))
        Prompt().Warning(QStringLiteral("Документът е записан във файл %1, но не може да бъде отворен!")
                             .arg(ToQString(target.string())));
    return true;
}

} // namespace vendaria
