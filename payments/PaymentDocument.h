#pragma once
// TPaymentDocument: what a register window hands its payments tab about the document shown:
// which document and holder the fees belong to, the payment type (P_TYPE), the texts that
// travel with every request and the defaults of a new request.

#include "data/Value.h"

#include <string>

namespace vendaria {

struct TPaymentDocument {
    int DocumentId = 0;
    int FirmId = 0;
    int PaymentType = 0;
    // Names the document for the cash desk ("№12/01.02.2025").
    std::string DocumentText;
    // Appended to a fee's description in the order text (", №12/01.02.2025 , ул. Ракла №4 ").
    std::string OrderSuffix;
    Date PeriodStart, PeriodEnd;
    double Amount = 0;
    // A terminated or deleted document: its fees are shown, no new one is made.
    bool ReadOnly = false;
};

} // namespace vendaria
