#pragma once
// The payment report of a register ("Справка плащания"): its documents with their requests,
// filtered by the report's criteria, as one select statement with its bound values. The fee's
// cash-desk codes, the typed firm and the days are bound, never written into the statement.

#include "data/Value.h"
#include "payments/PaymentRegister.h"
#include "search/Criteria.h"

#include <string>
#include <vector>

namespace vendaria {

// "Плащания": every request, paid, unpaid, documents without a request, unpaid or without.
enum TReportPayments : int { rpAll = 0, rpPaid = 1, rpUnpaid = 2, rpWithout = 3, rpUnpaidOrWithout = 4 };
// "Анулирани плащания" and "Прекратени": every one, only annulled / terminated, only live.
enum TReportState : int { rsAll = 0, rsOnly = 1, rsLive = 2 };

struct TPaymentReportCriteria {
    // "Начална дата" and "Крайна дата" of the request's period (day 0: no bound).
    Date startFrom, startTo, stopFrom, stopTo;
    // The chosen fee's cash-desk codes (TAX_KASAID: one code or a comma list); empty: every fee.
    std::string feeCodes;
    std::string firmName, bulstat;
    TSrcCond firmMode = scStarting, bulstatMode = scStarting;
    int invoiceRange = 0; // the invoice-date range kind (TDateRangeKind)
    Date invoiceFrom, invoiceTo;
    TReportPayments payments = rpAll;
    int typeId = 0; // the register's type; 0: every type
    TReportState annulled = rsLive;
    TReportState terminated = rsLive;
};

// The report's statement for the register; where gets its part from the last " where " on.
TCondition ComposePaymentReport(const TPaymentRegister& reg, const TPaymentReportCriteria& criteria,
                                TCondition* where = nullptr);

} // namespace vendaria
