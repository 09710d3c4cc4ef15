#pragma once
// The statement of the notice finder: live notices with their trader, site (kind and street)
// and responsible person, narrowed by the register number, the volume, a date range and a
// BULSTAT/ЕГН of the trader or the responsible person. Every typed value is bound. Qt-free.

#include "data/Value.h"
#include "search/Criteria.h"

#include <string>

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

// The statement for the server's dialect (1 Firebird, 2 PostgreSQL), ordered by date and
// clerk's number.
TCondition NoticeFinderStatement(const TNoticeFinderCriteria& criteria, int dialect);

} // namespace vendaria
