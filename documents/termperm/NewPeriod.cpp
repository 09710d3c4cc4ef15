/*
 * Copies permits into a new period inside one transaction. It first reads the permits that already
 * hold exactly this period into a set of text keys, then goes through the sources in order: one
 * whose key is in the set is skipped, any other is inserted and its key joins the set. Each new
 * row then gets a history snapshot, a log entry and, on request, a fee request. One action group
 * and one history group tie the whole run together, and log failures are collected after the
 * transaction.
 */
#include "documents/termperm/NewPeriod.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleParam.h"
#include "data/SimpleQuery.h"
#include "documents/termperm/TermPerm.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"

#include <chrono>
#include <set>

namespace vendaria {

namespace {

// Two permits are the same when their values read the same; a missing value reads as empty.
std::string matchKey(const std::vector<Value>& values) {
    // The separator after each value keeps the column borders in the key. "ab","c" and "a","bc"
    // would both read "abc" without it and count as the same permit.
    std::string key;
    for (const Value& v : values) {
        key += v.isNull() ? std::string() : v.asString();
        key += '\x1f';
    }
    return key;
}

// The history snapshot of a new copy: its row into TERMPERM_HIST as added, by the user, in
// the run's history group.
std::string historyStatement(TSimpleManager& m) {
    // Only the column names of this query are used, not its rows. Taking them from the table means
    // that a new TERMPERM column enters the snapshot by itself, but TERMPERM_HIST must then have a
    // column of the same name.
    std::string list;
    {
        TSimpleQuery& q = m.NewQuery();
        TSimpleRelease release(q);
        q.Execute("select * from TERMPERM where TP_ID = 0", true);
        for (const ColumnInfo& c : q.Columns())
            list += (list.empty() ? "" : ", ") + c.name;
    }
    return "insert into TERMPERM_HIST (" + list + ", USER_ID, HISTORY_GROUP, HISTORY_TYPE) select " + list +
           ", :USER_ID, :HISTORY_GROUP, 1 from TERMPERM where TP_ID = :TP_ID";
}

// The order is that of NewPeriodColumns, which lets the reading loop match fields to columns by
// position.
std::string columnList() {
    std::string list;
    for (const std::string& c : NewPeriodColumns())
        list += (list.empty() ? "" : ", ") + c;
    return list;
}

Date today() {
    using namespace std::chrono;
    // Whole days since 1970-01-01 by the UTC clock, so 2 January 1970 gives 1.
    const auto now = floor<days>(system_clock::now());
    return Date{static_cast<std::int32_t>(now.time_since_epoch().count())};
}

} // namespace

const std::vector<std::string>& NewPeriodColumns() {
    // The order matters: sources are bound by position and the log text takes index 1 as the
    // permit number. A column added here also enters the duplicate test, the insert and the fields
    // the register asks of its results.
    static const std::vector<std::string> columns = {
        "TP_FID", "TP_NOMTXT", "TP_STOCK", "TP_EQUIPMENT", "TP_PLACE", "TP_TYPE", "TP_STATIONARYOBJECT"};
    return columns;
}

TNewPeriodResult
CreateForNewPeriod(const std::vector<TNewPeriodSource>& sources, Date from, Date to, TSimpleManager* manager,
                   const std::function<void(int source, int copy, std::int64_t actionGroup)>& repeatPayment) {
    const TDocumentDescription& kind = TermPermDocuments();
    TSimpleManager& m = manager ? *manager : RequireSharedManager();
    TNewPeriodResult result;
    const std::vector<std::string>& columns = NewPeriodColumns();
    RunInTransaction(m.Database(), [&] {
        // Cleared inside the body, so that running the body again could not count earlier copies
        // twice.
        result = {};
        CheckRight(kind.levels.save, kind.actions.added);
        const std::int64_t actionGroup = NewActionGroup();
        const int historyGroup =
            static_cast<int>(m.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
        // The permits already covering the period, read once; the copies made join them.
        std::set<std::string> existing;
        {
            TSimpleQuery& q = m.NewQuery();
            TSimpleRelease release(q);
            q.Params().ParamByName("DTSTART").SetValue(Value(from));
            q.Params().ParamByName("DTSTOP").SetValue(Value(to));
            // The period must match on both ends: a permit for 1 January to 31 December does not
            // block a copy for 1 January to 30 June. Erased and terminated permits do not block
            // one either.
            q.Execute("select " + columnList() +
                          " from TERMPERM where (TP_DTSTART = :DTSTART) and (TP_DTSTOP = :DTSTOP) and "
                          "((TP_ERASED = \"F\") or (TP_ERASED is null)) and (TP_BREAKDATE is null)",
                      true);
            for (; !q.Eof(); q.Next()) {
                std::vector<Value> values;
                for (int i = 0; i < static_cast<int>(columns.size()); ++i)
                    values.push_back(q.Fields(i).AsValue());
                existing.insert(matchKey(values));
            }
        }
        std::string insert = "insert into TERMPERM (TP_ID, " + columnList() +
                             ", TP_DTSTART, TP_DTSTOP, TP_DATE, TP_ERASED) values (:TP_ID";
        for (const std::string& c : columns)
            insert += ", :" + c;
        insert += ", :TP_DTSTART, :TP_DTSTOP, :TP_DATE, \"F\")";
        const std::string snapshot = historyStatement(m);
        const Date issued = today();
        // One object per statement, each prepared once for the whole run.
        TSimpleQuery& keys = m.NewQuery();
        TSimpleQuery& q = m.NewQuery();
        TSimpleQuery& hist = m.NewQuery();
        TSimpleRelease releaseKeys(keys), releaseInsert(q), releaseHistory(hist);
        for (const TNewPeriodSource& source : sources) {
            // The binding below indexes the values by column, so a row of another length must stop
            // the run here.
            if (source.values.size() != columns.size())
                throw Exception("Нови ВР: непълен ред на справката");
            // One call both tests and records the key. With three sources, two of them alike and
            // none existing yet, two copies are made and one is skipped. Keys are drawn only after
            // this test, so a skipped source uses none.
            if (!existing.insert(matchKey(source.values)).second) {
                ++result.skipped;
                continue;
            }
            const int key = static_cast<int>(keys.NextSequenceValue(kind.keyGenerator, 1));
            q.Params().ParamByName("TP_ID").SetAsInteger(key);
            for (std::size_t i = 0; i < columns.size(); ++i)
                q.Params().ParamByName(columns[i]).SetValue(source.values[i]);
            q.Params().ParamByName("TP_DTSTART").SetValue(Value(from));
            q.Params().ParamByName("TP_DTSTOP").SetValue(Value(to));
            q.Params().ParamByName("TP_DATE").SetValue(Value(issued));
            q.Execute(insert, false);
            hist.Params().ParamByName("USER_ID").SetAsInteger(LoginInfo().User.UserId);
            hist.Params().ParamByName("HISTORY_GROUP").SetAsInteger(historyGroup);
            hist.Params().ParamByName("TP_ID").SetAsInteger(key);
            // Must follow the insert, because the snapshot selects the new row back from TERMPERM
            // by its key.
            hist.Execute(snapshot, false);
            LogActionText(key, source.key, actionGroup,
                          source.values[1].asString() + "/" + Value(from).asString(), "", kind.actions.added);
            if (repeatPayment)
                repeatPayment(source.key, key, actionGroup);
            result.created.push_back(key);
        }
    });
    result.warnings = TakeLogFailures();
    return result;
}

} // namespace vendaria
