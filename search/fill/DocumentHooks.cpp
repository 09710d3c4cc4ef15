/*
 * Stores capture-free lambdas in the shared register hooks and in the search-field frame, so they
 * stay valid after the installing function returns. Template lookup, filling, file choice and
 * batch work happen when a hook is invoked, so installation has to come before those hooks are
 * used.
 */
#include "search/fill/DocumentHooks.h"

#include "documents/RegisterHooks.h"
#include "documents/TfrmeSearchFields.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/fill/DocumentFill.h"
#include "search/fill/TemplateStore.h"

#include <QFileDialog>

namespace vendaria {

void InstallDocumentHooks() {
    TRegisterHooks& hooks = RegisterHooks();
    hooks.templates = [](int kind) { return TemplatesOfKind(kind); };
    hooks.fillDocument = [](QWidget*, int key, int templateId, int kind) {
        FillDocument(key, templateId, kind, true);
    };
    hooks.batchTarget = [](QWidget* owner) {
        QString file =
            QFileDialog::getSaveFileName(owner, QStringLiteral("Запис на документите"), QString(),
                                         QStringLiteral("Документ на Word (*.docx);;Всички файлове (*.*)"));
        // A cancelled dialog gives an empty name, which must stay empty here. "report" becomes
        // "report.docx", while "report.txt" is kept.
        if (!file.isEmpty() && !file.contains(QLatin1Char('.')))
            file += QStringLiteral(".docx");
        return file;
    };
    hooks.fillBatch = [](QWidget* owner, const TBatchRequest& request,
                         const std::function<bool()>& cancelled) {
        return FillBatch(owner, request, cancelled);
    };
    TfrmeSearchFields::SetCatalogueSource(
        [](int kind) { return TBlankFieldDesc::CurrentDescriptions(kind); });
}

} // namespace vendaria
