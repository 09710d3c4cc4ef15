#pragma once
// The code lists that registers refer to (TRRegDesc) and the register table behind each
// (TRRegTableDesc), numbered from 1 in parallel; used by the merging of duplicates, the
// search templates and the repeated payment requests. Also the month names.

#include <array>
#include <string>
#include <vector>

namespace vendaria {

struct TRRegDesc {
    const char* Caption;
    const char* TableName;
    const char* IDField;
    const char* TextField;
    const char* NumKindField;
};

struct TRRegTableDesc {
    const char* Caption;
    const char* IDField;
    const char* TypeField;
    const char* NumberField;
    const char* StartDateField;
    const char* BreakDateField;
    const char* ErasedField;
    const char* TableName;
};

// Rows 1 to 13 (index 0 is row 1).
const std::array<TRRegDesc, 13>& RegDescs();
const std::array<TRRegTableDesc, 13>& RegTableDescs();
// The columns ("TABLE=COLUMN") that hold keys of the code list of row `number` (1..13):
// every register column, so that a merge never deletes a value still in use.
std::vector<std::string> RegReferences(int number);
// "Януари" .. "Декември".
const std::array<const char*, 12>& MonthNames();

} // namespace vendaria
