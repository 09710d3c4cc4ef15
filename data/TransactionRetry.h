#pragma once
// A unit of work run again when it meets a concurrent transaction: two clerks saving at the
// same moment both succeed instead of one of them being told to press again.

#include "data/SimpleDatabase.h"

#include <exception>
#include <functional>

namespace vendaria {

// Whether a database error is a write conflict with a concurrent transaction (Firebird's update
// conflict, lock conflict or deadlock; PostgreSQL's serialization failure or deadlock): nothing
// of the unit was written, and running it again from its start may well go through.
bool IsConcurrentConflict(const std::exception& error);

// RunInTransaction for a unit that may be run more than once (it sets its results afresh
// each time): when it is the outermost unit and fails on a conflict with a concurrent
// transaction, it is run again, at most `attempts` times in all with a short growing pause;
// onRetry (when given) hears of each new attempt. Any other failure, or the last conflict,
// is passed on as RunInTransaction does.
TSaveOutcome RunInTransactionRetrying(TSimpleDatabase& db, const std::function<void()>& work,
                                      const std::function<void()>& afterCommit = {}, int attempts = 8,
                                      const std::function<void(int attempt)>& onRetry = {});

// Told when a unit of RunInTransactionRetrying starts waiting to run again after a conflict
// (true) and when it is done, saved or failed (false): the program shows its wait dialog
// meanwhile instead of a window that does not answer. Empty: nobody is told.
void SetConflictWaitObserver(std::function<void(bool waiting)> observer);

} // namespace vendaria
