/*
 * Copies one period's requests of a register to another period. Load fills a list from the
 * statement built for the register, and Save takes that list back, picks one source row per
 * document and fee, and inserts a new tax order for each fee not yet covered. CountWithoutCode
 * runs the same statement narrowed to requests with no fee code. The statement text and bind must
 * agree on their parameters, since both decide on DOCTYPE by the same typeId test.
 */
#include "payments/PaymentRepeat.h"

#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentUnit.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"

#include <map>

namespace vendaria {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep, so it ends here; otherwise the search from the
    // end is sure to find one.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The base period's live cash-desk requests of the register's live, unterminated documents.
std::string statement(const TPaymentRegister& reg, int typeId, bool withoutCode) {
    // The joins come along because the type column may belong to a joined table: for notices it is
    // o_kind of objects. The p_type test is needed besides the key, as documents of two registers
    // may share a number.
    std::string text =
        "select payment.*, firms.f_name, " + reg.Key + " DOCID, " + reg.NumberColumn + " DOCNUM, " +
        reg.DateColumn + " DOCDATE from payment \r\nleft join firms on f_id = p_firmid \r\n" + "inner join " +
        reg.Table + " on p_id = " + reg.Key + " \r\n" + reg.ReportJoins +
        "\r\nwhere \r\n(payment.p_dtstart = :p_dtstart) and \r\n(payment.p_dtstop = :p_dtstop) and "
        "\r\n(payment.p_type = :p_type) and \r\n(payment.p_toid > 0) and \r\n";
    if (withoutCode)
        text += "((payment.p_taxkasa = 0) or (payment.p_taxkasa is null)) and \r\n";
    // Closes the chain of conditions above, each of which ends in "and", so it has to stay
    // unconditional. The third flag is '1' on an annulled request; a row whose flags are null
    // fails the pattern too.
    text += "(P_FLAGS like \"__0%\") \r\n";
    if (typeId != 0)
        text += " and (" + reg.TypeColumn + "=:DOCTYPE) ";
    if (!reg.BreakColumn.empty())
        text += " and (" + reg.BreakColumn + " is null) ";
    // Deleted documents get no requests, whatever their register writes for deleted.
    if (!reg.LiveCondition.empty())
        text += " and " + reg.LiveCondition + " ";
    return text;
}

void bind(TSimpleQuery& q, const TPaymentRegister& reg, int typeId, Date from, Date to) {
    q.Params().ParamByName("p_dtstart").SetValue(TCommonPayment::DayValue(from));
    q.Params().ParamByName("p_dtstop").SetValue(TCommonPayment::DayValue(to));
    q.Params().ParamByName("p_type").SetAsInteger(reg.PaymentType);
    // Bound only when statement wrote :DOCTYPE, that is for a typeId other than 0.
    if (typeId != 0)
        q.Params().ParamByName("DOCTYPE").SetAsInteger(typeId);
}

// Whether the document has a live request for the fee code inside the period.
bool hasFeeWithin(int document, int paymentType, int code, Date from, Date to) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("P_ID").SetAsInteger(document);
    q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
    q.Params().ParamByName("CODE").SetAsInteger(code);
    q.Params().ParamByName("D1").SetValue(TCommonPayment::DayValue(from));
    q.Params().ParamByName("D2").SetValue(TCommonPayment::DayValue(to));
    q.Params().ParamByName("FL").SetAsString("__0%");
    // Only a request lying wholly inside the period counts. For 1 January to 31 December, one from
    // 1 March to 30 June blocks a copy, while one that began the December before does not.
    q.Execute("select first 1 p_num from payment where (p_id = :P_ID) and (p_type = :P_TYPE) and "
              "(p_taxkasa = :CODE) and (p_flags like :FL) and (p_dtstart >= :D1) and (p_dtstop <= :D2)",
              true);
    return !q.Eof();
}

} // namespace

void TPaymentRepeat::Load(const TPaymentRegister& reg, int typeId, Date from, Date to, TSimpleMemData& rows) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    bind(q, reg, typeId, from, to);
    q.Execute(statement(reg, typeId, false) + " order by p_id, p_num", true);
    rows.ClearFields();
    rows.LoadFrom(q);
    rows.First();
}

int TPaymentRepeat::CountWithoutCode(const TPaymentRegister& reg, int typeId, Date from, Date to) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    bind(q, reg, typeId, from, to);
    q.Execute(statement(reg, typeId, true), true);
    int count = 0;
    for (; !q.Eof(); q.Next())
        ++count;
    return count;
}

TGroupRun TPaymentRepeat::Save(const TPaymentRegister& reg, const TSimpleMemData& rows, Date from, Date to,
                               const TPaymentGroup::TProgress& progress) {
    TCommonPayment::Desk();
    CheckRight(7, 1601);
    const std::int64_t logGroup = NewActionGroup();
    int y = 0, m = 0, d = 0;
    // Only the year is used later; a period starting on 1 January 2024 gives requests of year
    // 2024.
    from.toYmd(y, m, d);
    const auto fieldOf = [&](const char* name) { return rows.FieldIndexOrThrow(name); };
    const int docField = fieldOf("DOCID"), codeField = fieldOf("P_TAXKASA"), numField = fieldOf("P_NUM"),
              valField = fieldOf("P_VAL"), infoField = fieldOf("P_INFO"), firmField = fieldOf("P_FIRMID"),
              docNumField = fieldOf("DOCNUM");
    const auto integer = [&](int row, int f) {
        // A null number reads as 0, so requests with a null fee code and with code 0 fall together
        // as one fee.
        return rows.IsNull(row, f) ? 0 : static_cast<int>(rows.Int(row, f));
    };
    // Each document's newest request of each fee, by document (the list may be sorted otherwise).
    std::map<int, std::map<int, int>> documents; // document -> fee code -> row
    for (int i = 0; i < rows.RecordCount(); ++i) {
        // Turns the position in the sorted view into the row number that the field readers take.
        const int row = rows.ViewRow(i);
        int& newest =
            documents[integer(row, docField)].try_emplace(integer(row, codeField), row).first->second;
        // try_emplace keeps an entry that is already there, so this comparison decides. With P_NUM
        // 12, 15 and 13 for one fee, 12 goes in first, 15 replaces it and 13 changes nothing.
        if (integer(newest, numField) < integer(row, numField))
            newest = row;
    }
    TGroupRun run;
    const int total = static_cast<int>(documents.size());
    for (const auto& [document, fees] : documents) {
        // One unit per document, so stopping between two units leaves no document with half of its
        // fees.
        TPaymentUnit::Run(
            [&] {
                for (const auto& [code, row] : fees) {
                    if (hasFeeWithin(document, reg.PaymentType, code, from, to)) {
                        // Counted per fee here: a document with two fees already covered adds 2.
                        ++run.Skipped;
                        continue;
                    }
                    TTaxOrderInsert r;
                    r.DocumentId = document;
                    r.FirmId = integer(row, firmField);
                    r.TaxCode = code;
                    r.Amount = rows.IsNull(row, valField) ? 0 : rows.Float(row, valField);
                    r.OrderText = trimmed(rows.Text(row, infoField));
                    r.DocumentText = trimmed(rows.GetValue(row, docNumField).asString());
                    r.DueDate = from;
                    r.PeriodStart = from;
                    r.PeriodEnd = to;
                    r.Year = y;
                    r.Extra1 = 1.0;
                    r.Extra2 = r.Amount;
                    r.Extra3 = 0;
                    r.PaymentType = reg.PaymentType;
                    r.LogGroup = logGroup;
                    TCommonPayment::InsertTaxOrder(r);
                    ++run.Made;
                }
            },
            TCommonPayment::kInsertError);
        ++run.Done;
        // A false answer after the last document is not a stop, since nothing was left undone:
        // with 3 documents, false after the second sets Stopped, false after the third does not.
        if (progress && !progress(run.Done, total) && run.Done < total) {
            run.Stopped = true;
            break;
        }
    }
    return run;
}

} // namespace vendaria
