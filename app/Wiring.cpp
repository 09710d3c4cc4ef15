#include "app/Wiring.h"

#include "app/CashDeskHooks.h"
#include "app/LocalSettings.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/fill/DocumentFill.h"
#include "documents/permits/Permits.h"
#include "documents/termperm/TermPerm.h"
#include "payments/CashDeskLink.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/blanks/TemplateStore.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QFileDialog>

namespace vendaria {

void InstallRegisterHooks() {
    TRegisterHooks& hooks = RegisterHooks();
    hooks.popUpDelayMs = LocalSettings().PopUpDelay * 1000;
    hooks.quickMenu = [] { return UserSetting().QuickMenu; };
    AddToQuickMenu(PermitsDescription());
    AddToQuickMenu(TermPermDescription());
    InstallDocumentHooks();
    InstallWindowHooks();
}

void InstallWindowHooks() {
    SetGridExporter([](QTableView& grid, QWidget* parent) { ExportDBGrid(grid, parent); });
}

void InstallCashDeskHooks() {
    static THybridCashDeskAccess access;
    TCashDeskHooks& hooks = CashDeskHooks();
    hooks.Connect = [] { ConnectCashDesk(access); };
    hooks.Disconnect = [] { DisconnectCashDesk(); };
    hooks.IsOpen = [] { return CashDesk() != nullptr; };
}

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
