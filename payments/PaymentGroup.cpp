/*
 * Makes, reprices and removes the fee requests of a whole list of documents, working on an
 * in-memory table of rows. Load fills the table; Tune then sets the proposals, order text and year
 * that Save needs, and the setters adjust period, texts and amounts before it. A row's own P_
 * columns decide whether it gets a new request, a new amount or nothing, so Save copies new
 * requests back into them and Reset blanks them. Requests are written through TCommonPayment.
 */
#include "payments/PaymentGroup.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "foundation/TextUtils.h"
#include "payments/CashDesk.h"
#include "payments/CommonPayment.h"
#include "payments/PaymentUnit.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"

#include <algorithm>

namespace vendaria {

namespace {

constexpr int kLevel = 7, kAddAction = 1601;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

int yearOf(Date day) {
    int y = 0, m = 0, d = 0;
    day.toYmd(y, m, d);
    return y;
}

} // namespace

TPaymentGroup::TPaymentGroup(int paymentType) : m_paymentType(paymentType), m_orders("dxMemOrders") {}

int TPaymentGroup::field(const char* name) const {
    return m_orders.FieldIndex(name);
}

std::string TPaymentGroup::text(int row, const char* name) const {
    const int f = field(name);
    if (f < 0 || m_orders.IsNull(row, f))
        return {};
    return m_orders.GetValue(row, f).asString();
}

// A missing column or a null gives 0, which HasRequest and Save read as no request and no
// document.
int TPaymentGroup::integer(int row, const char* name) const {
    const int f = field(name);
    if (f < 0 || m_orders.IsNull(row, f))
        return 0;
    return static_cast<int>(m_orders.GetValue(row, f).asInt());
}

bool TPaymentGroup::HasRequest(int row) const {
    return integer(row, "P_ID") != 0;
}

// A request that can still be repriced or removed: it has a cash-desk order (local payments have
// P_TOID 0), no invoice date and no '1' as third flag. Flags "1100..." pass and "1110..." fail;
// the length check keeps flags[2] in range.
bool TPaymentGroup::IsLiveUnpaid(int row) const {
    const std::string flags = text(row, "P_FLAGS");
    const int invoiceDate = field("P_INVOICEDATE");
    return HasRequest(row) && integer(row, "P_TOID") > 0 && flags.size() > 3 && flags[2] != '1' &&
           (invoiceDate < 0 || m_orders.IsNull(row, invoiceDate));
}

// Synchronising uses the rows of the earlier result and comes before lastSql runs again, so the
// reloaded table shows what it wrote. If it raises, the current table is still there.
void TPaymentGroup::Load(const TSimpleMemData& found, const TCondition& lastSql, bool synchronise) {
    if (synchronise) {
        const int id = found.FieldIndex("P_ID"), toid = found.FieldIndex("P_TOID");
        if (id >= 0 && toid >= 0)
            for (int i = 0; i < found.RecordCount(); ++i) {
                const int row = found.ViewRow(i);
                if (found.IsNull(row, id) || found.IsNull(row, toid) || found.Int(row, id) == 0 ||
                    found.Int(row, toid) == 0)
                    continue;
                TCommonPayment::SyncWithDavu(static_cast<int>(found.Int(row, id)), m_paymentType,
                                             static_cast<int>(found.Int(row, toid)));
            }
    }
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    lastSql.BindTo(q.Params());
    q.Execute(lastSql.text, true);
    m_orders.ClearFields();
    m_orders.LoadFrom(q);
    m_orders.First();
}

TGroupFee TPaymentGroup::ReadFee(int taxId) {
    TGroupFee fee;
    std::string codes;
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(taxId);
        q.Execute("select tax_kasaid, tax_text, tax_desc from taxes_kl where tax_id = :ID", true);
        if (q.Eof())
            throw EPayment(
                "Грешка при правене на групова заявка!!!\r\nНе е намрена таксата в номенклатурата!!!");
        codes = q.Fields(0).AsString();
        fee.Text = q.Fields(1).AsString();
        fee.Description = q.Fields(2).AsString();
    }
    fee.TaxId = taxId;
    fee.Codes = TCommonPayment::TaxCodes(codes);
    return fee;
}

// Collects the proposals in a local list and takes them over only when the cash desk accepted
// every code; a refusal leaves the earlier tunings, year and texts standing. A fee without codes
// returns true but leaves no tunings, which Save rejects.
bool TPaymentGroup::Tune(const TGroupFee& fee) {
    ICashDesk& desk = TCommonPayment::Desk();
    std::vector<TGroupTuning> tunings;
    for (int code : fee.Codes) {
        TTaxTuning t;
        t.Amount = -1.0;
        if (!desk.TuneTaxOrder(code, t))
            return false;
        TGroupTuning g;
        g.Code = code;
        g.Amount = t.Amount;
        g.Description = t.Description;
        g.DueDate = t.DueDate.date();
        g.Year = t.Year;
        g.Extra1 = t.Extra1;
        g.Extra2 = t.Extra2;
        g.Extra3 = t.Extra3;
        tunings.push_back(std::move(g));
    }
    m_tunings = std::move(tunings);
    m_feeText = fee.Text;
    if (!m_tunings.empty()) {
        SetYear(m_tunings.front().Year);
        OrderText =
            ClearStr(m_tunings.front().Description).empty() ? fee.Text : m_tunings.front().Description;
    }
    return true;
}

// Year 2025 sets the period 01.01.2025 to 31.12.2025. A year below 1920, such as 0 for none, is
// stored but leaves the period as it was.
void TPaymentGroup::SetYear(int year) {
    m_year = year;
    if (year >= 1920) {
        m_from = Date::fromYmd(year, 1, 1);
        m_to = Date::fromYmd(year, 12, 31);
    }
}

void TPaymentGroup::SetPeriod(Date from, Date to) {
    m_from = from;
    m_to = to;
    // A day from 1920 on names the year; the end's year is the last word.
    if (from >= Date::fromYmd(1920, 1, 1))
        m_year = yearOf(from);
    if (to >= Date::fromYmd(1920, 1, 1))
        m_year = yearOf(to);
}

// Changes the table only; Save later sends the text with new requests. For NUM 12 and year 2025
// the text ends in " - 12/2025"; with year 0 the suffix is the period instead, as in
// "/01.07.2024/30.06.2025".
void TPaymentGroup::Retitle(bool withNumber) {
    const int info = field("P_INFO"), invoiceDate = field("P_INVOICEDATE");
    if (info < 0)
        return;
    const std::string suffix =
        m_year != 0 ? "/" + std::to_string(m_year)
                    : "/" + TCommonPayment::DayText(m_from) + "/" + TCommonPayment::DayText(m_to);
    for (int i = 0; i < m_orders.RecordCount(); ++i) {
        const int row = m_orders.ViewRow(i);
        if (invoiceDate >= 0 && !m_orders.IsNull(row, invoiceDate))
            continue;
        m_orders.SetValue(row, info,
                          Value(withNumber ? OrderText + " - " + text(row, "NUM") + suffix : OrderText));
    }
}

// Changes the table only; Save carries the amounts on. Rows whose request is no longer live and
// unpaid keep theirs, because Save would not send a new amount for them.
void TPaymentGroup::SetPrice(double amount) {
    const int value = field("P_VAL");
    if (value < 0)
        return;
    for (int i = 0; i < m_orders.RecordCount(); ++i) {
        const int row = m_orders.ViewRow(i);
        if (!HasRequest(row) || IsLiveUnpaid(row))
            m_orders.SetValue(row, value, Value(amount));
    }
}

// Copies the stored PAYMENT row into the columns of the same name, so that HasRequest turns true
// for the row. A request that is not found leaves the row unchanged.
void TPaymentGroup::showRequest(int row, int number) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("P_ID").SetAsInteger(integer(row, "DOCID"));
    q.Params().ParamByName("P_TYPE").SetAsInteger(m_paymentType);
    q.Params().ParamByName("P_NUM").SetAsInteger(number);
    q.Execute("select * from payment where (p_id = :P_ID) and (p_type = :P_TYPE) and (p_num = :P_NUM)", true);
    if (q.Eof())
        return;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const int f = m_orders.FieldIndex(q.Fields(i).FieldName());
        if (f >= 0)
            m_orders.SetValue(row, f, q.Fields(i).AsValue());
    }
}

// The fee's requests for one document, all or none: each code of the fee makes one, the first
// with the row's amount and text, the others with what the cash desk proposed for them.
void TPaymentGroup::makeRequests(int row, std::int64_t logGroup, TGroupRun& run) {
    const int document = integer(row, "DOCID");
    // The match is on exact days: a second run for the same period makes nothing new, while a
    // request for an overlapping but different period does not stop this one.
    if (TCommonPayment::HasRequestFor(document, m_paymentType, m_from, m_to)) {
        ++run.Skipped;
        return;
    }
    const int value = field("P_VAL");
    const std::string rowText = trimmed(text(row, "P_INFO"));
    const int numberDate = field("NUMDATE");
    const Date documentDay = numberDate >= 0 && !m_orders.IsNull(row, numberDate)
                                 ? m_orders.GetValue(row, numberDate).asDateTime().date()
                                 : m_from;
    std::vector<int> numbers;
    // Counting and showing wait until the unit has returned, so an exception from one code changes
    // neither Made nor the row.
    TPaymentUnit::Run(
        [&] {
            for (std::size_t i = 0; i < m_tunings.size(); ++i) {
                const TGroupTuning& t = m_tunings[i];
                TTaxOrderInsert r;
                r.DocumentId = document;
                r.FirmId = integer(row, "DEALER_ID");
                r.TaxCode = t.Code;
                // With two codes, a row amount of 50 and a proposal of 20 for the second, the
                // requests are for 50 and 20. A null row amount falls back to the first code's
                // proposal.
                const bool own = i == 0 && value >= 0 && !m_orders.IsNull(row, value);
                // The preset -1.0 comes back when the cash desk proposes no amount.
                r.Amount = own ? m_orders.Float(row, value) : std::max(t.Amount, 0.0);
                if (i == 0)
                    r.OrderText = ClearStr(rowText).empty() ? OrderText : rowText;
                else
                    r.OrderText = ClearStr(t.Description).empty() ? OrderText : t.Description;
                r.DocumentText = text(row, "NUM");
                r.DueDate = t.DueDate.days > 0 ? t.DueDate : documentDay;
                r.PeriodStart = m_from;
                r.PeriodEnd = m_to;
                r.Year = m_year;
                r.Extra1 = t.Extra1;
                r.Extra2 = t.Extra2;
                r.Extra3 = 0;
                r.PaymentType = m_paymentType;
                r.LogGroup = logGroup;
                numbers.push_back(TCommonPayment::InsertTaxOrder(r));
            }
        },
        TCommonPayment::kInsertError);
    run.Made += static_cast<int>(numbers.size());
    if (!numbers.empty())
        showRequest(row, numbers.front());
}

// Right, link, text, period and fee are checked before the first row, so a failed check raises
// with nothing made. The requests made in one run share a log group.
TGroupRun TPaymentGroup::Save(const TProgress& progress) {
    CheckRight(kLevel, kAddAction);
    TCommonPayment::Desk();
    if (ClearStr(OrderText).empty())
        throw EPayment("Полето текст на заявката, не може да бъде празно");
    if (m_from < Date::fromYmd(1920, 1, 1))
        throw EPayment("Невалидна начална дата за плащане.");
    if (m_to < Date::fromYmd(1920, 1, 1))
        throw EPayment("Невалидна крайна дата за плащане.");
    if (m_tunings.empty())
        throw EPayment("Изберете такса");
    const std::int64_t logGroup = NewActionGroup();
    TGroupRun run;
    const int total = m_orders.RecordCount();
    for (int i = 0; i < total; ++i) {
        const int row = m_orders.ViewRow(i);
        // The case is chosen once per row, so a request made here is not repriced in the same
        // pass. A row with neither request nor DOCID only counts as done.
        if (!HasRequest(row) && integer(row, "DOCID") != 0) {
            makeRequests(row, logGroup, run);
        } else if (IsLiveUnpaid(row)) {
            const int dataField = field("P_DATA");
            const std::string day =
                dataField >= 0 && !m_orders.IsNull(row, dataField)
                    ? TCommonPayment::DayText(m_orders.GetValue(row, dataField).asDateTime().date())
                    : std::string();
            const int value = field("P_VAL");
            const double amount = value >= 0 ? m_orders.Float(row, value) : 0;
            // False means the cash desk refused: the row is not counted and the run goes on,
            // whereas an exception ends it.
            if (TCommonPayment::ChangeRequestPrice(integer(row, "P_ID"), integer(row, "P_TOID"), amount,
                                                   integer(row, "P_NUM"), m_paymentType, day,
                                                   text(row, "DEALER_NAME"), text(row, "P_INFO")))
                ++run.Repriced;
        }
        run.Done = i + 1;
        // With 5 rows, a false from progress at row 3 gives Done 3 and Stopped true; at row 5 the
        // work is complete, so Stopped remains false.
        if (progress && !progress(run.Done, total) && run.Done < total) {
            run.Stopped = true;
            break;
        }
    }
    return run;
}

// Rows without a live unpaid request are left alone but still count as done. The removals share
// one log group, drawn before the first row.
TGroupRun TPaymentGroup::Reset(const std::string& reason, const TProgress& progress) {
    TCommonPayment::Desk();
    TGroupRun run;
    std::int64_t group = 0;
    {
        TSimpleQuery& q = RequireSharedManager().NewQuery();
        TSimpleRelease release(q);
        group = q.NextSequenceValue("GEN_HISTORY_GROUP", 1);
    }
    const int total = m_orders.RecordCount();
    for (int i = 0; i < total; ++i) {
        const int row = m_orders.ViewRow(i);
        if (IsLiveUnpaid(row)) {
            const int dataField = field("P_DATA");
            const std::string day =
                dataField >= 0 && !m_orders.IsNull(row, dataField)
                    ? TCommonPayment::DayText(m_orders.GetValue(row, dataField).asDateTime().date())
                    : std::string();
            try {
                TCommonPayment::RemoveTaxOrder(integer(row, "P_ID"), integer(row, "P_TOID"),
                                               integer(row, "P_NUM"), m_paymentType, reason,
                                               text(row, "DEALER_NAME"), text(row, "P_INFO"), day, group);
            } catch (const std::exception& e) {
                // Every request removed so far is gone in both places; say which are left.
                std::string left;
                // Starts at the failing row, which is still live in the table: if the third of
                // five live rows fails, two are reported removed and three order ids are listed.
                for (int j = i; j < total; ++j) {
                    const int r = m_orders.ViewRow(j);
                    if (IsLiveUnpaid(r))
                        left += (left.empty() ? "" : ", ") + std::to_string(integer(r, "P_TOID"));
                }
                throw EPayment(std::string(e.what()) + "\r\nПремахнати заявки: " +
                               std::to_string(run.Removed) + ". Остават заявки за такса с ID: " + left);
            }
            // With the P_ columns blank, a later Save makes a new request for the row. P_INFO and
            // P_VAL go too, so that request takes the common order text and the proposed amount
            // unless Retitle and SetPrice fill them again.
            for (int f = 0; f < m_orders.FieldCount(); ++f) {
                const std::string& name = m_orders.Field(f).name;
                if (name.size() > 2 && (name[0] == 'P' || name[0] == 'p') && name[1] == '_')
                    m_orders.SetNull(row, f);
            }
            ++run.Removed;
        }
        run.Done = i + 1;
        if (progress && !progress(run.Done, total) && run.Done < total) {
            run.Stopped = true;
            break;
        }
    }
    return run;
}

} // namespace vendaria
