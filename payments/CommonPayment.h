#pragma once
// TCommonPayment: the only way to the cash desk. Fee requests become tax orders in the cash
// desk and PAYMENT rows here; local payments are PAYMENT rows only (P_TOID 0). Every call
// raises on failure (EPayment with the user's message) and shows nothing, so windows and
// batches use the same calls; the windows decide what to show.
//
// The cash desk and the database end alike: a tax order made for a request whose database
// part rolls back is deleted again (a changed amount is put back), also when the rollback is
// that of a caller's larger transaction. A compensation that itself fails is named in the
// raised message with the tax-order ids left behind and written to the action log.

#include "data/Value.h"
#include "foundation/Exception.h"
#include "payments/PaymentDocument.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

class ICashDesk;
class TSimpleManager;

VENDARIA_EXCEPTION(EPayment, Exception);

// One request to make (InsertTaxOrder).
struct TTaxOrderInsert {
    int DocumentId = 0;
    int FirmId = 0;
    int TaxCode = 0;
    double Amount = 0;
    std::string OrderText;    // P_INFO; the cash desk gets it with the year
    std::string DocumentText; // names the document for the cash desk
    Date DueDate;
    Date PeriodStart, PeriodEnd;
    int Year = 0; // 0 = none
    double Extra1 = 0, Extra2 = 0;
    std::int16_t Extra3 = 0;
    int PaymentType = 0;
    std::int64_t LogGroup = 0;
};

// The period of a fee chosen by the user: false skips the fee. `from`/`to` come preset.
using TPeriodChooser = std::function<bool(Date& from, Date& to, std::string& periodText)>;

// What a synchronisation did, and where its time went.
struct TSyncReport {
    int Rows = 0;     // requests asked about
    int Updated = 0;  // rows written
    int Annulled = 0; // rows newly marked annulled
    double LibrarySeconds = 0;
    double DatabaseSeconds = 0;
};

class TCommonPayment {
public:
    static constexpr const char* kLinkError = "Грешка при връзка с модул Каса!";
    static constexpr const char* kFlagsNew = "11000000000000000000";
    static constexpr const char* kInsertError = "Грешка при запис на заявка за плащане!!!";
    static constexpr const char* kSyncError = "Грешка при синхронизиране на плащания!!!";
    // Room for the invoice numbers the synchronisations allot (bytes with the final zero).
    static constexpr int kWideInvoiceRoom = 1000;
    static constexpr int kNarrowInvoiceRoom = 100;

    // The fee's requests: one per cash-desk code of the fee (taxId 0: the cash desk offers its
    // fees). Returns the request numbers made; a code the cash desk will not tune stops the
    // whole operation (returning what was made so far); a period the chooser refuses skips
    // that code. Right 1601.
    static std::vector<int> AddTaxOrders(const TPaymentDocument& document, int taxId, std::int64_t logGroup,
                                         const TPeriodChooser& choosePeriod);
    // One tax order and its PAYMENT row in one transaction (joining the caller's); the request
    // number.
    static int InsertTaxOrder(const TTaxOrderInsert& request);
    // The cash desk's correspondent id for the firm (negative: the cash desk refused).
    static int InsertCorrenspondent(int firmId);
    // The amount in the cash desk and in PAYMENT. False when the cash desk refused. Right 1602.
    // The action-log entry is "№n/date, firm, такса fee" unless a comment is given (the
    // payments tab's), which is written with the long text instead.
    static bool ChangeRequestPrice(int documentId, int taxOrderId, double amount, int number, int paymentType,
                                   const std::string& dateText, const std::string& firmName,
                                   const std::string& feeText, const std::string& logComment = {},
                                   const std::string& logText = {});
    // The order deleted in the cash desk with the reason and its row deleted. Right 1604.
    static void RemoveTaxOrder(int documentId, int taxOrderId, int number, int paymentType,
                               const std::string& reason, const std::string& firmName,
                               const std::string& feeText, const std::string& dateText,
                               std::int64_t logGroup);
    // A live request of the document within [from, to] / exactly for [from, to].
    static bool HasRequestWithin(int documentId, int paymentType, Date from, Date to);
    static bool HasRequestFor(int documentId, int paymentType, Date from, Date to);
    // Refreshes requests from the cash desk: every request (local payments skipped), one
    // document's, one request.
    static TSyncReport SyncAllPayments();
    static void SyncDocumentPayments(int documentId, int paymentType);
    static void SyncWithDavu(int documentId, int paymentType, int taxOrderId);
    // A copy of the source document's newest live request for the new document and period;
    // the new request number.
    static int QueryRepeat(int sourceDocumentId, int newDocumentId, int paymentType, Date periodStart,
                           Date periodEnd, const std::string& documentText, std::int64_t logGroup);

    // A local payment (P_TOID 0): number below 1 adds one. The request number. Right 1601.
    struct TLocalPayment {
        Date PeriodStart, PeriodEnd;
        double Amount = 0, Interest = 0;
        std::string Comment, InvoiceNumbers;
        Date InvoiceDate;
    };
    static int SaveLocalPayment(int documentId, int firmId, int paymentType, int number,
                                const TLocalPayment& payment);
    // Deletes a request from the payments tab: a cash-desk order goes with it (DeleteTaxOrder;
    // false when the cash desk refused and nothing changed), a local payment never touches the
    // cash desk. Right 1604.
    static bool DeleteRequest(int documentId, int number, int paymentType);

    // The open cash desk, or EPayment(kLinkError).
    static ICashDesk& Desk();
    // The request's action-log text: "№n,дата: d; такса: t; заявена от f".
    static std::string RequestLogText(int documentId, int number, int paymentType);
    // The cash-desk codes of a fee's code text: one code, or a comma list (runs of commas count
    // as one, blanks around a code are ignored). Raises "Грешка при запис на такса!!!" for a
    // piece that is not a number; no code is ever put into a statement's text.
    static std::vector<int> TaxCodes(const std::string& codeText);
    // The day as a bound value (midnight).
    static Value DayValue(Date day);
    // The day as "dd.mm.yyyy".
    static std::string DayText(Date day);
    // "12,5" and "12.5" alike; false for anything else or a negative amount.
    static bool ParseAmount(const std::string& text, double& amount);

private:
    static TSimpleManager& manager();
};

} // namespace vendaria
