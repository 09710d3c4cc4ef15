#pragma once
// The action-log search behind the viewer: what the user chose (master record, action, code
// range, day range) turned into one select over ActionLog with every value bound, and its rows
// copied into an in-memory set sorted by the day of the action.

#include "data/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vendaria {

class TSimpleMemData;
class TSimpleQuery;

struct ActionLogCriteria {
    std::int64_t masterId = 0; // above 0: only that master record
    int actionCode = 0;        // above 0: only that action
    int lowestCode = 0;        // above 0: codes from it
    int highestCode = 0;       // above 0: codes up to it
    std::optional<Date> from;  // with to: days from..to (both included)
    std::optional<Date> to;
};

// The statement for the criteria; its parameters are filled by BindActionLogCriteria.
std::string ActionLogStatement(const ActionLogCriteria& criteria);
void BindActionLogCriteria(TSimpleQuery& query, const ActionLogCriteria& criteria);

// Runs the search on the shared manager and replaces the set's rows and columns with its
// result, sorted by AL_DATE.
void LoadActionLog(const ActionLogCriteria& criteria, TSimpleMemData& result);

} // namespace vendaria
