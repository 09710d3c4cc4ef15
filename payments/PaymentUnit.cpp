/*
 * Runs payment work in a database transaction and, when that rolls back, calls the cash desk to
 * reverse what it already did. The two registration methods queue callbacks on the database; each
 * callback notes its outcome in one shared state. Run clears that state when an outermost unit
 * starts and turns it into user text after a failure.
 */
#include "payments/PaymentUnit.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskLink.h"
#include "payments/CommonPayment.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"

#include <algorithm>
#include <vector>

namespace vendaria {

namespace {

constexpr const char* kUndoReason = "Заявката не е записана в базата данни на МОРВИК Търговия";

// What the rollbacks of the running outermost unit did on the cash desk's side.
struct TUndoState {
    std::vector<int> undone, leftBehind;
    // The document of the latest recorded undo; undoReport logs under it.
    int documentId = 0;
    void clear() { *this = {}; }
};

TUndoState& undoState() {
    static TUndoState state;
    return state;
}

// Takes its own copy, so sorting leaves the caller's list alone. Duplicates stay: 12, 7, 7 gives
// "7, 7, 12".
std::string joinIds(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

// The lines that tell the user what became of the cash desk's side; a change left behind is
// also logged (after the rollback, so the entry stays).
std::string undoReport() {
    TUndoState& s = undoState();
    std::string text;
    if (!s.undone.empty())
        text += "\r\nПромените в модул Каса са върнати (заявки за такса с ID " + joinIds(s.undone) + ").";
    if (!s.leftBehind.empty()) {
        const std::string ids = joinIds(s.leftBehind);
        const std::string line = "ВНИМАНИЕ! Модул Каса не върна промените по заявки за такса с ID " + ids +
                                 ": те остават в модул Каса без запис в базата данни и трябва да се "
                                 "премахнат или коригират там!!!";
        text += "\r\n" + line;
        LogActionText(s.documentId, 0, 0, line, "Разминаване с модул Каса, ID " + ids, 1604);
    }
    // Emptied once reported, so the same ids cannot show up in a later unit's message.
    s.clear();
    return text;
}

void recordUndo(int documentId, int taxOrderId, bool ok) {
    TUndoState& s = undoState();
    s.documentId = documentId;
    (ok ? s.undone : s.leftBehind).push_back(taxOrderId);
}

} // namespace

void TPaymentUnit::Run(const std::function<void()>& work, const std::string& prefix) {
    TSimpleDatabase& db = RequireSharedManager().Database();
    // Must be read before RunInTransaction, while an open transaction can still only be a
    // caller's.
    const bool outermost = !db.InTransaction();
    if (outermost)
        undoState().clear();
    try {
        RunInTransaction(db, work);
    } catch (const EPrivilege&) {
        // Called for its log entry and its reset; the text is dropped because the refusal passes
        // on as it is.
        if (outermost)
            undoReport();
        throw;
    } catch (const std::exception& e) {
        // An inner unit adds nothing, so the prefix and the report are put on once, by the
        // outermost unit.
        if (!outermost)
            throw;
        std::string message = prefix.empty() ? std::string(e.what()) : prefix + "\r\n" + e.what();
        message += undoReport();
        throw EPayment(message);
    } catch (...) {
        if (outermost)
            undoReport();
        throw;
    }
}

void TPaymentUnit::DeleteOnRollback(ICashDesk&, int documentId, int taxOrderId) {
    // The ids are captured by value because the callback runs after this method has returned.
    RequireSharedManager().Database().OnRollback([documentId, taxOrderId] {
        bool ok = false;
        try {
            // The link's desk at the time of the rollback (it may have been closed since).
            ICashDesk* desk = CashDesk();
            // A closed link gives a null desk, which counts as a failed undo, just like a refusal
            // or an exception.
            ok = desk && desk->DeleteTaxOrderWithReason(taxOrderId, kUndoReason);
        } catch (...) {
            ok = false;
        }
        recordUndo(documentId, taxOrderId, ok);
    });
}

void TPaymentUnit::RestorePriceOnRollback(ICashDesk&, int documentId, int taxOrderId, double amount) {
    RequireSharedManager().Database().OnRollback([documentId, taxOrderId, amount] {
        bool ok = false;
        try {
            ICashDesk* desk = CashDesk();
            ok = desk && desk->ChangePrice(taxOrderId, amount);
        } catch (...) {
            ok = false;
        }
        recordUndo(documentId, taxOrderId, ok);
    });
}

} // namespace vendaria
