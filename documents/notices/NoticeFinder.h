#pragma once
// The statement of the notice finder: live notices with their trader, site (kind and street)
// and responsible person, narrowed by the register number, the volume, a date range and a
// BULSTAT/ЕГН of the trader or the responsible person. Every typed value is bound. Qt-free.

#include "data/Value.h"
#include "search/Criteria.h"

#include <optional>
#include <string>
#include <vector>

namespace vendaria {

struct TNoticeFinderCriteria {
    std::string number; // as typed
    TSrcCond numberMode = scStarting;
    std::string volume;
    TSrcCond volumeMode = scStarting;
    bool byDate = false; // the register date between from and to, both days included
    Date from, to;
    std::string bulstat;
    TSrcCond bulstatMode = scStarting;
};

class TSimpleManager;

// The statement for the server's dialect (1 Firebird, 2 PostgreSQL), ordered by date and
// clerk's number. The BULSTAT/ЕГН criterion compares the joined parties' numbers; given the
// keys of the parties whose numbers match, it compares the notice's own trader and
// responsible-person keys with them instead (the same rows, without joining every notice).
TCondition NoticeFinderStatement(const TNoticeFinderCriteria& criteria, int dialect,
                                 const std::optional<std::vector<int>>& bulstatParties = std::nullopt);
// The statement on the manager's server: the parties matching the BULSTAT/ЕГН are looked up
// first, unless there are more of them than a key list should carry.
TCondition NoticeFinderStatement(const TNoticeFinderCriteria& criteria, TSimpleManager& manager);

} // namespace vendaria
