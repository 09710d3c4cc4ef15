#pragma once
// The values a template is filled with: a data row's columns as text, the computed figures of
// temporary permits (periods, totals and their words) and the user's name, by placeholder.

#include "data/Value.h"
#include "search/docx/DocxTemplate.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendaria {

class TSimpleQuery;
class TSimpleMemData;

// One data row: column names and values in the statement's order.
struct TDataRow {
    std::vector<std::pair<std::string, Value>> columns;

    // The first column of that name (without regard to case); nullptr when absent.
    const Value* Find(std::string_view name) const;
    static TDataRow FromQuery(TSimpleQuery& query);
    static TDataRow FromMemData(const TSimpleMemData& data, int row);
};

// The settings that shape the values.
struct TFillSettings {
    int decimals = 2;           // money decimals
    bool countFirstDay = true;  // daily periods count the first day
    bool shortCourtCase = true; // "..._RSDDATA" columns show the year only
    std::string userName;       // "@USER@"

    // From the program's settings and the logged-in user.
    static TFillSettings Current();
};

// A column's text as documents show it: trimmed; a date-time at midnight as its date.
std::string ColumnText(const Value& value);

// The periods of a temporary permit from start to stop: whole months when monthly (a month
// counts when the day before its anniversary is not after stop), else days (plus the first
// day when it counts).
int TermPeriods(Date start, Date stop, bool monthly, bool countFirstDay);
// price x (periods x area), less the discount percentage when above 0, rounded to the
// decimals (ties to even).
double TermTotal(double price, int periods, double area, double discount, int decimals);
// "месец"/"месеца" or "ден"/"дни".
std::string TermUnit(int periods, bool monthly);
// A number with the given decimals ("%.*f").
std::string FormatDecimals(double value, int decimals);
// A text read as a number ("." decimals); 0 when it is not one.
double NumberOrZero(std::string_view text);

// The values of a document: for single documents the computed temporary-permit placeholders
// (kind 1) or their emptied forms, the columns by the single-document rules; for batch copies
// the period, total and unit when the row has their columns, and the columns by the shared
// rules. The user's name last. The first value of a name counts.
TPlaceholderValues DocumentValues(const TDataRow& row, int kind, bool single, const TFillSettings& settings);

} // namespace vendaria
