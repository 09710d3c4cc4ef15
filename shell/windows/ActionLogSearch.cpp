/*
 * Turns the criteria into a parameterised select and loads its rows into a memory set.
 * ActionLogStatement writes the text and BindActionLogCriteria fills the parameters; they are
 * separate functions that must test the same conditions, so a new criterion has to be added to
 * both. LoadActionLog binds, executes, copies and finally sorts.
 */
#include "shell/windows/ActionLogSearch.h"

#include "data/SimpleExceptions.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"

namespace vendaria {

std::string ActionLogStatement(const ActionLogCriteria& c) {
    // The left joins keep log rows that have no matching workstation or action type. "where (1 =
    // 1)" lets each condition below be appended with "and", whichever ones are present.
    std::string sql = "select actionlog.*, actiontype.actiontext, compdescr.cd_str\n"
                      "from actionlog\n"
                      "left join compdescr on (actionlog.al_compdescr = compdescr.cd_id)\n"
                      "left join actiontype on (actiontype.id = actionlog.al_actiontype)\n"
                      "where (1 = 1)\n";
    if (c.masterId > 0)
        sql += "and (actionlog.AL_MASTERID = :MASTERID)\n";
    if (c.actionCode > 0)
        sql += "and (actionlog.AL_ACTIONTYPE = :ACTIONCODE)\n";
    if (c.lowestCode > 0)
        sql += "and (actionlog.AL_ACTIONTYPE >= :LOWESTCODE)\n";
    if (c.highestCode > 0)
        sql += "and (actionlog.AL_ACTIONTYPE <= :HIGHESTCODE)\n";
    // A day range needs both ends; with only one set, no date condition is written and no date is
    // bound.
    if (c.from && c.to)
        sql += "and ((AStripTime(actionlog.AL_DATE) >= :DATEFROM) and (AStripTime(actionlog.AL_DATE) <= "
               ":DATETO))\n";
    return sql;
}

void BindActionLogCriteria(TSimpleQuery& query, const ActionLogCriteria& c) {
    query.Params().Clear();
    if (c.masterId > 0)
        query.ParamByName("MASTERID").SetAsInteger(c.masterId);
    if (c.actionCode > 0)
        query.ParamByName("ACTIONCODE").SetAsInteger(c.actionCode);
    if (c.lowestCode > 0)
        query.ParamByName("LOWESTCODE").SetAsInteger(c.lowestCode);
    if (c.highestCode > 0)
        query.ParamByName("HIGHESTCODE").SetAsInteger(c.highestCode);
    if (c.from && c.to) {
        query.ParamByName("DATEFROM").SetAsDate(*c.from);
        query.ParamByName("DATETO").SetAsDate(*c.to);
    }
}

void LoadActionLog(const ActionLogCriteria& criteria, TSimpleMemData& result) {
    TSimpleManager* manager = SharedManager();
    // Without a manager there is nothing to query, so this throws before the result set is
    // touched.
    if (!manager)
        throw ESimpleDatabase("Няма връзка с базата данни.");
    TSimpleQuery& q = manager->NewQuery();
    {
        TSimpleRelease release(q);
        BindActionLogCriteria(q, criteria);
        q.Execute(ActionLogStatement(criteria), true);
        result.ClearFields();
        result.LoadFrom(q);
    }
    // The column is looked up after loading because the set's columns come from the query result.
    result.SortBy({{result.FieldIndexOrThrow("AL_DATE"), false}});
}

} // namespace vendaria
