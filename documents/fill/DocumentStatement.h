#pragma once
// The data statement of each document kind: one record, selected by the parameter ID, with
// every column a template of that kind can name (the document's own columns, its parties,
// its site and its latest invoiced payment as pay.*).

#include <string>

namespace vendaria {

// Document kinds (template types).
enum TDocumentKind : int {
    dkPermit = 0,
    dkTempPermit = 1,
    dkNotice = 2,
    dkCategorization = 3,
    dkPaymentLetter = 4,
    dkTaxi = 5,
    dkRegistration = 6,
};

// The statement of the kind; empty for payment letters and unknown kinds.
std::string DocumentStatement(int kind);
// The payment type (P_TYPE) of a document kind; 0 when the kind has no payments of its own.
int PaymentTypeOfKind(int kind);

} // namespace vendaria
