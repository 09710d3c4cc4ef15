#include "app/Wiring.h"

#include "app/CashDeskHooks.h"
#include "app/LocalSettings.h"
#include "app/PaymentPrepareSearch.h"
#include "app/WaitDialog.h"
#include "controls/DBHintGrid.h"
#include "data/SimpleManager.h"
#include "data/TransactionRetry.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "documents/TfrmRegister.h"
#include "documents/TfrmeSearchFields.h"
#include "documents/TfrmeSrchRegister.h"
#include "documents/categorize/Categorize.h"
#include "documents/fill/DocumentFill.h"
#include "documents/notices/Notices.h"
#include "documents/permits/Permits.h"
#include "documents/termperm/TermPerm.h"
#include "originals/TfrmeOriginals.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentRegister.h"
#include "payments/TfrmePaymentGroup.h"
#include "payments/TfrmePaymentReport.h"
#include "payments/TfrmePayments.h"
#include "payments/TfrmeSrchPaymentPrepare.h"
#include "search/SelectComposer.h"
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
    // The delay is copied here in milliseconds, so a later change has to be written to the hook
    // again, as the settings window does. The quick menu switch below is read afresh on each call.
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
    // The user id is read at each call, so after another login the widths of that user apply. For
    // user 7 and column NAME the key is GridColumns/7/NAME; the grid isn't part of it, so columns
    // of the same name share a width.
    auto key = [](const QString& column) {
        return QStringLiteral("GridColumns/%1/%2").arg(LoginInfo().User.UserId).arg(column);
    };
    // Both lambdas hold the shared settings object, which keeps it alive after this function
    // returns. A width never saved reads as 0.
    TDBHintGrid::SetWidthMemory(
        {[settings, key](const QString& column) { return settings->value(key(column), 0).toInt(); },
         [settings, key](const QString& column, int width) { settings->setValue(key(column), width); }});
    // A save that waits to run again after another clerk's save shows the wait window.
    SetConflictWaitObserver([](bool waiting) {
        // The observer is called with true when the wait begins and with false when it ends, and
        // the second call takes the window away.
        if (!waiting) {
            CloseWaitDialog();
            return;
        }
        // The length of the wait isn't known, so a maximum of 0 shows a busy gauge.
        ShowWaitDialog(0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void InstallCashDeskHooks() {
    // Static because the Connect hook uses it long after this function has returned.
    static THybridCashDeskAccess access;
    TCashDeskHooks& hooks = CashDeskHooks();
    hooks.Connect = [] {
        // The library path is taken at the moment of connecting, so a path changed in the settings
        // applies to the next connection without installing the hooks again.
        TCashDeskLinkOptions options;
        options.LibraryPath = LocalSettings().CashDeskLibrary;
        ConnectCashDesk(access, options);
    };
    hooks.Disconnect = [] { DisconnectCashDesk(); };
    hooks.IsOpen = [] { return CashDesk() != nullptr; };
    hooks.SyncPayments = [] { TCommonPayment::SyncAllPayments(); };
    TRegisterHooks& tabs = RegisterHooks();
    tabs.paymentsTab = [](QWidget* window) { return new TfrmePayments(window); };
    // The tab must be the widget that paymentsTab created; the cast doesn't verify it.
    tabs.startPayments = [](QWidget* tab, const TPaymentDocument& document) {
        static_cast<TfrmePayments*>(tab)->InitPayments(document);
    };
    tabs.resetPayments = [](QWidget* tab) { static_cast<TfrmePayments*>(tab)->ClearPayments(); };
    InstallPaymentToolHooks();
}

void InstallPaymentToolHooks() {
    // Every register window with a payment type gets the report; all but the registrations
    // the group requests and their criteria panel. The window's description gives the type.
    TRegisterHooks& tabs = RegisterHooks();
    // Works only for register windows, since the widget is cast to TfrmRegister without a check.
    const auto payTypeOf = [](QWidget* window) {
        return static_cast<TfrmRegister*>(window)->Description().payType();
    };
    // Type 7 is excluded by number although it may have a payment register, so it can get the
    // report tab but not the group payments.
    const auto grouped = [](int payType) { return payType != 7 && PaymentRegisterOf(payType) != nullptr; };
    // A payment type without a register gives nullptr, meaning no report tab for that window.
    tabs.paymentReportTab = [payTypeOf](QWidget* window) -> QWidget* {
        const TPaymentRegister* reg = PaymentRegisterOf(payTypeOf(window));
        if (!reg)
            return nullptr;
        auto* report = new TfrmePaymentReport(*reg);
        // The first function lists the letter templates and the second fills the chosen one for
        // the rows of the last search. Both use kind 4, so the templates offered match the batch
        // that is run.
        report->SetLetters(
            [] {
                std::vector<std::pair<int, QString>> items;
                if (RegisterHooks().templates)
                    for (const TTemplateItem& t : RegisterHooks().templates(4))
                        items.emplace_back(t.id, t.name);
                return items;
            },
            [](QWidget* owner, const TCondition& lastSql, const TCondition& lastWhere, int templateId) {
                // The hooks are looked up when a letter is requested, so the document hooks may be
                // installed after this function. Without them the request does nothing.
                TRegisterHooks& hooks = RegisterHooks();
                if (!hooks.fillBatch || !hooks.batchTarget)
                    return;
                const QString target = hooks.batchTarget(owner);
                // An empty target means the user cancelled the save dialog, and no documents are
                // produced.
                if (!target.isEmpty())
                    hooks.fillBatch(owner,
                                    TBatchRequest{lastSql, lastWhere, 4, templateId, "P_ID", target, false},
                                    [] { return false; });
            });
        return report;
    };
    tabs.groupPaymentsTab = [payTypeOf, grouped](QWidget* window) -> QWidget* {
        const int payType = payTypeOf(window);
        return grouped(payType) ? new TfrmePaymentGroup(payType) : nullptr;
    };
    tabs.startGroupPayments = [](QWidget* tab, const TCondition& lastSql, const TSimpleMemData& results) {
        static_cast<TfrmePaymentGroup*>(tab)->PrepareGroup(lastSql, results);
    };
    tabs.paymentPrepare = [grouped](TfrmeSrchRegister& criteria, int payType) {
        if (!grouped(payType))
            return;
        // Indexed by payment type minus one: type 1 uses licenses_hist and type 5 taxi_hist. The
        // order must follow the type numbers, and a further groupable type needs its table added
        // at its place.
        static const char* const kHistoryTables[] = {"licenses_hist", "termperm_hist", "notice_hist", "cat",
                                                     "taxi_hist"};
        auto* panel = new TfrmeSrchPaymentPrepare;
        auto* search =
            new TPaymentPrepareSearch(panel, DocumentKeyColumn(payType), kHistoryTables[payType - 1]);
        // The panel's check box is read through the lambda at the time of the search, so it needs
        // no copy of the state here.
        criteria.EmbedPaymentPrepare(search, panel, [panel] { return panel->IsChecked(); });
    };
}

void InstallOriginalsHooks() {
    TRegisterHooks& tabs = RegisterHooks();
    tabs.originalsTab = [](QWidget* window) {
        auto* tab = new TfrmeOriginals(window);
        // The shared manager is fetched when a tab is created and not at installation, so this may
        // run before the connection is set up.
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
    // Returns the file to write, or an empty string when the user cancels.
    hooks.batchTarget = [](QWidget* owner) {
        const QString pdf = QStringLiteral("Документ PDF (*.pdf)");
        QString chosen;
        QString file = QFileDialog::getSaveFileName(
            owner, QStringLiteral("Запис на документите"), QString(),
            QStringLiteral("Документ на Word (*.docx);;%1;;Всички файлове (*.*)").arg(pdf), &chosen);
        // An extension is added only when the name has none: "letters" becomes "letters.pdf" under
        // the PDF filter and "letters.docx" under the other two. A typed extension wins over the
        // filter, so "letters.docx" stays as it is even with PDF selected.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += chosen == pdf ? QStringLiteral(".pdf") : QStringLiteral(".docx");
        return file;
    };
    hooks.fillBatch = [](QWidget* owner, const TBatchRequest& request,
                         const std::function<bool()>& cancelled) {
        return FillBatch(owner, request, cancelled);
    };
    // The search fields get a function and not a finished list, so the descriptions are asked for
    // by kind when they are needed.
    TfrmeSearchFields::SetCatalogueSource(
        [](int kind) { return TBlankFieldDesc::CurrentDescriptions(kind); });
}

} // namespace vendaria
