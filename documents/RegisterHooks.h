#pragma once
// The services a register window takes from subsystems that sit beside it (Word documents,
// payments, originals). Each subsystem installs its part at start-up; a window
// hides or disables what is not installed.

#include "payments/PaymentDocument.h"
#include "search/Criteria.h"
#include "search/blanks/TemplateStore.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vendaria {

class TSimpleMemData;
class TfrmeSrchRegister;

// What a batch of documents is made from: the last search and where the result goes.
struct TBatchRequest {
    TCondition lastSql;
    TCondition lastWhere;
    int templateKind = 0;
    int templateId = 0;
    std::string keyColumn;
    QString target;
    bool pageBreaks = false;
};

struct TRegisterHooks {
    // The pop-up delay of the party choosers in ms (the "PopUpDelay" setting; 0: on Enter).
    int popUpDelayMs = 0;
    // Whether the quick menu is shown ("Показва бързо меню"); unset: never.
    std::function<bool()> quickMenu;
    // The Word templates of a template kind.
    std::function<std::vector<TTemplateItem>(int templateKind)> templates;
    // One document filled for a record and shown, as a Word document or as PDF.
    std::function<void(QWidget* owner, int key, int templateId, int templateKind, bool pdf)> fillDocument;
    // A batch of documents into one file; cancelled() is polled between records. False when
    // it stopped (cancelled or failed; the hook reports failures itself).
    std::function<bool(QWidget* owner, const TBatchRequest& request, const std::function<bool()>& cancelled)>
        fillBatch;
    // The file the batch goes to (a save dialog offering Word and PDF); empty when the user cancelled.
    std::function<QString(QWidget* owner)> batchTarget;
    // The notice finder: a chosen notice with its site and holder; false when none was chosen.
    std::function<bool(QWidget* owner, int& notice, int& site, int& holder)> findNotice;
    // The tabs of later subsystems, created for a window when installed.
    std::function<QWidget*(QWidget* window)> originalsTab;
    std::function<QWidget*(QWidget* window)> paymentsTab;
    std::function<QWidget*(QWidget* window)> paymentReportTab;
    std::function<QWidget*(QWidget* window)> groupPaymentsTab;
    // The payments tab (made by paymentsTab) started on a document, and reset when left.
    std::function<void(QWidget* tab, const TPaymentDocument& document)> startPayments;
    std::function<void(QWidget* tab)> resetPayments;
    // The originals tab (made by originalsTab) started on a document of a kind (ORIGINALS_RESID).
    std::function<void(QWidget* tab, int documentId, int kind)> startOriginals;
    // The group-payments tab (made by groupPaymentsTab) started on the last search and its rows
    // ("Ген. Заявки").
    std::function<void(QWidget* tab, const TCondition& lastSql, const TSimpleMemData& results)>
        startGroupPayments;
    // Embeds the payments' criteria panel in a register's criteria (payment type given); its
    // box, while ticked, makes the search return each document with its request for a period.
    std::function<void(TfrmeSrchRegister& criteria, int payType)> paymentPrepare;
};

// The program-wide hooks.
TRegisterHooks& RegisterHooks();

} // namespace vendaria
