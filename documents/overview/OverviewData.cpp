/*
 * Builds SQL from the register descriptions and runs it to fill the dashboard's lists and monthly
 * series. Callers' days become half-open ranges, the first day included and the last excluded. The
 * document lists are one select per source and end column joined by union all, while the fee
 * figures read PAYMENT. Table and column names go into the text; captions, dates and flags travel
 * as named parameters, which used() trims to those the text mentions. A source's position in
 * m_sources is the SRC value that leads from a row back to its register.
 */
#include "documents/overview/OverviewData.h"

#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"
#include "search/Criteria.h"

#include <cctype>
#include <map>

namespace vendaria {

namespace {

// The day number is widened to 64 bits before multiplying, as the microseconds of a single day
// already exceed 32 bits.
DateTime midnight(Date day) {
    return DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay};
}

Date addDays(Date day, int days) {
    return Date{day.days + days};
}

Date firstOfMonth(int year, int month) {
    return Date::fromYmd(year, month, 1);
}

// The condition that keeps a source's live documents (alias d).
std::string liveCondition(const TDocumentDescription& k, const std::string& alias) {
    // Each part starts with " and", so the result must follow an existing where condition; a
    // description with neither column adds nothing. A null flag counts as not deleted. The alias
    // varies because documentSelect asks for the document (d) and for its possible successor (n).
    std::string text;
    if (!k.erasedColumn.empty()) {
        const std::string column = alias + "." + k.erasedColumn;
        text += k.erasedNumeric ? " and (" + column + " is null or " + column + " = 0)"
                                : " and (" + column + " is null or " + column + " <> :ERASED)";
    }
    if (!k.breakDateColumn.empty())
        text += " and (" + alias + "." + k.breakDateColumn + " is null)";
    return text;
}

// One select of the document lists for a source's end column, the dates between from and to.
std::string documentSelect(size_t index, const TOverviewSource& s, const TOverviewEnd& end, bool notRenewed) {
    const TDocumentDescription& k = s.kind;
    const std::string i = std::to_string(index);
    // The selects of a union must agree in their columns, so a missing number or site becomes a
    // typed null and the caption parameters are cast.
    const std::string number = k.numberColumn.empty() ? "cast(null as varchar(50))" : "d." + k.numberColumn;
    // For source 2 and end column L_DATAEND the parameters are :REG2 and :WHAT2_L_DATAEND: the
    // ends of a source share REG, but each has its own WHAT.
    std::string text =
        "select " + i + " SRC, d." + k.keyColumn + " DOC_KEY, cast(:REG" + i +
        " as varchar(80)) REG_NAME, cast(:WHAT" + i + "_" + end.column + " as varchar(80)) WHAT, " + number +
        " DOC_NUMBER, d." + end.column + " DOC_END, f.F_NAME HOLDER, " +
        (k.siteColumn.empty() ? std::string("cast(null as varchar(240))") : std::string("o.O_NAME")) +
        " SITE from " + k.table + " d left join FIRMS f on f.F_ID = d." + k.holderColumn;
    if (!k.siteColumn.empty())
        text += " left join OBJECTS o on o.O_ID = d." + k.siteColumn;
    text +=
        " where (d." + end.column + " >= :DFROM) and (d." + end.column + " < :DTO)" + liveCondition(k, "d");
    // A successor is another live row of the same table and holder, and site if the register has
    // one, with a later date in the same end column. A null holder or site equals nothing in SQL,
    // so such a document finds no successor and stays listed.
    if (notRenewed) {
        text += " and not exists (select 1 from " + k.table + " n where (n." + k.holderColumn + " = d." +
                k.holderColumn + ")";
        if (!k.siteColumn.empty())
            text += " and (n." + k.siteColumn + " = d." + k.siteColumn + ")";
        text += " and (n." + k.keyColumn + " <> d." + k.keyColumn + ") and (n." + end.column + " > d." +
                end.column + ")" + liveCondition(k, "n") + ")";
    }
    return text;
}

// The statement with only the parameters its text names.
TCondition used(const TCondition& statement) {
    TCondition c{statement.text, {}};
    // A match counts only if the name ends there: when the text holds :REG10 but not :REG1, the
    // character after ":REG1" is 0, so the search goes on and REG1 is dropped. Callers can
    // therefore add ERASED or every source's REG without checking whether the text uses them.
    auto named = [&](const std::string& name) {
        const std::string mark = ":" + name;
        for (size_t at = c.text.find(mark); at != std::string::npos; at = c.text.find(mark, at + 1)) {
            const size_t after = at + mark.size();
            if (after == c.text.size() ||
                !(std::isalnum(static_cast<unsigned char>(c.text[after])) || c.text[after] == '_'))
                return true;
        }
        return false;
    };
    for (const auto& param : statement.params)
        if (named(param.first))
            c.params.push_back(param);
    return c;
}

// The rows are copied into the data set while the query is still held. The old fields are cleared
// first because callers pass the same data set again on each refresh.
void run(const TCondition& statement, TSimpleMemData& into) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    used(statement).BindTo(q.Params());
    q.Execute(statement.text, true);
    into.ClearFields();
    into.LoadFrom(q);
}

} // namespace

TOverviewData::TOverviewData(std::vector<TOverviewSource> sources) : m_sources(std::move(sources)) {
    // A source given no ends falls back on its description's end date, labelled with the
    // register's caption. One with neither stays without ends: it yields no document rows but can
    // still take part in Overdue through its payment type.
    for (TOverviewSource& s : m_sources)
        if (s.ends.empty() && !s.kind.endDateColumn.empty())
            s.ends.push_back({s.kind.endDateColumn, s.caption});
}

void TOverviewData::documents(Date from, Date to, bool notRenewed, const char* order,
                              TSimpleMemData& into) const {
    TCondition statement;
    for (size_t i = 0; i < m_sources.size(); ++i)
        for (const TOverviewEnd& end : m_sources[i].ends) {
            statement.text += (statement.text.empty() ? "" : " union all ") +
                              documentSelect(i, m_sources[i], end, notRenewed);
            statement.params.emplace_back("WHAT" + std::to_string(i) + "_" + end.column, end.label);
        }
    // Without any end column there is no select to run, so the list is emptied instead.
    if (statement.text.empty()) {
        into.ClearFields();
        return;
    }
    // The order follows the last select and so sorts the whole union. It names columns by
    // position: 6 is DOC_END and 3 is REG_NAME.
    statement.text += order;
    for (size_t i = 0; i < m_sources.size(); ++i)
        statement.params.emplace_back("REG" + std::to_string(i), m_sources[i].caption);
    statement.params.emplace_back("ERASED", "T");
    statement.params.emplace_back("DFROM", midnight(from));
    statement.params.emplace_back("DTO", midnight(to));
    run(statement, into);
}

void TOverviewData::Ending(Date today, int days, TSimpleMemData& into) const {
    // The upper bound is excluded, hence the extra day: from 1 March with 30 days the range stops
    // before 1 April, so 31 March is still listed.
    documents(today, addDays(today, days + 1), false, " order by 6, 3", into);
}

void TOverviewData::EndedNotRenewed(Date today, int days, TSimpleMemData& into) const {
    // A document ending today is not yet ended here; it belongs to Ending, so the two lists do not
    // overlap.
    documents(addDays(today, -days), today, true, " order by 6 desc, 3", into);
}

void TOverviewData::Overdue(Date today, TSimpleMemData& into) const {
    // Each register's document joined on its own payment type; the number is the one found.
    std::string types, source = "case p.P_TYPE", name = "case p.P_TYPE", number, joins;
    TCondition statement;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const TDocumentDescription& k = m_sources[i].kind;
        // Only registers with a positive payment type have fees to look for. Skipping the others
        // keeps i as the index in m_sources, so SRC still points at the right register.
        if (k.payType <= 0)
            continue;
        const std::string t = std::to_string(k.payType), index = std::to_string(i), alias = "d" + index;
        types += (types.empty() ? "" : ", ") + t;
        // With type 7 at index 2 the pieces read "when 7 then 2" for SRC and "when 7 then
        // cast(:REG2 ...)" for the name.
        source += " when " + t + " then " + index;
        name += " when " + t + " then cast(:REG" + index + " as varchar(80))";
        if (!k.numberColumn.empty()) {
            // The payment type is part of the join, since P_ID alone could match a key in another
            // register's table. It is a left join, so a request whose document is gone still
            // appears.
            joins += " left join " + k.table + " " + alias + " on (p.P_TYPE = " + t + ") and (" + alias +
                     "." + k.keyColumn + " = p.P_ID)";
            number += (number.empty() ? "" : ", ") + alias + "." + k.numberColumn;
        }
        statement.params.emplace_back("REG" + index, m_sources[i].caption);
    }
    if (types.empty()) {
        into.ClearFields();
        return;
    }
    // No number column gives a typed null, one is used as it is, and several go through coalesce,
    // which takes the first that is not null.
    if (number.empty())
        number = "cast(null as varchar(50))";
    else if (number.find(',') != std::string::npos)
        number = "coalesce(" + number + ")";
    statement.text =
        "select " + source + " end SRC, p.P_TYPE, p.P_ID DOC_KEY, p.P_NUM, " + name + " end REG_NAME, " +
        number +
        " DOC_NUMBER, f.F_NAME HOLDER, cast(p.P_INFO as varchar(240)) FEE, p.P_TODATE DUE, p.P_VAL AMOUNT "
        "from PAYMENT p left join FIRMS f on f.F_ID = p.P_FIRMID" +
        joins +
        " where (p.P_TOID <> 0) and (p.P_FLAGS like :LIVE) and (p.P_INVOICEDATE is null) "
        "and (p.P_TODATE < :TODAY) and (p.P_TYPE in (" +
        types + ")) order by p.P_TODATE, p.P_TYPE, p.P_ID";
    // Each underscore matches one character, so the third character of P_FLAGS must be 0 and the
    // rest is free.
    statement.params.emplace_back("LIVE", "__0%");
    statement.params.emplace_back("TODAY", midnight(today));
    run(statement, into);
}

std::vector<TOverviewData::Month> TOverviewData::MonthsFrom(Date today, int count) {
    int year, month, day;
    today.toYmd(year, month, day);
    std::vector<Month> months;
    for (int i = 0; i < count; ++i) {
        months.push_back({year, month});
        // From November 2024 a count of 3 gives 11.2024, 12.2024 and 01.2025.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return months;
}

std::vector<TOverviewData::Month> TOverviewData::MonthsUpTo(Date today, int count) {
    int year, month, day;
    today.toYmd(year, month, day);
    // Steps back count - 1 months so that today's month is the last. For March 2024 and 12, month
    // becomes -8, then 4 of 2023, and the list runs from April 2023 to March 2024.
    month -= count - 1;
    while (month < 1) {
        month += 12;
        --year;
    }
    return MonthsFrom(Date::fromYmd(year, month, 1), count);
}

namespace {

// Sums per month of the statement's rows (year, month, value) over the given months.
std::vector<double> perMonth(const TCondition& statement, const std::vector<TOverviewData::Month>& months,
                             std::vector<double> sums = {}) {
    // Sums passed in are added to, which lets PaidPerMonth chain two statements; they must have
    // one entry per month.
    if (sums.empty())
        sums.assign(months.size(), 0.0);
    std::map<std::pair<int, int>, size_t> index;
    for (size_t i = 0; i < months.size(); ++i)
        index[{months[i].year, months[i].month}] = i;
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    used(statement).BindTo(q.Params());
    q.Execute(statement.text, true);
    for (; !q.Eof(); q.Next()) {
        auto at = index.find(
            {static_cast<int>(q.Fields(0).AsInteger()), static_cast<int>(q.Fields(1).AsInteger())});
        // The statement returns no row for a month without data, so that month keeps its starting
        // value.
        if (at != index.end())
            sums[at->second] += q.Fields(2).AsFloat();
    }
    return sums;
}

// Needs at least one month, as it reads the first and last. The value must be an aggregate,
// because rows are grouped by the first two columns, year and month. Bounds for a list ending in
// December 2024 stop before 1 January 2025.
TCondition monthly(const std::string& column, const std::string& value, const std::string& from,
                   const std::string& where, const std::vector<TOverviewData::Month>& months) {
    TCondition c;
    c.text = "select extract(year from " + column + "), extract(month from " + column + "), " + value +
             " from " + from + " where (" + column + " >= :MFROM) and (" + column + " < :MTO)" + where +
             " group by 1, 2";
    const TOverviewData::Month& last = months.back();
    c.params.emplace_back("MFROM", midnight(firstOfMonth(months.front().year, months.front().month)));
    c.params.emplace_back("MTO", midnight(last.month == 12 ? firstOfMonth(last.year + 1, 1)
                                                           : firstOfMonth(last.year, last.month + 1)));
    return c;
}

} // namespace

std::vector<std::vector<int>> TOverviewData::EndingPerMonth(Date today, int months) const {
    const std::vector<Month> list = MonthsFrom(today, months);
    std::vector<std::vector<int>> counts(list.size(), std::vector<int>(m_sources.size(), 0));
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const TDocumentDescription& k = m_sources[i].kind;
        for (const TOverviewEnd& end : m_sources[i].ends) {
            // Each end column is counted separately, so a document whose term and certificate both
            // end within the months counts twice for its source. The next assignment relies on
            // monthly() putting MFROM first.
            TCondition c =
                monthly("d." + end.column, "count(*)", k.table + " d", liveCondition(k, "d"), list);
            // From today on, not from the first of the month.
            c.params[0].second = midnight(today);
            c.params.emplace_back("ERASED", "T");
            const std::vector<double> sums = perMonth(c, list);
            for (size_t m = 0; m < list.size(); ++m)
                counts[m][i] += static_cast<int>(sums[m]);
        }
    }
    return counts;
}

std::vector<double> TOverviewData::RequestedPerMonth(Date today, int months) const {
    const std::vector<Month> list = MonthsUpTo(today, months);
    return perMonth(monthly("P_DATA", "sum(P_VAL)", "PAYMENT", " and (P_TOID <> 0)", list), list);
}

std::vector<double> TOverviewData::PaidPerMonth(Date today, int months) const {
    const std::vector<Month> list = MonthsUpTo(today, months);
    std::vector<double> sums =
        perMonth(monthly("P_INVOICEDATE", "sum(P_VAL)", "PAYMENT", " and (P_TOID <> 0)", list), list);
    // Adds the payments with P_TOID = 0 by P_DATA to the sums by invoice date; the two P_TOID
    // conditions exclude each other, so no row is counted twice.
    return perMonth(monthly("P_DATA", "sum(P_VAL)", "PAYMENT", " and (P_TOID = 0)", list), list,
                    std::move(sums));
}

} // namespace vendaria
