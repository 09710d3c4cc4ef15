#include "app/Wiring.h"

#include "app/CashDeskHooks.h"
#include "app/LocalSettings.h"
#include "app/WaitDialog.h"
#include "controls/DBHintGrid.h"
#include "data/SimpleManager.h"
#include "data/TransactionRetry.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/categorize/Categorize.h"
#include "documents/fill/DocumentFill.h"
#include "documents/notices/Notices.h"
#include "documents/permits/Permits.h"
#include "documents/termperm/TermPerm.h"
#include "originals/TfrmeOriginals.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/TfrmePayments.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/blanks/TemplateStore.h"
#include "search/export/TfrmSaveRep.h"
#include "shell/LoginInfo.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace vendaria {

void InstallRegisterHooks() {
    TRegisterHooks& hooks = RegisterHooks();
    hooks.popUpDelayMs = LocalSettings().PopUpDelay * 1000;
    hooks.quickMenu = [] { return UserSetting().QuickMenu; };
    AddToQuickMenu(PermitsDescription());
    AddToQuickMenu(NoticesDescription());
    hooks.findNotice = [](QWidget* owner, int& notice, int& site, int& holder) {
        return FindNotice(owner, notice, site, holder);
    };
    AddToQuickMenu(TermPermDescription());
    AddToQuickMenu(CategorizeDescription());
    InstallDocumentHooks();
    InstallWindowHooks();
}

void InstallWindowHooks() {
    SetGridExporter([](QTableView& grid, QWidget* parent) { ExportDBGrid(grid, parent); });
    // The widths users give grid columns, per program user, in this machine's settings (one
    // settings object for every grid: a search fits its columns and reads them all).
    auto settings = std::make_shared<QSettings>(QStringLiteral("MORVIK"), QStringLiteral("Vendaria"));
    auto key = [](const QString& column) {
        return QStringLiteral("GridColumns/%1/%2").arg(LoginInfo().User.UserId).arg(column);
    };
    TDBHintGrid::SetWidthMemory(
        {[settings, key](const QString& column) { return settings->value(key(column), 0).toInt(); },
         [settings, key](const QString& column, int width) { settings->setValue(key(column), width); }});
    // A save that waits to run again after another clerk's save shows the wait window.
    SetConflictWaitObserver([](bool waiting) {
        if (!waiting) {
            CloseWaitDialog();
            return;
        }
        ShowWaitDialog(0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void InstallCashDeskHooks() {
    static THybridCashDeskAccess access;
    TCashDeskHooks& hooks = CashDeskHooks();
    hooks.Connect = [] {
        TCashDeskLinkOptions options;
        options.LibraryPath = LocalSettings().CashDeskLibrary;
        ConnectCashDesk(access, options);
    };
    hooks.Disconnect = [] { DisconnectCashDesk(); };
    hooks.IsOpen = [] { return CashDesk() != nullptr; };
    hooks.SyncPayments = [] { TCommonPayment::SyncAllPayments(); };
    TRegisterHooks& tabs = RegisterHooks();
    tabs.paymentsTab = [](QWidget* window) { return new TfrmePayments(window); };
    tabs.startPayments = [](QWidget* tab, const TPaymentDocument& document) {
        static_cast<TfrmePayments*>(tab)->InitPayments(document);
    };
    tabs.resetPayments = [](QWidget* tab) { static_cast<TfrmePayments*>(tab)->ClearPayments(); };
}

void InstallOriginalsHooks() {
    TRegisterHooks& tabs = RegisterHooks();
    tabs.originalsTab = [](QWidget* window) {
        auto* tab = new TfrmeOriginals(window);
        tab->SetDataManager(SharedManager());
        return tab;
    };
    tabs.startOriginals = [](QWidget* tab, int documentId, int kind) {
        static_cast<TfrmeOriginals*>(tab)->ShowOriginals(documentId, kind, true, true);
    };
}

void InstallDocumentHooks() {
    TRegisterHooks& hooks = RegisterHooks();
    hooks.templates = [](int kind) { return TemplatesOfKind(kind); };
    hooks.fillDocument = [](QWidget*, int key, int templateId, int kind, bool pdf) {
        FillDocument(key, templateId, kind, true, pdf ? TDocumentFormat::Pdf : TDocumentFormat::Word);
    };
    hooks.batchTarget = [](QWidget* owner) {
        const QString pdf = QStringLiteral("Документ PDF (*.pdf)");
        QString chosen;
        QString file = QFileDialog::getSaveFileName(
            owner, QStringLiteral("Запис на документите"), QString(),
            QStringLiteral("Документ на Word (*.docx);;%1;;Всички файлове (*.*)").arg(pdf), &chosen);
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += chosen == pdf ? QStringLiteral(".pdf") : QStringLiteral(".docx");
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
