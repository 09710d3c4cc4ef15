/*
 * Turns a data row into the named texts that fill a template. DocumentValues leads: it adds the
 * computed figures, then the row's columns as text, then the user's name. A temporary permit
 * filled singly gets amounts, totals and their wording, while a batch copy gets only periods,
 * total and unit. Figures are read from the column text through NumberOrZero, and go to the
 * wording and rounding routines as whole ten-thousandths. One TFillSettings carries the decimals,
 * the day counting and the court case style through all steps.
 */
#include "documents/fill/DocumentValues.h"

#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "documents/fill/DocumentStatement.h"
#include "documents/termperm/CommonVen.h"
#include "foundation/MathEx.h"
#include "foundation/NumberVerbalizer.h"
#include "shell/LoginInfo.h"
#include "shell/UserSetting.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vendaria {

namespace {

// Only a to z are folded, by subtracting 32; other bytes, such as those of Cyrillic letters in
// UTF-8, must match exactly. The result does not depend on the locale.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view tail) {
    // The length is tested first, because the subtraction would wrap around for a text shorter
    // than the tail and substr would throw.
    return text.size() >= tail.size() && sameName(text.substr(text.size() - tail.size()), tail);
}

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::int64_t tenThousandths(double value) {
    // 2.5 becomes 25000. Rounding instead of cutting keeps a product that falls just below a whole
    // number from losing one unit.
    return std::llround(value * 10000.0);
}

std::string words(std::string text) {
    return trimmed(text);
}

// The fraction is dropped before scaling, so 7.9 is worded as 7 (70000 ten-thousandths).
std::string countInWords(double value) {
    return words(TNumberVerbalizer::CurrencyToString(PlainNumberUnitInfo, voWholePart,
                                                     static_cast<std::int64_t>(std::trunc(value)) * 10000));
}

std::string levaInWords(double value) {
    return words(TNumberVerbalizer::CurrencyToString(CurrencyBGN.full, voAll, tenThousandths(value)));
}

std::string areaInWords(double value) {
    return words(TNumberVerbalizer::AreaToString(tenThousandths(value)));
}

// Rounds the integer form, so 2.345 arrives as exactly 23450 and binary error does not decide the
// half. With bankers' rounding to two decimals it gives 2.34, while 2.355 gives 2.36.
double rounded(double value, int decimals) {
    return static_cast<double>(TMathEx::RoundCurrency(decimals, TMathEx::rmBankers, tenThousandths(value))) /
           10000.0;
}

// The day of a date column, or nothing.
bool dayOf(const Value* value, Date& day) {
    // A missing column, a null and a value that is no date all return false and leave day
    // untouched, so one bad date does not stop the whole document.
    if (!value || value->isNull())
        return false;
    try {
        day = value->asDate();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The computed placeholders of a temporary permit in a single document.
void addTermPermitFigures(TPlaceholderValues& values, const TDataRow& row, const TFillSettings& s) {
    const Value* priceColumn = row.Find("TP_PRICE");
    const Value* areaColumn = row.Find("TP_AREA");
    const Value* discountColumn = row.Find("TP_DISCOUNT");
    const Value* monthColumn = row.Find("TP_PRICEMONTH");
    const bool monthly = monthColumn && ColumnText(*monthColumn) == "1";
    const double discount = discountColumn ? NumberOrZero(ColumnText(*discountColumn)) : 0;
    const double price = priceColumn ? NumberOrZero(ColumnText(*priceColumn)) : 0;
    const double area = areaColumn ? NumberOrZero(ColumnText(*areaColumn)) : 0;
    Date start, stop;
    // Stays 0 unless both dates can be read; the wording of the count is then left empty.
    int periods = 0;
    if (dayOf(row.Find("TP_DTSTART"), start) && dayOf(row.Find("TP_DTSTOP"), stop))
        periods = TermPeriods(start, stop, monthly, s.countFirstDay);
    const double total = TermTotal(price, periods, area, discount, s.decimals);
    // Null and 0 count the same in the sums but not in the texts: a discount of 0 is put into
    // words, a null one leaves its placeholder empty.
    const bool hasPrice = priceColumn && !priceColumn->isNull();
    const bool hasDiscount = discountColumn && !discountColumn->isNull();

    values.Add("TP_AMOUNT", std::to_string(periods));
    values.Add("TP_AMOUNT_VERBAL", periods < 1 ? std::string() : countInWords(periods));
    values.Add("TP_PRICETOTAL", FormatDecimals(total, s.decimals));
    values.Add("TP_PRICETOTAL_VERBAL", total > 0 ? levaInWords(total) : std::string());
    values.Add("TP_UNIT", TermUnit(periods, monthly));
    values.Add("TP_AREA_VERBAL",
               areaColumn && !areaColumn->isNull() && area > 0 ? areaInWords(area) : std::string());
    values.Add("TP_DISCOUNT_VERBAL", hasDiscount ? countInWords(discount) : std::string());
    values.Add("TP_PRICE_VERBAL", hasPrice ? levaInWords(price) : std::string());
    if (area > 0 && hasPrice) {
        // The amount for one period, without their number: price 2.50, area 12 and discount 10
        // give 30.00, then 27.00. The discount is taken from the rounded amount and the result is
        // rounded again; with no discount both pairs of placeholders show the same figure.
        double perArea = rounded(price * area, s.decimals);
        values.Add("TP_PRICEAREA", FormatDecimals(perArea, s.decimals));
        values.Add("TP_PRICEAREA_VERBAL", levaInWords(perArea));
        if (hasDiscount)
            perArea = rounded(perArea - perArea * discount / 100.0, s.decimals);
        values.Add("TP_PRICEAREA_DISCOUNT", FormatDecimals(perArea, s.decimals));
        values.Add("TP_PRICEAREA_DISCOUNT_VERBAL", levaInWords(perArea));
    } else {
        // The names are added with empty texts, so the set of placeholders does not depend on the
        // row.
        for (const char* name :
             {"TP_PRICEAREA", "TP_PRICEAREA_VERBAL", "TP_PRICEAREA_DISCOUNT", "TP_PRICEAREA_DISCOUNT_VERBAL"})
            values.Add(name, {});
    }
    const Value* ads = row.Find("TP_ADSNUMBER");
    values.Add("TP_ADSNUMBER_VERBAL",
               ads && !ads->isNull() ? countInWords(NumberOrZero(ColumnText(*ads))) : std::string());
    // Only the wording is added here; the numbers themselves come from the column loop in
    // DocumentValues.
    for (const char* name : {"TP_ADSWIDTH", "TP_ADSHEIGHT", "TP_ADSAREA"}) {
        const Value* v = row.Find(name);
        values.Add(std::string(name) + "_VERBAL",
                   v && !v->isNull() ? areaInWords(NumberOrZero(ColumnText(*v))) : std::string());
    }
}

// The period, total and unit of a batch copy, when the row has every column they need.
void addBatchTermFigures(TPlaceholderValues& values, const TDataRow& row, const TFillSettings& s) {
    const Value* columns[5];
    const char* names[5] = {"TP_DTSTART", "TP_DTSTOP", "TP_AREA", "TP_PRICE", "TP_PRICEMONTH"};
    // All five columns must exist and hold a value, and both dates must be readable, before
    // anything is added, so a copy gets all three figures or none. The discount is optional and
    // counts as 0.
    for (int i = 0; i < 5; ++i) {
        columns[i] = row.Find(names[i]);
        if (!columns[i] || columns[i]->isNull())
            return;
    }
    Date start, stop;
    if (!dayOf(columns[0], start) || !dayOf(columns[1], stop))
        return;
    const bool monthly = ColumnText(*columns[4]) == "1";
    const Value* discountColumn = row.Find("TP_DISCOUNT");
    const double discount = discountColumn ? NumberOrZero(ColumnText(*discountColumn)) : 0;
    const int periods = TermPeriods(start, stop, monthly, s.countFirstDay);
    const double total = TermTotal(NumberOrZero(ColumnText(*columns[3])), periods,
                                   NumberOrZero(ColumnText(*columns[2])), discount, s.decimals);
    values.Add("TP_AMOUNT", std::to_string(periods));
    values.Add("TP_PRICETOTAL", FormatDecimals(total, s.decimals));
    values.Add("TP_UNIT", TermUnit(periods, monthly));
}

// "dd.mm.yyyy..." later than the zero date gives its year.
bool yearOfDate(const std::string& text, std::string& year) {
    int d = 0, m = 0, y = 0;
    char tail = 0;
    // Three numbers are enough and what follows them is ignored: "05.03.2021 10:30" gives 2021.
    // "31.02.2021" is refused as no real date, and "30.12.1899" as the zero date.
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail) < 3)
        return false;
    const QDate date(y, m, d);
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return false;
    year = std::to_string(y);
    while (year.size() < 4)
        year.insert(year.begin(), '0');
    return true;
}

} // namespace

const Value* TDataRow::Find(std::string_view name) const {
    // The first match wins, which matters where a statement selects a name twice. The pointer
    // leads into this row and is valid only while its columns stay unchanged.
    for (const auto& [column, value] : columns)
        if (sameName(column, name))
            return &value;
    return nullptr;
}

TDataRow TDataRow::FromQuery(TSimpleQuery& query) {
    // Reads the current row without moving the query; stepping on is left to the caller.
    TDataRow row;
    const int count = query.FieldCount();
    row.columns.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TSimpleField field = query.Fields(i);
        row.columns.emplace_back(field.FieldName(), field.AsValue());
    }
    return row;
}

TDataRow TDataRow::FromMemData(const TSimpleMemData& data, int rowIndex) {
    // rowIndex is the index GetValue takes, not a place in the view; FillBatch converts one into
    // the other with ViewRow.
    TDataRow row;
    const int count = data.FieldCount();
    row.columns.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        row.columns.emplace_back(data.Field(i).name, data.GetValue(rowIndex, i));
    return row;
}

TFillSettings TFillSettings::Current() {
    TFillSettings s;
    const TUserSetting& u = UserSetting();
    s.decimals = u.Precision;
    s.countFirstDay = u.TPIncludeFirstDay;
    s.shortCourtCase = u.ShortDelo;
    s.userName = LoginInfo().User.FullName;
    return s;
}

std::string ColumnText(const Value& value) {
    if (value.isNull())
        return {};
    if (value.type() == DataType::DateTime) {
        const DateTime dt = value.asDateTime();
        // A moment at exactly midnight is written as a date alone, while one at 10:30 keeps its
        // time.
        if (dt.timeOfDay() == 0)
            return Value(dt.date()).asString();
    }
    return trimmed(value.asString());
}

int TermPeriods(Date start, Date stop, bool monthly, bool countFirstDay) {
    return TCommonVen::CountPeriods(monthly, countFirstDay, start, stop);
}

double TermTotal(double price, int periods, double area, double discount, int decimals) {
    // The order of arguments differs from this function's own. The numeric types convert silently,
    // so a swapped pair would still compile.
    return TCommonVen::ComputeFee(price, area, discount, periods, decimals);
}

std::string TermUnit(int periods, bool monthly) {
    return TCommonVen::UnitWord(periods, monthly);
}

std::string FormatDecimals(double value, int decimals) {
    char buffer[64];
    // A negative count is raised to 0, because printf treats a negative precision as not given and
    // would print six decimals.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
    return buffer;
}

double NumberOrZero(std::string_view text) {
    const std::string t = trimmed(text);
    double value = 0;
    const char* end = t.data() + t.size();
    // The whole text must be a number with a decimal point, whatever the locale: "12.5" gives
    // 12.5, while "12,5", "12 m" and an empty text give 0.
    auto [ptr, error] = std::from_chars(t.data(), end, value);
    if (error != std::errc() || ptr != end || t.empty())
        return 0;
    return value;
}

TPlaceholderValues DocumentValues(const TDataRow& row, int kind, bool single, const TFillSettings& settings) {
    TPlaceholderValues values;
    // The batch branch does not look at the kind: the columns present in the row decide. A single
    // document of another kind gets the three names with empty texts.
    if (single) {
        if (kind == dkTempPermit) {
            addTermPermitFigures(values, row, settings);
        } else {
            values.Add("TP_AMOUNT", {});
            values.Add("TP_PRICETOTAL", {});
            values.Add("TP_UNIT", {});
        }
    } else {
        addBatchTermFigures(values, row, settings);
    }
    // The columns keep the order of the select, on which the notice statement relies for its flags
    // in words.
    for (const auto& [name, value] : row.columns) {
        std::string text;
        // In a single document these three follow the decimals setting, so 2.5 with two decimals
        // shows as "2.50"; a batch copy shows the column's own text.
        if (single &&
            (sameName(name, "TP_ADSWIDTH") || sameName(name, "TP_ADSHEIGHT") || sameName(name, "TP_ADSAREA")))
            text = value.isNull() ? std::string()
                                  : FormatDecimals(NumberOrZero(ColumnText(value)), settings.decimals);
        else
            text = ColumnText(value);
        // Works on the finished text: "05.03.2021" in a column ending in _RSDDATA becomes "2021",
        // and a text that is no date stays as it is.
        if (settings.shortCourtCase && endsWithNoCase(name, "_RSDDATA")) {
            std::string year;
            if (yearOfDate(text, year))
                text = year;
        }
        values.Add(name, std::move(text));
    }
    values.Add("USER", settings.userName);
    return values;
}

} // namespace vendaria
