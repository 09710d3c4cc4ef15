// The synchronisations of TCommonPayment: requests refreshed from the cash desk's answers.

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDesk.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentUnit.h"

#include <chrono>
#include <cmath>

namespace vendaria {

namespace {

// A request as read before asking the cash desk about it.
struct TSyncRow {
    // These three find the row again in the update's where clause.
    int documentId = 0, paymentType = 0, taxOrderId = 0;
    std::string flags, info, invoiceNumbers;
    // Kept as Value, not as plain numbers, so that a null stays distinct from 0 when compared with
    // the cash desk's answer.
    Value invoiceId, invoiceDate;
    double amount = 0, interest = 0, vat = 0;
};

using Clock = std::chrono::steady_clock;

// The same value read back from either server (a day may come back as a date or a timestamp).
bool same(const Value& stored, const Value& reported) {
    // Two nulls are equal, a null and a value are not; without this test a null could match a
    // value whose text is empty.
    if (stored.isNull() || reported.isNull())
        return stored.isNull() == reported.isNull();
    return stored.asString() == reported.asString();
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::vector<TSyncRow> readRows(TSimpleManager& m, const std::string& where,
                               const std::function<void(TSimpleParams&)>& bind) {
    // The rows are copied out and the query released on return, so no cursor stays open during the
    // calls to the cash desk.
    std::vector<TSyncRow> rows;
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    bind(q.Params());
    // The where text is appended as it stands, which also lets a caller add an order by; values
    // belong in bind, which has to run before this.
    q.Execute("select p_id, p_type, p_toid, p_flags, p_info, p_invoicenumbers, p_invoiceid, p_invoicedate, "
              "p_val, p_lixva, p_dds from payment where " +
                  where,
              true);
    for (; !q.Eof(); q.Next()) {
        TSyncRow r;
        // Fields are read by position, so the order here must follow the select list above.
        r.documentId = static_cast<int>(q.Fields(0).AsInteger());
        r.paymentType = static_cast<int>(q.Fields(1).AsInteger());
        r.taxOrderId = q.Fields(2).IsNull() ? 0 : static_cast<int>(q.Fields(2).AsInteger());
        r.flags = q.Fields(3).AsString();
        r.info = q.Fields(4).AsString();
        r.invoiceNumbers = q.Fields(5).AsString();
        r.invoiceId = q.Fields(6).AsValue();
        r.invoiceDate = q.Fields(7).AsValue();
        // A null amount reads as 0, here and for interest and vat, so null in the table and 0 from
        // the cash desk count as unchanged.
        r.amount = q.Fields(8).IsNull() ? 0 : q.Fields(8).AsFloat();
        r.interest = q.Fields(9).IsNull() ? 0 : q.Fields(9).AsFloat();
        r.vat = q.Fields(10).IsNull() ? 0 : q.Fields(10).AsFloat();
        rows.push_back(std::move(r));
    }
    return rows;
}

// Asks the cash desk about each row and writes what changed; one transaction.
TSyncReport syncRows(TSimpleManager& m, std::vector<TSyncRow> rows, int invoiceRoom) {
    ICashDesk& desk = TCommonPayment::Desk();
    TSyncReport report;
    // Annulling sets two more columns than a paid refresh. With a query for each, a query keeps
    // one statement and one set of parameters through the loop.
    TSimpleQuery& paidUpdate = m.NewQuery();
    TSimpleRelease releasePaid(paidUpdate);
    TSimpleQuery& annulUpdate = m.NewQuery();
    TSimpleRelease releaseAnnul(annulUpdate);
    for (TSyncRow& row : rows) {
        ++report.Rows;
        TTaxOrderInfo info;
        const auto asked = Clock::now();
        const bool answered = desk.GetTaxOrderInfo(row.taxOrderId, info, invoiceRoom);
        const auto answeredAt = Clock::now();
        report.LibrarySeconds += seconds(answeredAt - asked);
        // The row is already counted in Rows and its waiting time in LibrarySeconds; it stays as
        // it was and the run goes on to the next.
        if (!answered)
            continue;
        // Makes the third flag readable in short or empty text: "" becomes "000" and "1" becomes
        // "100".
        if (row.flags.size() < 3)
            row.flags.resize(3, '0');
        // True only the first time. Once '1' is stored, the next run does not annul again, so the
        // notice is not put before the info twice.
        const bool annul = info.Annulled && row.flags[2] == '0';
        // A live request neither paid nor annulled has nothing to bring over.
        if (!annul && !info.Paid)
            continue;
        // An invoice id of 0 means there is none and is stored as null.
        const Value invoiceId = info.InvoiceId != 0 ? Value::integer(info.InvoiceId, DataType::Integer)
                                                    : Value::null(DataType::Integer);
        // The date counts only with an invoice behind it, shown by an id or by a number; otherwise
        // null is written, and the report takes a null date as unpaid.
        const Value invoiceDate = info.InvoiceId != 0 || !info.InvoiceNumbers.empty()
                                      ? Value(info.InvoiceDate)
                                      : Value::null(DataType::DateTime);
        // A paid request the cash desk reports as before needs no write.
        if (!annul && row.invoiceNumbers == info.InvoiceNumbers && same(row.invoiceId, invoiceId) &&
            same(row.invoiceDate, invoiceDate) && row.amount == info.Amount && row.vat == info.Vat &&
            row.interest == info.Interest) {
            // Time spent on finding no change still counts as database time.
            report.DatabaseSeconds += seconds(Clock::now() - answeredAt);
            continue;
        }
        TSimpleQuery& update = annul ? annulUpdate : paidUpdate;
        TSimpleParams& p = update.Params();
        p.ParamByName("NUMBERS").SetValue(Value::memo(info.InvoiceNumbers));
        p.ParamByName("INVOICEID").SetValue(invoiceId);
        p.ParamByName("INVOICEDATE").SetValue(invoiceDate);
        p.ParamByName("VAL").SetAsFloat(info.Amount);
        p.ParamByName("LIXVA").SetAsFloat(info.Interest);
        p.ParamByName("DDS").SetAsFloat(info.Vat);
        p.ParamByName("P_ID").SetAsInteger(row.documentId);
        p.ParamByName("P_TYPE").SetAsInteger(row.paymentType);
        p.ParamByName("P_TOID").SetAsInteger(row.taxOrderId);
        if (annul) {
            std::string flags = row.flags;
            // Only the third flag changes and the others are kept: "100" becomes "101".
            flags[2] = '1';
            p.ParamByName("FLAGS").SetAsString(flags);
            p.ParamByName("INFO").SetValue(Value::memo("!!! Анулирана : " + row.info + " - модул Каса"));
            update.Execute(
                "update payment set p_invoicenumbers=:NUMBERS, p_invoiceid=:INVOICEID, "
                "p_invoicedate=:INVOICEDATE, p_val=:VAL, p_lixva=:LIXVA, p_dds=:DDS, p_flags=:FLAGS, "
                "p_info=:INFO where (p_id=:P_ID) and (p_type=:P_TYPE) and (p_toid=:P_TOID)",
                false);
            ++report.Annulled;
        } else {
            update.Execute("update payment set p_invoicenumbers=:NUMBERS, p_invoiceid=:INVOICEID, "
                           "p_invoicedate=:INVOICEDATE, p_val=:VAL, p_lixva=:LIXVA, p_dds=:DDS "
                           "where (p_id=:P_ID) and (p_type=:P_TYPE) and (p_toid=:P_TOID)",
                           false);
        }
        // An annulled row counts here as well as in Annulled, so Updated is the total of rows
        // written.
        ++report.Updated;
        report.DatabaseSeconds += seconds(Clock::now() - answeredAt);
    }
    return report;
}

} // namespace

TSyncReport TCommonPayment::SyncAllPayments() {
    Desk();
    TSyncReport report;
    TPaymentUnit::Run(
        [&] {
            const auto started = Clock::now();
            // Local payments (P_TOID 0) are not the cash desk's.
            std::vector<TSyncRow> rows =
                readRows(manager(), "(p_toid is not null) and (p_toid <> 0)", [](TSimpleParams&) {});
            // Kept aside because the assignment that follows replaces the whole report; it is
            // added to the database time afterwards.
            const double reading = seconds(Clock::now() - started);
            report = syncRows(manager(), std::move(rows), kWideInvoiceRoom);
            report.DatabaseSeconds += reading;
        },
        kSyncError);
    return report;
}

// Refreshes the requests of a single document in the order of their numbers and drops the report.
// A document without cash-desk requests gives an empty list, so nothing is asked or written.
void TCommonPayment::SyncDocumentPayments(int documentId, int paymentType) {
    Desk();
    TPaymentUnit::Run(
        [&] {
            std::vector<TSyncRow> rows =
                readRows(manager(),
                         "(p_id=:P_ID) and (p_type=:P_TYPE) and (p_toid is not null) and (p_toid <> 0) "
                         "order by p_num",
                         [&](TSimpleParams& p) {
                             p.ParamByName("P_ID").SetAsInteger(documentId);
                             p.ParamByName("P_TYPE").SetAsInteger(paymentType);
                         });
            syncRows(manager(), std::move(rows), kNarrowInvoiceRoom);
        },
        kSyncError);
}

void TCommonPayment::SyncWithDavu(int documentId, int paymentType, int taxOrderId) {
    Desk();
    // Checked before the unit starts, so a call with a zero id opens no transaction.
    if (documentId == 0 || taxOrderId == 0)
        throw EPayment("Грешка при синхронизация с каса - празни параметри - SyncWithDavu");
    TPaymentUnit::Run(
        [&] {
            std::vector<TSyncRow> rows = readRows(
                manager(), "(p_id=:P_ID) and (p_type=:P_TYPE) and (p_toid=:P_TOID)", [&](TSimpleParams& p) {
                    p.ParamByName("P_ID").SetAsInteger(documentId);
                    p.ParamByName("P_TYPE").SetAsInteger(paymentType);
                    p.ParamByName("P_TOID").SetAsInteger(taxOrderId);
                });
            // No stored request matches the three values. Raising inside the unit ends it before
            // the cash desk is asked.
            if (rows.empty() || rows.front().taxOrderId == 0)
                throw EPayment("Невалидно ID на заявка за такса - SyncWithDavu");
            // One question to the cash desk is enough: the update selects by the same three values
            // as this read, so when it writes it also reaches any other row that shares them.
            rows.resize(1);
            syncRows(manager(), std::move(rows), kWideInvoiceRoom);
        },
        kSyncError);
}

} // namespace vendaria
