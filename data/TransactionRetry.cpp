#include "data/TransactionRetry.h"

#include "data/driver/Driver.h"

#include <chrono>
#include <thread>

namespace vendaria {

bool IsConcurrentConflict(const std::exception& error) {
    const auto* e = dynamic_cast<const EDatabaseError*>(&error);
    if (!e || e->connectionLost())
        return false;
    // isc_deadlock, isc_lock_conflict, isc_update_conflict; SQLSTATE 40001 and 40P01.
    const long code = e->code();
    return code == 335544336L || code == 335544345L || code == 335544451L || e->sqlState() == "40001" ||
           e->sqlState() == "40P01";
}

TSaveOutcome RunInTransactionRetrying(TSimpleDatabase& db, const std::function<void()>& work,
                                      const std::function<void()>& afterCommit, int attempts,
                                      const std::function<void(int attempt)>& onRetry) {
    const bool outermost = db.TransactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            return RunInTransaction(db, work, afterCommit);
        } catch (const std::exception& e) {
            // Inside a caller's unit the caller's transaction is gone with the conflict: only
            // the caller can start again.
            if (!outermost || attempt >= attempts || !IsConcurrentConflict(e))
                throw;
        }
        if (onRetry)
            onRetry(attempt + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt * attempt));
    }
}

} // namespace vendaria
