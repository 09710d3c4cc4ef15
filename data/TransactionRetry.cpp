#include "data/TransactionRetry.h"

#include "data/driver/Driver.h"

#include <chrono>
#include <thread>

namespace vendaria {

namespace {

std::function<void(bool)>& waitObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

// Tells the observer that the waiting is over, however the unit ends.
struct WaitEnd {
    bool waited = false;
    ~WaitEnd() {
        if (waited && waitObserver()) {
            try {
                waitObserver()(false);
            } catch (...) {
                // closing a wait window must not change the outcome of the save
            }
        }
    }
};

} // namespace

void SetConflictWaitObserver(std::function<void(bool waiting)> observer) {
    waitObserver() = std::move(observer);
}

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
    WaitEnd waitEnd;
    for (int attempt = 1;; ++attempt) {
        try {
            return RunInTransaction(db, work, afterCommit);
        } catch (const std::exception& e) {
            // Inside a caller's unit the caller's transaction is gone with the conflict: only
            // the caller can start again.
            if (!outermost || attempt >= attempts || !IsConcurrentConflict(e))
                throw;
        }
        if (!waitEnd.waited && waitObserver())
            waitObserver()(true);
        waitEnd.waited = true;
        if (onRetry)
            onRetry(attempt + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt * attempt));
    }
}

} // namespace vendaria
