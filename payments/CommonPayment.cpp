/*
 * Creates, changes, deletes and repeats payment requests, keeping each PAYMENT row in step with
 * its tax order in the cash desk. The writes run inside TPaymentUnit::Run together with their
 * history and log entries, so a failure undoes them as one. A new request asks the desk first,
 * because the row stores the order's id, while a change or deletion asks it last, so that a
 * refusal can still roll the database back. A row is identified by document, number and payment
 * type. Local payments have no tax order, store 0 as its id and are saved without the desk.
 */
#include "payments/CommonPayment.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "data/SimpleTable.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskLink.h"
#include "payments/PaymentUnit.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/LoginInfo.h"
#include "shell/UserRights.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vendaria {

namespace {

constexpr int kPaymentLevel = 7;
constexpr int kAddAction = 1601, kChangeAction = 1602, kDeleteAction = 1604;

// The comment that starts the action-log entry of a new request, by payment type.
const char* requestPrefix(int paymentType) {
    // Callers treat nullptr as "no log entry": a request of type 6 or of an unknown type is still
    // saved and put in the history.
    switch (paymentType) {
    case 1:
        return "Заявка за плащане на лиценз ";
    case 2:
        return "Заявка за плащане на вр. разрешително ";
    case 3:
        return "Заявка за плащане на уведомление ";
    case 4:
        return "Заявка за плащане на категоризация ";
    case 5:
        return "Заявка за плащане на таксита ";
    case 7:
        return "Заявка за плащане на регистрации на стай ";
    default:
        return nullptr;
    }
}

// The tab's delete comment, by payment type (1 to 5 only).
const char* deletePrefix(int paymentType) {
    // Type 7 has a prefix for new requests but none here, so DeleteRequest writes no action-log
    // entry for it.
    switch (paymentType) {
    case 1:
        return "Изтриване заявка за плащане на лиценз ";
    case 2:
        return "Изтриване заявка за плащане на вр. разрешително ";
    case 3:
        return "Изтриване заявка за плащане на уведомление ";
    case 4:
        return "Изтриване заявка за плащане на категоризиране ";
    case 5:
        return "Изтриване заявка за плащане на таксита ";
    default:
        return nullptr;
    }
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Date today() {
    return TCashDeskLink::LocalNow().date();
}

int yearOf(Date day) {
    int y = 0, m = 0, d = 0;
    day.toYmd(y, m, d);
    return y;
}

// A key another workstation took first (the row is there) or is taking now.
bool keyTaken(const EDatabaseError& e) {
    constexpr long kUniqueKey = 335544665, kNoDuplicates = 335544349, kDeadlock = 335544336,
                   kUpdateConflict = 335544451, kLockConflict = 335544345;
    // Both the engine's own codes and the SQLSTATE are tested, since either may identify the
    // conflict. 23505 is a unique violation, 23000 the general integrity violation, and 40001 and
    // 40P01 are serialization failure and deadlock. As 23000 is not limited to keys, another
    // broken constraint reported that way is also retried until the attempts run out.
    return e.code() == kUniqueKey || e.code() == kNoDuplicates || e.code() == kDeadlock ||
           e.code() == kUpdateConflict || e.code() == kLockConflict || e.sqlState() == "23505" ||
           e.sqlState() == "23000" || e.sqlState() == "40001" || e.sqlState() == "40P01";
}

// Numbers run separately for each document and payment type, over live and other rows alike. With
// a highest number of 4 the result is 5; max() over no rows yields NULL, which gives 1.
int nextRequestNumber(TSimpleManager& m, int documentId, int paymentType) {
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("P_ID").SetAsInteger(documentId);
    q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
    q.Execute("select max(p_num) from payment where (p_id=:p_id) and (p_type=:p_type)", true);
    return q.Eof() || q.Fields(0).IsNull() ? 1 : static_cast<int>(q.Fields(0).AsInteger()) + 1;
}

// Inserts a PAYMENT row under the next request number of its document. Two clerks adding to
// one document at once both read the same maximum; the one whose insert meets the other's key
// takes the next number again (under a savepoint, so its transaction goes on).
int insertRequestRow(TSimpleManager& m, int documentId, int paymentType,
                     const std::function<void(TSimpleTable&)>& fill) {
    // Bounds the retries, so a conflict that never clears ends in the database's exception instead
    // of an endless loop. As `fill` runs again on each attempt, it must only set columns and have
    // no lasting effect of its own.
    constexpr int kAttempts = 20;
    TSimpleDatabase& db = m.Database();
    for (int attempt = 1;; ++attempt) {
        // Read again on each attempt. If two clerks both see 4 and try 5, the one who fails
        // returns here and takes 6 once the other's row is visible.
        const int number = nextRequestNumber(m, documentId, paymentType);
        db.Savepoint("PAYMENT_NUMBER");
        try {
            TSimpleTable& t = m.NewTable("PAYMENT");
            TSimpleRelease release(t);
            t.TableParam("P_ID").SetAsInteger(documentId);
            t.TableParam("P_NUM").SetAsInteger(number);
            t.TableParam("P_TYPE").SetAsInteger(paymentType);
            fill(t);
            t.Post();
        } catch (const EDatabaseError& e) {
            // With the connection gone there is no savepoint left to return to, so the error goes
            // straight up.
            if (e.connectionLost())
                throw;
            // Done before the error is judged, so the failed insert is undone whether the loop
            // retries or gives up.
            db.RollbackToSavepoint("PAYMENT_NUMBER");
            if (!keyTaken(e) || attempt >= kAttempts)
                throw;
            continue;
        }
        db.ReleaseSavepoint("PAYMENT_NUMBER");
        return number;
    }
}

// Stores the day as midnight: the day count times the microseconds in a day, with no time part.
void setDay(TSimpleParam& param, Date day) {
    param.SetAsDateTime(DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay});
}

// `found` tells a missing row from one whose values are empty. A `toid` of 0 means the request has
// no tax order in the cash desk.
struct TRequestRow {
    bool found = false;
    int toid = 0;
    double amount = 0;
    std::string info, firmName, invoiceNumbers;
    Date date;
};

TRequestRow readRequest(TSimpleManager& m, int documentId, int number, int paymentType) {
    TRequestRow row;
    TSimpleQuery& q = m.NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("P_ID").SetAsInteger(documentId);
    q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
    q.Params().ParamByName("P_NUM").SetAsInteger(number);
    // The left join keeps a request whose firm is missing; its firmName is then empty, but the row
    // still counts as found.
    q.Execute("select payment.*,firms.f_name from payment \r\nleft join firms on f_id=p_firmid \r\n"
              "where (p_id=:p_id) and (p_type=:p_type) and (P_NUM=:P_NUM) \r\n",
              true);
    if (q.Eof())
        return row;
    row.found = true;
    row.toid = q.FieldByName("P_TOID").IsNull() ? 0 : static_cast<int>(q.FieldByName("P_TOID").AsInteger());
    row.amount = q.FieldByName("P_VAL").IsNull() ? 0 : q.FieldByName("P_VAL").AsFloat();
    row.info = q.FieldByName("P_INFO").AsString();
    row.firmName = q.FieldByName("F_NAME").AsString();
    row.invoiceNumbers = q.FieldByName("P_INVOICENUMBERS").AsString();
    if (!q.FieldByName("P_DATA").IsNull())
        row.date = q.FieldByName("P_DATA").AsDateTime().date();
    return row;
}

void deleteRow(TSimpleManager& m, int documentId, int number, int paymentType) {
    TSimpleTable& t = m.NewTable("PAYMENT");
    TSimpleRelease release(t);
    // The `true` marks the columns that locate the existing row. insertRequestRow sets the same
    // three without it, because there they are values of a new row.
    t.TableParam("P_ID", true).SetAsInteger(documentId);
    t.TableParam("P_NUM", true).SetAsInteger(number);
    t.TableParam("P_TYPE", true).SetAsInteger(paymentType);
    t.Delete();
}

// The cash desk refused a change made last in a unit: the unit rolls back, nothing is shown.
struct ERefusedByDesk {};

} // namespace

TSimpleManager& TCommonPayment::manager() {
    return RequireSharedManager();
}

// Callers fetch the desk before they start a unit, so a closed link stops them with nothing
// written. The reference belongs to the link and must not be kept past Disconnect.
ICashDesk& TCommonPayment::Desk() {
    ICashDesk* desk = CashDesk();
    if (!desk)
        throw EPayment(kLinkError);
    return *desk;
}

std::string TCommonPayment::DayText(Date day) {
    int y = 0, m = 0, d = 0;
    day.toYmd(y, m, d);
    // Three ints of at most 11 characters, two dots and the terminator need 36 bytes, so even an
    // odd date fits. 5 March 2024 gives "05.03.2024".
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
    return text;
}

// Takes a comma or a point as the decimal mark and the whole text or nothing: "12,50" gives 12.5,
// while "1.234,50" becomes "1.234.50" and is refused because parsing stops at the second point.
// `amount` is left untouched when the result is false.
bool TCommonPayment::ParseAmount(const std::string& text, double& amount) {
    std::string t = trimmed(text);
    for (char& c : t)
        if (c == ',')
            c = '.';
    if (t.empty() || t.front() == '+' || t.front() == '-')
        return false;
    double value = 0;
    // from_chars ignores the program's locale, and the fixed format stops at an exponent, so "1e3"
    // is refused by the end check. It does accept "inf" and "nan", which is why isfinite is
    // tested.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value) || value < 0)
        return false;
    amount = value;
    return true;
}

// Reads the row from the table, so it has to be called while the request still exists;
// DeleteRequest builds the text before its unit for that reason.
std::string TCommonPayment::RequestLogText(int documentId, int number, int paymentType) {
    const TRequestRow row = readRequest(manager(), documentId, number, paymentType);
    char head[64];
    std::snprintf(head, sizeof head, "№%d,дата: ", number);
    return head + DayText(row.date) + "; такса: " + row.info + "; заявена от " + row.firmName;
}

// Passes the firm's data to the cash desk and returns the desk's id for that person. A negative id
// is not handled here; InsertTaxOrder treats it as a failure.
int TCommonPayment::InsertCorrenspondent(int firmId) {
    ICashDesk& desk = Desk();
    TCashDeskPerson person;
    {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(firmId);
        // FIRMS is joined a second time to get the name of the firm's manager. Both joins are left
        // joins, so a firm without a city or manager is still passed on, with those fields empty.
        q.Execute(
            " select dealer.*,city_kl.*,firmmol.f_name mol_name from firms dealer  left join city_kl on "
            "ck_id = f_city  left join firms firmmol on dealer.f_managerid = firmmol.f_id  where "
            "dealer.f_id=:ID",
            true);
        if (q.Eof())
            throw EPayment("Не е открит коренспондент в МОРВИК Търговия - InsertCorrenspondent!!!");
        person.Name = q.FieldByName("F_NAME").AsString();
        person.Bulstat = q.FieldByName("F_BULSTAT").AsString();
        person.TaxNumber = q.FieldByName("F_DN").AsString();
        person.City = q.FieldByName("CK_TEXT").AsString();
        person.Address = q.FieldByName("F_ADDR_PLACE").AsString();
        person.Telephone = q.FieldByName("F_TEL").AsString();
        person.Comment = q.FieldByName("F_COMMENT").AsString();
        person.ManagerName = q.FieldByName("MOL_NAME").AsString();
    }
    return desk.InsertPerson(person);
}

// Registers the firm with the desk first, because the order needs the correspondent's id. The unit
// then creates the tax order, inserts the row that points to it and writes the log and the
// history. Returns the request number within the document and payment type.
int TCommonPayment::InsertTaxOrder(const TTaxOrderInsert& r) {
    ICashDesk& desk = Desk();
    const int correspondent = InsertCorrenspondent(r.FirmId);
    if (correspondent < 0)
        throw EPayment("Грешка при запис на търговец(кореспондент) в модул Каса");
    std::string deskText = r.OrderText;
    // Only the desk's text gets the year; P_INFO keeps r.OrderText without it. QueryRepeat reads
    // P_INFO back, so repeating a 2024 request for 2025 yields " за 2025 год." alone and not both
    // years. A Year of 0, used for a period chosen by hand, adds nothing.
    if (r.Year > 1980)
        deskText += " за " + std::to_string(r.Year) + " год.";
    int number = 0;
    TPaymentUnit::Run(
        [&] {
            TTaxOrderRequest order;
            order.DocumentId = r.DocumentId;
            order.TaxCode = r.TaxCode;
            order.Amount = r.Amount;
            order.OrderText = deskText;
            order.DocumentText = r.DocumentText;
            order.DueDate = DateTime{static_cast<std::int64_t>(r.DueDate.days) * DateTime::kMicrosPerDay};
            order.Year = r.Year;
            order.CorrespondentId = correspondent;
            order.Extra1 = r.Extra1;
            order.Extra2 = r.Extra2;
            order.Extra3 = r.Extra3;
            const int taxOrderId = desk.InsertOneTaxOrder(order);
            // An id below 1 means that no order was made, so this throws before any undo is
            // registered.
            if (taxOrderId < 1)
                throw EPayment(kLinkError);
            // Registered before the row, the log and the history are written, so that a failure in
            // any of them also takes the order back. The desk is outside the database transaction,
            // and a rollback alone would leave the order there.
            TPaymentUnit::DeleteOnRollback(desk, r.DocumentId, taxOrderId);
            TSimpleManager& m = manager();
            number = insertRequestRow(m, r.DocumentId, r.PaymentType, [&](TSimpleTable& t) {
                t.TableParam("P_DATA").SetAsDateTime(TCashDeskLink::LocalNow());
                setDay(t.TableParam("P_DTSTART"), r.PeriodStart);
                setDay(t.TableParam("P_DTSTOP"), r.PeriodEnd);
                // The only tie between the row and the desk's order; DeleteRequest reads it to
                // know what to delete there.
                t.TableParam("P_TOID").SetAsInteger(taxOrderId);
                setDay(t.TableParam("P_TODATE"), r.DueDate);
                t.TableParam("P_VAL").SetAsFloat(r.Amount);
                t.TableParam("P_UID").SetAsInteger(LoginInfo().User.UserId);
                t.TableParam("P_INFO").SetAsString(r.OrderText);
                t.TableParam("P_FLAGS").SetAsString(kFlagsNew);
                t.TableParam("P_TAXKASA").SetAsInteger(r.TaxCode);
                t.TableParam("P_FIRMID").SetAsInteger(r.FirmId);
            });
            if (const char* prefix = requestPrefix(r.PaymentType))
                LogAction(r.DocumentId, number, r.LogGroup, std::nullopt, prefix + r.OrderText, kAddAction);
            THistoryDb::SavePayment(r.DocumentId, number, r.PaymentType, htAdded, 0);
        },
        kInsertError);
    return number;
}

// Splits at commas and skips blanks: "12, 15,,18" gives 12, 15 and 18, and a trailing comma does
// no harm. A text with no code at all, such as "" or ",", throws, as does a piece that is not
// wholly a number.
std::vector<int> TCommonPayment::TaxCodes(const std::string& codeText) {
    std::vector<int> codes;
    std::size_t start = 0;
    while (start <= codeText.size()) {
        const std::size_t comma = codeText.find(',', start);
        const std::string piece =
            trimmed(codeText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // An empty piece is let through only as the last one with no code found so far, so that
        // the check below throws instead of returning an empty list.
        if (!piece.empty() || (codes.empty() && comma == std::string::npos)) {
            int code = 0;
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), code);
            if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
                throw EPayment("Грешка при запис на такса!!!");
            codes.push_back(code);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return codes;
}

Value TCommonPayment::DayValue(Date day) {
    return Value(DateTime{static_cast<std::int64_t>(day.days) * DateTime::kMicrosPerDay});
}

// Makes one request per tax code and returns their numbers. The codes come from the chosen tax, or
// from the desk's DefineTaxes when taxId is below 1. Each code is tuned by the desk, given a
// period and passed to InsertTaxOrder, which has its own unit, so an exception at a later code
// does not come with the numbers already made.
std::vector<int> TCommonPayment::AddTaxOrders(const TPaymentDocument& document, int taxId,
                                              std::int64_t logGroup, const TPeriodChooser& choosePeriod) {
    CheckRight(kPaymentLevel, kAddAction);
    ICashDesk& desk = Desk();
    std::string codeText;
    if (taxId >= 1) {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("ID").SetAsInteger(taxId);
        // When the tax does not exist codeText stays empty, and TaxCodes throws.
        q.Execute("select tax_kasaid from taxes_kl where tax_id=:ID", true);
        if (!q.Eof())
            codeText = q.Fields(0).AsString();
    } else {
        std::string descriptions;
        if (!desk.DefineTaxes(0, codeText, descriptions))
            throw EPayment("Грешка при изпълнение на DefineTaxes!!!");
    }
    // Every code is read before any request is made: a bad code makes none.
    const std::vector<int> codes = TaxCodes(codeText);
    std::vector<int> made;
    for (int code : codes) {
        TTaxTuning tuning;
        // The document's amount goes in as the starting value; whatever the tuning leaves there
        // becomes the amount of the request.
        tuning.Amount = document.Amount;
        // A refused tuning ends the whole run, and the requests made so far are kept and returned.
        // A refused period further down skips only its own code.
        if (!desk.TuneTaxOrder(code, tuning))
            return made;
        Date from = document.PeriodStart, to = document.PeriodEnd;
        std::string periodText;
        // A tuned year fixes the period without asking: 2024 gives 01.01.2024 to 31.12.2024.
        // Otherwise the chooser starts from the document's period and may change both dates and
        // supply the text; with no chooser the code is skipped.
        if (tuning.Year != 0) {
            from = Date::fromYmd(tuning.Year, 1, 1);
            to = Date::fromYmd(tuning.Year, 12, 31);
        } else if (!choosePeriod || !choosePeriod(from, to, periodText)) {
            continue;
        }
        TTaxOrderInsert r;
        r.DocumentId = document.DocumentId;
        r.FirmId = document.FirmId;
        r.TaxCode = code;
        r.Amount = tuning.Amount;
        r.OrderText = tuning.Description + document.OrderSuffix + " " + periodText;
        r.DocumentText = document.DocumentText;
        r.DueDate = tuning.DueDate.date();
        r.PeriodStart = from;
        r.PeriodEnd = to;
        r.Year = tuning.Year;
        r.Extra1 = tuning.Extra1;
        r.Extra2 = tuning.Extra2;
        r.Extra3 = tuning.Extra3;
        r.PaymentType = document.PaymentType;
        r.LogGroup = logGroup;
        made.push_back(InsertTaxOrder(r));
    }
    return made;
}

// Returns false only when the desk refuses the new amount; a missing row or a database error is
// thrown. The taxOrderId must be the order of this same request, since the row is found by its
// other keys.
bool TCommonPayment::ChangeRequestPrice(int documentId, int taxOrderId, double amount, int number,
                                        int paymentType, const std::string& dateText,
                                        const std::string& firmName, const std::string& feeText,
                                        const std::string& logComment, const std::string& logText) {
    CheckRight(kPaymentLevel, kChangeAction);
    ICashDesk& desk = Desk();
    try {
        TPaymentUnit::Run(
            [&] {
                TSimpleManager& m = manager();
                // Read before the update, because row.amount must hold the old price for the undo
                // registered at the end.
                const TRequestRow row = readRequest(m, documentId, number, paymentType);
                if (!row.found)
                    throw EPayment("Невалидно ID на заявка за такса");
                {
                    TSimpleTable& t = m.NewTable("PAYMENT");
                    TSimpleRelease release(t);
                    t.TableParam("P_ID", true).SetAsInteger(documentId);
                    t.TableParam("P_NUM", true).SetAsInteger(number);
                    t.TableParam("P_TYPE", true).SetAsInteger(paymentType);
                    t.TableParam("P_VAL").SetAsFloat(amount);
                    t.Post();
                }
                THistoryDb::SavePayment(documentId, number, paymentType, htChanged, 0);
                char head[32];
                // The built entry reads like "№3/05.03.2024, firm, такса fee". When the caller
                // gives a comment, its own logText is used instead.
                std::snprintf(head, sizeof head, "№%d/", number);
                if (logComment.empty())
                    LogAction(documentId, number, 0, std::nullopt,
                              head + dateText + ", " + firmName + ", такса " + feeText, kChangeAction);
                else
                    LogActionText(documentId, number, 0, logText, logComment, kChangeAction);
                // The cash desk last: a refusal undoes the row; a later rollback puts the old
                // amount back.
                if (!desk.ChangePrice(taxOrderId, amount))
                    throw ERefusedByDesk{};
                // Registered only after the desk has taken the new price; after a refusal there is
                // nothing to put back.
                TPaymentUnit::RestorePriceOnRollback(desk, documentId, taxOrderId, row.amount);
            },
            {});
    } catch (const ERefusedByDesk&) {
        return false;
    }
    return true;
}

// Deletes a request together with its order and passes the reason on to the desk. Unlike
// DeleteRequest, it reports the desk's refusal by throwing EPayment and takes the log texts from
// the caller.
void TCommonPayment::RemoveTaxOrder(int documentId, int taxOrderId, int number, int paymentType,
                                    const std::string& reason, const std::string& firmName,
                                    const std::string& feeText, const std::string& dateText,
                                    std::int64_t logGroup) {
    CheckRight(kPaymentLevel, kDeleteAction);
    ICashDesk& desk = Desk();
    TPaymentUnit::Run(
        [&] {
            TSimpleManager& m = manager();
            // The history entry is written while the row is still in the table; keep it ahead of
            // deleteRow.
            THistoryDb::SavePayment(documentId, number, paymentType, htDeleted, static_cast<int>(logGroup));
            deleteRow(m, documentId, number, paymentType);
            char head[32];
            std::snprintf(head, sizeof head, "№%d/", number);
            LogAction(documentId, number, logGroup, std::nullopt,
                      head + dateText + ", " + firmName + ", такса " + feeText, kDeleteAction);
            // The cash desk last, so that its refusal leaves the row where it was.
            if (!desk.DeleteTaxOrderWithReason(taxOrderId, reason))
                throw EPayment("Грешка при премахване на заявка за такса от МОРВИК Каса!!!");
        },
        {});
}

// False means either that the row does not exist or that the desk refused; in both cases nothing
// has been deleted.
bool TCommonPayment::DeleteRequest(int documentId, int number, int paymentType) {
    CheckRight(kPaymentLevel, kDeleteAction);
    TSimpleManager& m = manager();
    const TRequestRow row = readRequest(m, documentId, number, paymentType);
    if (!row.found)
        return false;
    // The desk is needed only for a request with a tax order, so a local payment can be deleted
    // while the link is closed. For the others a closed link throws here, before the unit starts.
    ICashDesk* desk = row.toid != 0 ? &Desk() : nullptr;
    const std::string text = RequestLogText(documentId, number, paymentType);
    try {
        TPaymentUnit::Run(
            [&] {
                THistoryDb::SavePayment(documentId, number, paymentType, htDeleted, 0);
                deleteRow(m, documentId, number, paymentType);
                if (const char* prefix = deletePrefix(paymentType))
                    LogActionText(documentId, number, 0, text, prefix, kDeleteAction);
                // Last in the unit: the exception rolls back the deletion, the history and the
                // log, and becomes false below.
                if (desk && !desk->DeleteTaxOrder(row.toid))
                    throw ERefusedByDesk{};
            },
            {});
    } catch (const ERefusedByDesk&) {
        return false;
    }
    return true;
}

// A number below 1 adds a payment under the next free number; any other number updates that row.
// Returns the number used in either case.
int TCommonPayment::SaveLocalPayment(int documentId, int firmId, int paymentType, int number,
                                     const TLocalPayment& p) {
    TSimpleManager& m = manager();
    int saved = number;
    // Shared by both paths, so an update also resets the flags and replaces the user and the date
    // with the current ones. The total is derived here: an amount of 100 with interest of 2.5
    // stores 102.5.
    auto fill = [&](TSimpleTable& t) {
        setDay(t.TableParam("P_DTSTART"), p.PeriodStart);
        setDay(t.TableParam("P_DTSTOP"), p.PeriodEnd);
        t.TableParam("P_VAL").SetAsFloat(p.Amount);
        t.TableParam("P_LIXVA").SetAsFloat(p.Interest);
        t.TableParam("P_TOTAL").SetAsFloat(p.Amount + p.Interest);
        t.TableParam("P_INFO").SetAsString(p.Comment);
        t.TableParam("P_INVOICENUMBERS").SetAsString(p.InvoiceNumbers);
        setDay(t.TableParam("P_INVOICEDATE"), p.InvoiceDate);
        t.TableParam("P_FLAGS").SetAsString(kFlagsNew);
        t.TableParam("P_FIRMID").SetAsInteger(firmId);
        t.TableParam("P_TAXKASA").SetAsInteger(0);
        t.TableParam("P_TOID").SetAsInteger(0);
        t.TableParam("P_UID").SetAsInteger(LoginInfo().User.UserId);
        setDay(t.TableParam("P_DATA"), today());
    };
    TPaymentUnit::Run(
        [&] {
            if (number < 1) {
                // The number is known only after the insert, since a conflict with another clerk
                // may have moved it on, so the history must use `saved` and not `number`.
                saved = insertRequestRow(m, documentId, paymentType, fill);
                THistoryDb::SavePayment(documentId, saved, paymentType, htAdded, 0);
                return;
            }
            TSimpleTable& t = m.NewTable("PAYMENT");
            TSimpleRelease release(t);
            t.TableParam("P_ID", true).SetAsInteger(documentId);
            t.TableParam("P_NUM", true).SetAsInteger(number);
            t.TableParam("P_TYPE", true).SetAsInteger(paymentType);
            fill(t);
            t.Post();
            THistoryDb::SavePayment(documentId, number, paymentType, htChanged, 0);
        },
        "Грешка при запис в базата данни!");
    return saved;
}

namespace {

// Whether the document has a live request whose period meets the condition on :D1 and :D2.
bool hasLiveRequest(TSimpleManager& manager, int documentId, int paymentType, Date from, Date to,
                    const char* period) {
    TSimpleQuery& q = manager.NewQuery();
    TSimpleRelease release(q);
    q.Params().ParamByName("P_ID").SetAsInteger(documentId);
    q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
    setDay(q.Params().ParamByName("D1"), from);
    setDay(q.Params().ParamByName("D2"), to);
    // Each underscore stands for one character, so a live request is one whose third flag is 0:
    // "110" matches and "001" does not.
    q.Params().ParamByName("FL").SetAsString("__0%");
    // `period` is pasted into the statement as SQL, so it must be fixed text from the code that
    // uses :D1 and :D2; the dates themselves travel as parameters.
    q.Execute(std::string("select first 1 p_num from payment where (p_id=:P_ID) and (p_type=:P_TYPE) and "
                          "(p_flags like :FL) and ") +
                  period,
              true);
    return !q.Eof();
}

} // namespace

// The request must lie wholly inside the range, ends included. For the year 2024 a request for
// March counts, while one from 01.12.2023 to 31.01.2024 does not.
bool TCommonPayment::HasRequestWithin(int documentId, int paymentType, Date from, Date to) {
    return hasLiveRequest(manager(), documentId, paymentType, from, to,
                          "(p_dtstart >= :D1) and (p_dtstop <= :D2)");
}

// Both dates must be equal: a request for March 2024 is not found when asking for the whole year.
bool TCommonPayment::HasRequestFor(int documentId, int paymentType, Date from, Date to) {
    return hasLiveRequest(manager(), documentId, paymentType, from, to,
                          "(p_dtstart = :D1) and (p_dtstop = :D2)");
}

// Copies the firm, tax code, amount and text of the source document's newest request into a new
// request for another document and period. The desk is not asked to tune the tax again; the old
// amount is taken as it stands.
int TCommonPayment::QueryRepeat(int sourceDocumentId, int newDocumentId, int paymentType, Date periodStart,
                                Date periodEnd, const std::string& documentText, std::int64_t logGroup) {
    TTaxOrderInsert r;
    {
        TSimpleQuery& q = manager().NewQuery();
        TSimpleRelease release(q);
        q.Params().ParamByName("P_ID").SetAsInteger(sourceDocumentId);
        q.Params().ParamByName("P_TYPE").SetAsInteger(paymentType);
        q.Params().ParamByName("P_FLAGS").SetAsString("__0%");
        // The inner MAX ignores the flags, so only the highest-numbered request is considered. If
        // that one is not live the result is empty and this throws, even when an older live
        // request exists.
        q.Execute(" SELECT * from PAYMENT PAY \r\n WHERE (PAY.P_ID=:P_ID) and (PAY.P_TYPE=:P_TYPE) and "
                  "(PAY.P_FLAGS like :P_FLAGS) AND \r\n (PAY.P_NUM=(SELECT MAX(P_NUM) FROM PAYMENT PAYINNER "
                  "WHERE (PAYINNER.P_ID=PAY.P_ID) and (PAYINNER.P_TYPE=PAY.P_TYPE))) \r\n",
                  true);
        if (q.Eof())
            throw EPayment("Невалиден номер на плащане - QueryRepeat");
        r.FirmId = static_cast<int>(q.FieldByName("P_FIRMID").AsInteger());
        r.TaxCode = static_cast<int>(q.FieldByName("P_TAXKASA").AsInteger());
        r.Amount = q.FieldByName("P_VAL").AsFloat();
        // Trimmed because AddTaxOrders leaves a space at the end when the period text is empty.
        r.OrderText = trimmed(q.FieldByName("P_INFO").AsString());
    }
    r.DocumentId = newDocumentId;
    r.DocumentText = trimmed(documentText);
    r.DueDate = periodStart;
    r.PeriodStart = periodStart;
    r.PeriodEnd = periodEnd;
    // Taken from the start of the new period, so one from 01.04.2025 to 31.03.2026 is a 2025
    // request and falls due on 01.04.2025.
    r.Year = yearOf(periodStart);
    r.Extra1 = 1.0;
    r.Extra2 = r.Amount;
    r.Extra3 = 0;
    r.PaymentType = paymentType;
    r.LogGroup = logGroup;
    return InsertTaxOrder(r);
}

} // namespace vendaria
