/*
 * Builds the report's select for one register and one set of criteria, without running it. The
 * select part joins each document to its requests and the firm; the conditions are gathered
 * separately in a second TCondition together with their bound values, and the two are put together
 * at the end. Because requests come through a left join, a document without one has null in each
 * payment column, and many of the choices below turn on whether such rows must survive.
 */
#include "payments/PaymentReport.h"

#include "payments/CommonPayment.h"
#include "search/PersonBlock.h"

namespace vendaria {

namespace {

// The last whole second of the day: one day on, less 1,000,000 microseconds, gives 23:59:59. An
// upper bound at midnight would lose requests stamped later that day.
Value endOfDay(Date day) {
    return Value(DateTime{static_cast<std::int64_t>(day.days + 1) * DateTime::kMicrosPerDay - 1'000'000});
}

// A bound on a request's period day; without requests an empty day passes too.
void periodBound(TCondition& c, TParamNamer& names, const char* column, const char* op, Date day, bool to,
                 bool orNull) {
    if (day.days == 0)
        return;
    // The same generated name goes into the text and the parameter list; p_dtstart can be bounded
    // twice, so the column name alone would not do.
    const std::string p = names.Next(column);
    const std::string test = std::string("(pay.") + column + " " + op + " :" + p + ")";
    c.text += orNull ? " AND(" + test + " or (pay." + column + " is null))" : " AND" + test + " ";
    c.params.emplace_back(p, to ? endOfDay(day) : TCommonPayment::DayValue(day));
}

} // namespace

TCondition ComposePaymentReport(const TPaymentRegister& reg, const TPaymentReportCriteria& c,
                                TCondition* whereOut) {
    // The first flag means only documents without a request, the second that such documents may
    // appear among others.
    const bool without = c.payments == rpWithout;
    const bool anyWithout = without || c.payments == rpUnpaidOrWithout;
    const std::string type = std::to_string(reg.PaymentType);
    std::string extra = reg.ReportColumns;
    // The person block stands directly before these columns and brings the separating comma, so
    // the one at the front is dropped: ", l_id, ot_text" becomes "l_id, ot_text".
    if (extra.rfind(", ", 0) == 0)
        extra.erase(0, 2);
    std::string text =
        " select " + reg.NumberColumn + " DOCNUM, " + reg.DateColumn + " DOCDATE, " + reg.TypeText +
        " DOCTYPE, " + reg.TypeColumn + " DOCTYPEID, pay.*, " + PersonBlockFields("dealer") + extra +
        " from " + reg.Table +
        // The payment type belongs to the join: a request of another register with
        // the same key is not this document's.
        "  left join payment pay on (" + reg.Key + " = p_id) and (pay.p_type = " + type + ") " +
        " left join firms dealer on " + (without ? reg.FirmColumn : std::string("P_FIRMID")) +
        " = dealer.f_id " + " left join city_kl dealercity on dealercity.ck_id = dealer.f_city " +
        " left join firms dealermol on dealer.f_managerid = dealermol.f_id " +
        " left join city_kl dealermolcity on dealermolcity.ck_id = dealermol.f_city " + reg.ReportJoins;

    TCondition where;
    // Every register's statement has its where clause, so the conditions that follow always
    // attach to one (registrations have no live condition of their own).
    where.text = " where " + (reg.LiveCondition.empty() ? std::string("(1 = 1)") : reg.LiveCondition);
    if (c.terminated == rsOnly)
        where.text += " and (" + reg.BreakColumn + " is not null) ";
    else if (c.terminated == rsLive)
        where.text += " and (" + reg.BreakColumn + " is null) ";

    // One namer serves the whole statement, so conditions added by different helpers do not reuse
    // a name.
    TParamNamer names;
    periodBound(where, names, "p_dtstart", ">=", c.startFrom, false, without);
    periodBound(where, names, "p_dtstart", "<=", c.startTo, true, without);
    periodBound(where, names, "p_dtstop", ">=", c.stopFrom, false, without);
    periodBound(where, names, "p_dtstop", "<=", c.stopTo, true, without);
    if (!c.feeCodes.empty()) {
        std::string list;
        for (int code : TCommonPayment::TaxCodes(c.feeCodes)) {
            const std::string p = names.Next("P_TAXKASA");
            list += (list.empty() ? ":" : ", :") + p;
            where.params.emplace_back(p, Value(code));
        }
        // A document without a request has no fee code either, so the null test keeps it when
        // those are what is asked for.
        const std::string test = "(p_taxkasa in (" + list + "))";
        where.text += without ? " and(" + test + " or (p_taxkasa is null)) " : " and" + test + " ";
    }
    where += MakeTextCondition(c.firmName, "dealer.F_NAME", &c.firmMode, names);
    where += MakeTextCondition(c.bulstat, "dealer.F_BULSTAT", &c.bulstatMode, names);
    where += MakeDateCondition(c.invoiceRange, "P_INVOICEDATE", "P_INVOICEDATE", c.invoiceFrom, c.invoiceTo,
                               names);
    // Null flags pass as live. This text goes only into the first three payment choices; the two
    // that admit documents without a request ignore the setting.
    const std::string annulled = c.annulled == rsOnly ? " and (P_FLAGS like \"__1%\") "
                                 : c.annulled == rsLive
                                     ? " and ((P_FLAGS like \"__0%\") or (P_FLAGS is null)) "
                                     : "";
    switch (c.payments) {
    case rpAll:
        where.text += annulled;
        break;
    case rpPaid:
        where.text += " and ((pay.P_INVOICEDATE is not null) " + annulled + ")";
        break;
    // A missing request also has a null invoice date, so the test on p_id is what tells an unpaid
    // request from none.
    case rpUnpaid:
        where.text += " and (((pay.p_id is not null)) and (pay.P_INVOICEDATE is null)" + annulled + ")";
        break;
    case rpWithout:
        where.text += " and (((pay.p_id is null) and (pay.P_INVOICEDATE is null)))";
        break;
    case rpUnpaidOrWithout:
        where.text += " and (((pay.p_id is null) or (pay.P_INVOICEDATE is null)))";
        break;
    }
    // Registrations, payment type 7, are not filtered by type even when one is chosen.
    if (c.typeId != 0 && reg.PaymentType != 7) {
        const std::string p = names.Next("DOCTYPEID");
        where.text += " and(" + reg.TypeColumn + " = :" + p + ")";
        where.params.emplace_back(p, Value(c.typeId));
    }
    // On a row without a request P_TYPE is null and fails this test, so it is left out when such
    // rows are wanted. For the choice of every payment it also drops the documents that have none.
    if (!anyWithout)
        where.text += " and (P_TYPE = " + type + ")";
    where.text += " order by pay.p_data ";
    TCondition statement{text + where.text, where.params};
    // The select part binds nothing, so the where part carries the complete parameter list, along
    // with the order by.
    if (whereOut)
        *whereOut = where;
    return statement;
}

} // namespace vendaria
