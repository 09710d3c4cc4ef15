/*
 * Saves, terminates, restores, deletes and undeletes documents of any register, taking table,
 * columns, action codes, levels and refusal texts from the description it is given. Each change
 * runs as one unit of work: the right is checked, the present state is read and may refuse the
 * change, the row is written, and then the action log and history follow. A refusal is thrown as
 * EDocumentRefused from inside that work, so nothing of it is kept. Save has its own path for
 * numbers and types, while the other four share lifeChange.
 */
#include "documents/store/DocumentStore.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "data/TransactionRetry.h"
#include "registers/CodeLists.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"

namespace vendaria {

// The description is copied into the store. A null manager is allowed and means the shared one,
// which is looked up at each use rather than kept.
TDocumentStore::TDocumentStore(TDocumentDescription kind, TSimpleManager* manager)
    : m_kind(std::move(kind)), m_manager(manager) {}

TSimpleManager& TDocumentStore::manager() const {
    return m_manager ? *m_manager : RequireSharedManager();
}

// Returns found as false when no row has the key, with the other fields at their defaults. Columns
// the description leaves empty are not read, so a register without termination or refusal never
// reports those states.
TDocumentState TDocumentStore::State(int key) {
    TDocumentState state;
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("ID").SetAsInteger(key);
    q.Execute("select * from " + m_kind.table + " where " + m_kind.keyColumn + " = :ID", true);
    if (q.Eof())
        return state;
    state.found = true;
    if (!m_kind.erasedColumn.empty())
        state.erased = m_kind.IsErasedText(q.FieldByName(m_kind.erasedColumn).AsString());
    if (!m_kind.breakDateColumn.empty()) {
        state.breakDate = q.FieldByName(m_kind.breakDateColumn).AsValue();
        // Termination has no flag of its own: a break date in the row is what makes the document
        // terminated, and NULL means it is not.
        state.terminated = !state.breakDate.isNull();
        if (!m_kind.breakReasonColumn.empty())
            state.breakReason = q.FieldByName(m_kind.breakReasonColumn).AsString();
    }
    if (!m_kind.rejectedColumn.empty())
        state.rejected = q.FieldByName(m_kind.rejectedColumn).AsString() == "T";
    return state;
}

// One matching row is enough, so the query stops at the first. The payment type is matched along
// with the key because payments of different registers share the table, and equal keys there may
// belong to another register's document.
bool TDocumentStore::HasPayments(int key) {
    TSimpleQuery& q = manager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("ID").SetAsInteger(key);
    q.Params().ParamByName("PT").SetAsInteger(m_kind.payType);
    q.Execute("select first 1 p_id from payment where (p_id = :ID) and (p_type = :PT)", true);
    return !q.Eof();
}

// Asks each referring table in turn and stops at the first row found. A register with no links
// described gives false without a query.
bool TDocumentStore::IsLinked(int key) {
    for (const TDocumentLink& link : m_kind.linkedFrom) {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(key);
        std::string statement =
            "select first 1 " + link.column + " from " + link.table + " where (" + link.column + " = :ID)";
        if (!link.erasedColumn.empty())
            statement += " and (" + link.erasedColumn + " <> \"T\")";
        q.Execute(statement, true);
        if (!q.Eof())
            return true;
    }
    return false;
}

// Lower numbers are stronger levels. With reopen at 6, a clerk of level 6 may change a refused
// document and one of level 7 may not.
void TDocumentStore::refuseRejected(const TDocumentState& state) const {
    if (state.rejected && AccessLevel() > m_kind.levels.reopen)
        throw EDocumentRefused(m_kind.texts.changeRejected);
}

// The key is marked as such with true, so it selects the row, while the remaining parameters are
// the columns to write.
void TDocumentStore::update(int key, const TColumnValues& values) {
    TSimpleTable& t = manager().NewTable(m_kind.table);
    TSimpleRelease release(t);
    t.TableParam(m_kind.keyColumn, true).SetAsInteger(key);
    for (const auto& [column, value] : values)
        t.TableParam(column).SetValue(value);
    t.Post();
}

void TDocumentStore::log(int key, int group, const std::string& text, int action) {
    // A failed entry never undoes the document: it is reported with the result.
    LogActionText(key, 0, group, text, "", action);
}

// The work may run more than once, so it has to build its outcome afresh each time and not rely on
// what a failed attempt left. Warnings are collected only after it has succeeded.
void TDocumentStore::run(TDocumentResult& result, const std::function<void()>& work) {
    // Two clerks saving at the same moment: the one whose write meets the other's (the same
    // row, on Firebird) saves again from the start instead of failing.
    RunInTransactionRetrying(manager().Database(), work);
    // Failed entries of work that rolled back went with it (the log's own rollback hook).
    result.warnings = TakeLogFailures();
}

// A key of 0 means a new document. Number, type and key are settled within the work and handed
// back in the result, since the caller may not know them beforehand.
TDocumentResult TDocumentStore::Save(const TDocumentWrite& write) {
    const bool isNew = write.key == 0;
    TDocumentResult result;
    TSimpleManager& m = manager();
    // The right is read inside the unit of work: a connection lost on the way fails the whole
    // save alone, saying nothing was saved.
    run(result, [&] {
        // Drops what an earlier attempt put into the result, such as a key or number whose
        // transaction was rolled back.
        result = {};
        CheckRight(m_kind.levels.save, isNew ? m_kind.actions.added : m_kind.actions.changed);
        if (!isNew) {
            const TDocumentState state = State(write.key);
            if (!state.found)
                throw EDocumentRefused(m_kind.texts.notFound);
            if (state.erased || (state.terminated && !m_kind.terminatedEditable))
                throw EDocumentRefused("Не може да променяте изтрити записи!!!");
            refuseRejected(state);
        }
        // Drawn before anything is written because the prepare step, the log entry, the history
        // snapshot and the written callback all carry this one group.
        result.group = static_cast<int>(m.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
        // Works on a copy, so a repeated attempt starts from the caller's values without the
        // columns added below.
        TColumnValues values = write.values;
        if (write.prepare)
            write.prepare(result.group, values);
        result.number = write.number;
        if (!m_kind.typeList.empty()) {
            if (write.typeText.empty())
                throw EDocumentRefused(m_kind.texts.typeMissing);
            // A type text not yet in the code list is added to it, and the list's counter link
            // comes back together with the key.
            const auto [type, counter] =
                Nomens().FindOrAddWithLink(m_kind.typeList, write.typeText, m_kind.typeCounterColumn);
            result.typeKey = type;
            values.emplace_back(m_kind.typeColumn, Value(type));
            // A number typed by the clerk is kept. The counter is used only when the number is
            // empty, the type has a counter and the caller asked for it. The counters are reloaded
            // first, so the number is not taken from an outdated copy.
            if (result.number.empty() && counter > 0 && write.numberFromCounter) {
                Numkinds().Reload();
                result.number = Numkinds().GetPrefixNumber(counter, m);
            }
        }
        if (!m_kind.numberColumn.empty())
            values.emplace_back(m_kind.numberColumn, Value(result.number));

        TSimpleTable& t = m.NewTable(m_kind.table);
        TSimpleRelease release(t);
        // A new row gets its key from the generator as an ordinary column. For an existing one the
        // key is marked with true, which makes Post change that row.
        if (isNew) {
            result.key = static_cast<int>(t.NextSequenceValue(m_kind.keyGenerator, 1));
            t.TableParam(m_kind.keyColumn).SetAsInteger(result.key);
        } else {
            result.key = write.key;
            t.TableParam(m_kind.keyColumn, true).SetAsInteger(result.key);
        }
        for (const auto& [column, value] : values)
            t.TableParam(column).SetValue(value);
        t.Post();

        // The text is composed only now because it may quote the number, which the counter could
        // have supplied a few steps earlier.
        log(result.key, result.group, write.logText ? write.logText(result.number) : std::string(),
            isNew ? m_kind.actions.added : m_kind.actions.changed);
        // The caller may set a history type of its own above 0; otherwise it follows from whether
        // the document is new.
        const int historyType = write.historyType > 0 ? write.historyType : (isNew ? htAdded : htChanged);
        if (m_kind.saveHistory)
            m_kind.saveHistory(result.key, historyType, result.group);
        // Still inside the transaction, so an exception from the callback undoes the document as
        // well.
        if (write.written)
            write.written(result.key, result.group);
    });
    return result;
}

// The common course of the four state changes. The caller supplies the level, the action code, the
// columns to write and a refuse function, which throws to stop the change. It is called after the
// state is read and before the update, so a refused document is left untouched.
TDocumentResult TDocumentStore::lifeChange(int key, int level, int action, const std::string& logText,
                                           const std::function<void(const TDocumentState&)>& refuse,
                                           const TColumnValues& values) {
    TDocumentResult result;
    result.key = key;
    run(result, [&] {
        CheckRight(level, action);
        const TDocumentState state = State(key);
        if (!state.found)
            throw EDocumentRefused(m_kind.texts.notFound);
        refuse(state);
        update(key, values);
        log(key, 0, logText, action);
        // Logged and recorded under group 0, since no history group is drawn for these changes.
        THistoryDb::SaveRecord(m_kind.table, m_kind.keyColumn, key, htChanged, 0);
    });
    return result;
}

TDocumentResult TDocumentStore::Terminate(int key, const Date& day, const std::string& reason,
                                          const std::string& logText, const std::string& order) {
    // An empty reason is stored as NULL rather than as an empty text, and so is an empty order
    // number below.
    TColumnValues values = {
        {m_kind.breakDateColumn, Value(day)},
        {m_kind.breakReasonColumn, reason.empty() ? Value::null(DataType::String) : Value(reason)}};
    if (!m_kind.breakOrderColumn.empty())
        values.emplace_back(m_kind.breakOrderColumn,
                            order.empty() ? Value::null(DataType::String) : Value(order));
    return lifeChange(
        key, m_kind.levels.terminate, m_kind.actions.terminated, logText,
        [&](const TDocumentState& s) {
            if (s.erased)
                throw EDocumentRefused(m_kind.texts.changeDeleted);
        },
        values);
}

// Clearing the break date is what makes the document active again, as State judges termination by
// that column. The level is that of terminating, but the action logged is the restoring one.
TDocumentResult TDocumentStore::Restore(int key, const std::string& logText) {
    TColumnValues values = {{m_kind.breakDateColumn, Value::null(DataType::Date)},
                            {m_kind.breakReasonColumn, Value::null(DataType::String)}};
    if (!m_kind.breakOrderColumn.empty())
        values.emplace_back(m_kind.breakOrderColumn, Value::null(DataType::String));
    return lifeChange(
        key, m_kind.levels.terminate, m_kind.actions.restored, logText,
        [&](const TDocumentState& s) {
            if (s.erased)
                throw EDocumentRefused(m_kind.texts.changeDeleted);
            if (!m_kind.restorable)
                throw EDocumentRefused(m_kind.texts.changeTerminated);
        },
        values);
}

// The row stays in the table with its deleted column set. The checks run in a fixed order
// (terminated, refused, paid, referred to), and the first that applies decides which text the
// clerk sees.
TDocumentResult TDocumentStore::Erase(int key, const std::string& logText) {
    return lifeChange(key, m_kind.levels.erase, m_kind.actions.deleted, logText,
                      [&](const TDocumentState& s) {
                          if (s.terminated && !m_kind.terminatedEditable)
                              throw EDocumentRefused(m_kind.texts.changeTerminated);
                          refuseRejected(s);
                          if (HasPayments(key))
                              throw EDocumentRefused(m_kind.texts.hasPayments);
                          if (IsLinked(key))
                              throw EDocumentRefused(m_kind.texts.hasLinks);
                      },
                      {{m_kind.erasedColumn, m_kind.ErasedValue(true)}});
}

// Asks for the same level as deleting. Payments and links are not looked at, as they only stand in
// the way of removing a document.
TDocumentResult TDocumentStore::Unerase(int key, const std::string& logText) {
    // Undeleting is logged as the document's restoring, not as another deletion.
    return lifeChange(key, m_kind.levels.erase, m_kind.actions.restored, logText,
                      [&](const TDocumentState& s) {
                          if (s.terminated && !m_kind.terminatedEditable)
                              throw EDocumentRefused(m_kind.texts.changeTerminated);
                          refuseRejected(s);
                      },
                      {{m_kind.erasedColumn, m_kind.ErasedValue(false)}});
}

} // namespace vendaria
