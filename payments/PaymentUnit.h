#pragma once
// TPaymentUnit: one unit of work of the payments over the database and the cash desk. The
// database part runs in one transaction (joining the caller's); what the cash desk already did
// in it is undone when that transaction rolls back, whether the unit's own or a caller's
// (a new tax order deleted again, a changed amount put back). The outermost unit that fails
// raises EPayment with the error and what became of the cash desk's side; a cash-desk change
// that could not be undone is named there with its tax-order ids and written to the action log.

#include <functional>
#include <string>

namespace vendaria {

class ICashDesk;

class TPaymentUnit {
public:
    // prefix: the first line of the raised message (empty: the error alone). A refused right
    // passes unchanged.
    static void Run(const std::function<void()>& work, const std::string& prefix);
    // Inside a unit: undo a cash-desk change when the transaction rolls back.
    static void DeleteOnRollback(ICashDesk& desk, int documentId, int taxOrderId);
    static void RestorePriceOnRollback(ICashDesk& desk, int documentId, int taxOrderId, double amount);
};

} // namespace vendaria
