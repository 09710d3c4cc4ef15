#pragma once
// "Нови ВР": copies of temporary permits for a new period. Each source permit gets a copy
// valid from..to unless a live, unterminated permit with the same holder, number, goods,
// equipment, place, type and stationary object already covers exactly that period; empty
// and missing values count as equal. One unit of work: a failure on any row writes nothing.

#include "data/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

class TSimpleManager;

// The source's values of the columns a copy takes (NewPeriodColumns), in that order.
struct TNewPeriodSource {
    int key = 0;
    std::vector<Value> values;
};

struct TNewPeriodResult {
    std::vector<int> created; // the new keys, in the order of the sources
    int skipped = 0;          // sources whose period already exists
    std::vector<std::string> warnings;
};

// The columns a copy takes from its source, which also make two permits the same.
const std::vector<std::string>& NewPeriodColumns();

// Needs the right to add temporary permits (raises EPrivilege). repeatPayment, when given,
// copies the source's latest fee request to the copy inside the unit of work.
TNewPeriodResult CreateForNewPeriod(
    const std::vector<TNewPeriodSource>& sources, Date from, Date to, TSimpleManager* manager = nullptr,
    const std::function<void(int source, int copy, std::int64_t actionGroup)>& repeatPayment = {});

} // namespace vendaria
