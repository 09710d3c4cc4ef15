/*
 * Builds the select of the notice finder as text plus bound parameters. One overload takes the
 * manager, looks up the FIRMS rows matching the BULSTAT first and passes their keys on; the other
 * assembles the statement from the criteria and, when given, those keys. Without keys the BULSTAT
 * is compared through the joined firms instead. Each criterion adds its own piece of text and its
 * parameters together, so names in the text and in the parameter list must stay in step.
 */
#include "documents/notices/NoticeFinder.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "foundation/TextUtils.h"

namespace vendaria {

namespace {

// Blanks, tabs, line breaks and no-break spaces (CP1251 0xA0, UTF-8 C2 A0) off both ends.
std::string trimNumber(const std::string& text) {
    static const std::string nbsp = "\xC2\xA0";
    std::string s = text;
    // Each pass takes at most one blank off each end and the loop stops after a pass that changed
    // nothing, so mixed runs go too. A no-break space, a blank, \"12\" and a tab: the first pass
    // removes the no-break space and the tab, the second the blank, the third ends the loop.
    for (bool changed = true; changed && !s.empty();) {
        changed = false;
        if (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n') {
            s.erase(0, 1);
            changed = true;
        } else if (s.compare(0, nbsp.size(), nbsp) == 0) {
            s.erase(0, nbsp.size());
            changed = true;
        }
        // The front step may have removed the last character, and back() on an empty string is
        // undefined.
        if (s.empty())
            break;
        if (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n') {
            s.pop_back();
            changed = true;
        } else if (s.size() >= nbsp.size() && s.compare(s.size() - nbsp.size(), nbsp.size(), nbsp) == 0) {
            s.erase(s.size() - nbsp.size());
            changed = true;
        }
    }
    return s;
}

// More matching parties than this are compared through the joins.
constexpr std::size_t kMaxPartyKeys = 200;

// " and ((notice.OR_FIRM in (...)) or (notice.OR_MANAGERID in (...))) ": the trader, or the
// responsible person (the finder's "manager" and "owner" both name it).
TCondition partyKeyCondition(const std::vector<int>& parties) {
    TCondition c;
    // An empty list means the lookup ran and matched nobody, so the condition must be false for
    // every notice; \"in ()\" would not be valid SQL.
    if (parties.empty()) {
        c.text = " and (1 = 0) ";
        return c;
    }
    std::string firms, managers;
    for (std::size_t i = 0; i < parties.size(); ++i) {
        // Numbering from 1 gives each key two parameters, one per column. For parties {7, 9} the
        // first list reads \":FIRM_1, :FIRM_2\", with FIRM_1 and MANAGER_1 both bound to 7.
        const std::string n = std::to_string(i + 1);
        firms += (i ? ", :FIRM_" : ":FIRM_") + n;
        managers += (i ? ", :MANAGER_" : ":MANAGER_") + n;
        c.params.emplace_back("FIRM_" + n, Value(parties[i]));
        c.params.emplace_back("MANAGER_" + n, Value(parties[i]));
    }
    c.text = " and ((notice.OR_FIRM in (" + firms + ")) or (notice.OR_MANAGERID in (" + managers + "))) ";
    return c;
}

} // namespace

TCondition NoticeFinderStatement(const TNoticeFinderCriteria& c, TSimpleManager& manager) {
    const int dialect = manager.Database().Dialect();
    const std::string bulstat = trimNumber(c.bulstat);
    // With no number typed there is nothing to look up, and the other overload adds no BULSTAT
    // condition either.
    if (bulstat.empty())
        return NoticeFinderStatement(c, dialect);
    const TCondition match =
        MakeParamCondition("F_BULSTAT", c.bulstatMode, "", false, bulstat, "BULSTAT", false, dialect);
    std::vector<int> parties;
    {
        TSimpleQuery& q = manager.NewQuery();
        TSimpleRelease release(q);
        match.BindTo(q.Params());
        // Asks for one key more than the limit, 201 for 200, so that too many matches can be told
        // from exactly the limit without reading them all.
        q.Execute("select first " + std::to_string(kMaxPartyKeys + 1) + " F_ID from FIRMS where " +
                      match.text,
                  true);
        for (; !q.Eof(); q.Next())
            parties.push_back(static_cast<int>(q.Fields(0).AsInteger()));
    }
    // At 201 keys the list is cut short and would lose notices, so it is dropped and the joins do
    // the comparison.
    if (parties.size() > kMaxPartyKeys)
        return NoticeFinderStatement(c, dialect);
    return NoticeFinderStatement(c, dialect, parties);
}

TCondition NoticeFinderStatement(const TNoticeFinderCriteria& c, int dialect,
                                 const std::optional<std::vector<int>>& bulstatParties) {
    TCondition where;
    where += MakeParamCondition("notice.OR_NOMTXT", c.numberMode, "and", false, ClearStr(c.number),
                                "OR_NOMTXTCLR", true, dialect);
    where += MakeParamCondition("notice.OR_RTOM", c.volumeMode, "and", false, ClearStr(c.volume),
                                "OR_RTOMCLR", true, dialect);
    // The upper bound is the day after the last one, compared with \"<\", so a register date
    // carrying a time on the last day still falls inside.
    if (c.byDate) {
        where.text += " and (notice.OR_DTSTART >= :DTSTART) and (notice.OR_DTSTART < :DTSTOP) ";
        where.params.emplace_back("DTSTART", Value(c.from));
        where.params.emplace_back("DTSTOP", Value(Date{c.to.days + 1}));
    }
    const std::string bulstat = trimNumber(c.bulstat);
    // No list and an empty list differ: without one the joined numbers are compared, while an
    // empty one yields no rows.
    if (!bulstat.empty() && bulstatParties) {
        where += partyKeyCondition(*bulstatParties);
    } else if (!bulstat.empty()) {
        TCondition any;
        const char* const columns[][2] = {{"dealer.f_bulstat", "DEALER_BULSTAT"},
                                          {"manager.f_bulstat", "MANAGER_BULSTAT"},
                                          {"owner.f_bulstat", "OWNER_BULSTAT"}};
        // Each column gets its own parameter name, though all three carry the same trimmed number
        // and mode.
        for (const auto& [column, param] : columns) {
            TCondition one =
                MakeParamCondition(column, c.bulstatMode, "", false, bulstat, param, false, dialect);
            // The alternatives are collected apart and bracketed afterwards, because \"and\" binds
            // tighter than \"or\" and a bare \"or\" would let erased notices through.
            any.text += (any.text.empty() ? "" : " or ") + one.text;
            any.params.insert(any.params.end(), one.params.begin(), one.params.end());
        }
        where.text += " and (" + any.text + ") ";
        where.params.insert(where.params.end(), any.params.begin(), any.params.end());
    }
    TCondition statement;
    // Left joins keep notices that lack a trader, site or responsible person. The fixed OR_ERASED
    // test opens the where clause, which is why the criteria added after it start with \"and\".
    statement.text = "select notice.*,dealer.*,obj.*, objtype.*,objul.*, manager.f_name MANAGER_NAME, "
                     "owner.f_name OWNER_NAME from OBJECTREGISTER notice "
                     " left join firms dealer on dealer.F_ID = notice.OR_FIRM "
                     " left join objects obj on obj.O_ID = notice.OR_OBJECT "
                     " left join OBJTYPE_NOM objtype on objtype.OT_ID = obj.O_KIND "
                     " left join ul_kl objul on obj.O_ULID = objul.UL_ID "
                     " left join firms manager on manager.f_id = notice.or_managerid "
                     " left join firms owner on owner.f_id = notice.or_managerid "
                     " where (notice.OR_ERASED=\"F\") " +
                     where.text + " order by notice.OR_DTSTART,notice.OR_INDOCNOM";
    statement.params = std::move(where.params);
    return statement;
}

} // namespace vendaria
