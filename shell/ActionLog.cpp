/*
 * Writes one log row per call and turns failures into a false result with a message. LogInit fills
 * a process-wide state that later calls read, so it must run before the first entry. LogAction
 * passes through writeLogged, which picks a savepoint or a transaction of its own, and writeEntry,
 * which fills and posts the row. The latest error text and the list of unreported failures live in
 * the same state, and TakeLogFailures drains that list.
 */
#include "shell/ActionLog.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"

#include <ctime>
#include <utility>

namespace vendaria {

namespace {

struct LogState {
    TSimpleManager* manager = nullptr;
    int userId = 0;
    int computerId = 0;
    std::string application = "L";
    std::string loginName;
    std::string lastError;
    std::vector<std::string> unreported;
};

LogState& state() {
    static LogState s;
    return s;
}

Date today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2, 5
    // and becomes 2024, 3, 5.
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void writeEntry(TSimpleManager& m, std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
                const std::optional<std::string>& blob, const std::string& comment, int actionCode) {
    const LogState& s = state();
    TSimpleTable& t = m.NewTable("ActionLog");
    {
        TSimpleRelease release(t);
        t.TableParam("AL_MASTERID").SetAsInteger(masterId);
        t.TableParam("AL_SECONDID").SetAsInteger(secondId);
        t.TableParam("AL_GROUPID").SetAsInteger(groupId);
        t.TableParam("AL_COMPDESCR").SetAsInteger(s.computerId);
        t.TableParam("AL_USERID").SetValue(Value::integer(s.userId, DataType::SmallInt));
        t.TableParam("AL_USERNAME").SetAsString(s.loginName);
        t.TableParam("AL_ACTIONTYPE").SetValue(Value::integer(actionCode, DataType::SmallInt));
        t.TableParam("AL_COMMENT").SetAsString(comment);
        // The day number times the microseconds in a day gives midnight of the local date, so the
        // row carries no time of day.
        t.TableParam("AL_DATE").SetAsDateTime(
            DateTime{static_cast<std::int64_t>(today().days) * DateTime::kMicrosPerDay});
        t.TableParam("AL_APP").SetAsString(s.application);
        // A missing blob and an empty one are stored alike, as a null memo.
        if (blob && !blob->empty())
            t.TableParam("AL_BLOB").SetBlobText(*blob);
        else
            t.TableParam("AL_BLOB").SetValue(Value::null(DataType::Memo));
        t.Post();
    }
}

} // namespace

void LogInit(TSimpleManager* manager, int userId, int computerId, const std::string& application,
             const std::string& loginName) {
    LogState& s = state();
    s.manager = manager;
    s.userId = userId;
    s.computerId = computerId;
    s.application = application;
    s.loginName = loginName;
}

std::int64_t NewActionGroup() {
    // Throws without a manager, unlike the logging calls, which answer false. writeLogged runs it
    // inside a try block for that reason.
    TSimpleManager* m = state().manager;
    if (!m)
        throw ESimpleDatabase("Дневникът на действията не е инициализиран.");
    return m->Query("default").NextSequenceValue("ACTGROUP", 1);
}

namespace {

bool writeLogged(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
                 const std::optional<std::string>& blob, const std::string& comment, int actionCode) {
    LogState& s = state();
    // Cleared before anything else, so a successful entry leaves no message from an earlier
    // failure.
    s.lastError.clear();
    if (!s.manager) {
        s.lastError = "Дневникът на действията не е инициализиран.";
        return false;
    }
    TSimpleDatabase& db = s.manager->Database();
    try {
        // The group is obtained before the savepoint or transaction is opened, so a failure here
        // has nothing to undo.
        if (groupId == 0)
            groupId = NewActionGroup();
    } catch (const std::exception& e) {
        s.lastError = e.what();
        return false;
    }
    // Inside the caller's transaction the entry is undone alone when it fails.
    if (db.InTransaction()) {
        static const char* const kSavepoint = "VENDARIA_ACTIONLOG";
        try {
            db.Savepoint(kSavepoint);
        } catch (const std::exception& e) {
            s.lastError = e.what();
            return false;
        }
        try {
            writeEntry(*s.manager, masterId, secondId, groupId, blob, comment, actionCode);
            // Releasing the savepoint is part of the guarded work: if it throws, the entry is
            // rolled back and reported as failed too.
            db.ReleaseSavepoint(kSavepoint);
            return true;
        } catch (const std::exception& e) {
            s.lastError = e.what();
            try {
                db.RollbackToSavepoint(kSavepoint);
            } catch (...) {
                // the caller's transaction reports its own state when it commits
            }
            return false;
        }
    }
    try {
        db.StartTransaction();
        writeEntry(*s.manager, masterId, secondId, groupId, blob, comment, actionCode);
        // Commit can report a rollback through its result without throwing. The row is then gone,
        // so this counts as a failure.
        if (db.Commit() == crRolledBack) {
            s.lastError = "Записът в дневника беше отменен.";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        s.lastError = e.what();
        try {
            // The exception may come from StartTransaction or after the transaction has already
            // ended, so a rollback is tried only while one is open.
            if (db.InTransaction())
                db.Rollback();
        } catch (...) {
            // nothing more to undo
        }
        return false;
    }
}

} // namespace

bool LogAction(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
               const std::optional<std::string>& blob, const std::string& comment, int actionCode) {
    if (writeLogged(masterId, secondId, groupId, blob, comment, actionCode))
        return true;
    std::vector<std::string>& unreported = state().unreported;
    unreported.push_back("Действието не беше отразено в дневника: " + state().lastError);
    // A failure inside work that is then rolled back goes with that work.
    if (state().manager && state().manager->Database().InTransaction())
        state().manager->Database().OnRollback([mark = unreported.size() - 1] {
            // TakeLogFailures may have emptied the list in the meantime; without this test resize
            // would grow it with empty messages.
            if (state().unreported.size() > mark)
                state().unreported.resize(mark);
        });
    return false;
}

bool LogActionText(std::int64_t masterId, std::int64_t secondId, std::int64_t groupId,
                   const std::string& text, const std::string& comment, int actionCode) {
    return LogAction(masterId, secondId, groupId, text, comment, actionCode);
}

const std::string& LastLogError() {
    return state().lastError;
}

bool HasLogFailures() {
    return !state().unreported.empty();
}

std::vector<std::string> TakeLogFailures() {
    return std::exchange(state().unreported, {});
}

} // namespace vendaria
