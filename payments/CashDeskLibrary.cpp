/*
 * Calls the cash desk's shared library through function pointers, converting texts and dates on
 * the way in and out. The constructor loads the library, looks up its exports and refuses one that
 * lacks a required function, so later calls use their pointers without further checks; only
 * DeleteTaxOrderWithReason tests its own. Tuning and inserting exist in up to three forms, and the
 * richest one present is used. Results reach the caller's structures only after the library
 * reports success.
 */
#include "payments/CashDeskLibrary.h"

#include "foundation/Cp1251.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vendaria {

namespace {

// Texts handed to the library.
std::string out(const std::string& utf8) {
    return cp1251::fromUtf8(utf8);
}

// A text the library wrote into a buffer of `size` bytes (read up to the first zero, never past
// the buffer even when the library left none).
std::string in(const char* buffer, std::size_t size) {
    return cp1251::toUtf8(std::string_view(buffer, strnlen(buffer, size)));
}

// The cash desk's day 0 (30.12.1899) counted from 01.01.1970.
constexpr std::int64_t kEpochShiftDays = 25569;

} // namespace

// Noon on 02.01.1970 is 1.5 days after the epoch, so it becomes 1.5 + 25569 = 25570.5.
double ToCashDeskDate(DateTime moment) {
    return static_cast<double>(moment.micros) / static_cast<double>(DateTime::kMicrosPerDay) +
           static_cast<double>(kEpochShiftDays);
}

DateTime FromCashDeskDate(double days) {
    // A floating day count holds about a microsecond of noise: the cash desk's dates are kept to
    // the millisecond.
    constexpr double kMillisPerDay = static_cast<double>(DateTime::kMicrosPerDay / 1000);
    // Rounds to the nearest millisecond instead of truncating, so noise just below a whole value
    // does not lose one: 25570.5 gives 1.5 days, or 129600000 ms, which is then scaled to
    // microseconds.
    const auto millis = std::llround((days - static_cast<double>(kEpochShiftDays)) * kMillisPerDay);
    return DateTime{static_cast<std::int64_t>(millis) * 1000};
}

TCashDeskLibrary::TCashDeskLibrary(const std::filesystem::path& path) : m_path(path) {
    // Checked before loading, because a bare file name would leave it to the system's loader to
    // choose the folder.
    if (!path.is_absolute())
        throw ECashDeskLibrary("Библиотеката на модул Каса се зарежда само по пълен път: " + path.string());
    // Turns a loading failure into ECashDeskLibrary, the type also thrown for a relative path or
    // missing functions.
    try {
        m_library = std::make_unique<DynamicLibrary>(path.string());
    } catch (const std::exception& e) {
        throw ECashDeskLibrary(e.what());
    }
    // Casts the found address to the type of the member it is stored in, so each member's declared
    // type has to match the export named beside it; nothing checks the signature.
    auto bind = [this](auto& target, const char* name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(m_library->findSymbol(name));
    };
    bind(m_init, "InitTillbox");
    bind(m_close, "CloseTillbox");
    bind(m_insertPerson, "InsertPerson");
    bind(m_tune, "TuneTaxOrder");
    bind(m_tune2, "TuneTaxOrderVer2");
    bind(m_tune3, "TuneTaxOrderVer3");
    bind(m_insert, "InsertOneTaxOrder");
    bind(m_insert2, "InsertOneTaxOrderVer2");
    bind(m_insert3, "InsertOneTaxOrderVer3");
    bind(m_info, "GetTaxOrderInfo");
    bind(m_defineTaxes, "DefineTaxes");
    bind(m_delete, "DeleteTaxOrder");
    bind(m_deleteWithReason, "DeleteTaxOrderWithReason");
    bind(m_changePrice, "ChangePrice");
    bind(m_preview, "PreviewInvoice");

    // Every export the program calls must be there in some form; only the delete with a reason
    // is checked by the link.
    std::vector<std::string> missing;
    // Collects all the missing names before throwing, so that one message lists them together.
    auto need = [&missing](bool present, const char* name) {
        if (!present)
            missing.emplace_back(name);
    };
    need(m_init, "InitTillbox");
    need(m_close, "CloseTillbox");
    need(m_insertPerson, "InsertPerson");
    // Any one of the three forms is enough; when none is there, the plain name stands for all of
    // them in the message.
    need(m_tune || m_tune2 || m_tune3, "TuneTaxOrder");
    need(m_insert || m_insert2 || m_insert3, "InsertOneTaxOrder");
    need(m_info, "GetTaxOrderInfo");
    need(m_defineTaxes, "DefineTaxes");
    need(m_delete, "DeleteTaxOrder");
    need(m_changePrice, "ChangePrice");
    need(m_preview, "PreviewInvoice");
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        throw ECashDeskLibrary("Библиотеката " + path.string() + " няма функциите: " + names);
    }
}

// Does not call CloseTillbox; whoever owns the object has to do that while it still exists.
TCashDeskLibrary::~TCashDeskLibrary() = default;

// Tells which form TuneTaxOrder will use, so both must keep the same order of preference. The
// answer 1 relies on the constructor having found at least one form.
int TCashDeskLibrary::TuneForm() const {
    return m_tune3 ? 3 : m_tune2 ? 2 : 1;
}

int TCashDeskLibrary::InsertForm() const {
    return m_insert3 ? 3 : m_insert2 ? 2 : 1;
}

bool TCashDeskLibrary::InitTillbox(const TCashDeskLogin& login) {
    // The converted texts are temporaries that live until the end of this full expression: the
    // pointers are valid during the call and dangle after it.
    return m_init(login.MainWindow, "L", out(login.DatabaseUser).c_str(), out(login.DatabasePassword).c_str(),
                  out(login.Database).c_str(), out(login.LoginName).c_str(), out(login.FullName).c_str(),
                  login.UserId, 0, login.Icon);
}

void TCashDeskLibrary::CloseTillbox() {
    m_close();
}

int TCashDeskLibrary::InsertPerson(const TCashDeskPerson& p) {
    return m_insertPerson(out(p.Name).c_str(), out(p.Bulstat).c_str(), out(p.TaxNumber).c_str(),
                          out(p.City).c_str(), out(p.Address).c_str(), out(p.Telephone).c_str(), "", "", "",
                          out(p.Comment).c_str(), out(p.ManagerName).c_str(), 0);
}

// Only the amount and the due date go in; year and extras start at 0 whatever the caller has set.
// With an older form the extras therefore come back as 0. On failure the caller's structure is
// left unchanged.
bool TCashDeskLibrary::TuneTaxOrder(int taxCode, TTaxTuning& tuning) {
    std::array<char, cashdesk::kTextBufferSize> description{};
    double amount = tuning.Amount;
    double dueDate = ToCashDeskDate(tuning.DueDate);
    std::int32_t year = 0;
    double extra1 = 0, extra2 = 0;
    std::int16_t extra3 = 0;
    bool ok;
    if (m_tune3)
        ok = m_tune3(taxCode, &amount, description.data(), &dueDate, &year, &extra1, &extra2, &extra3);
    else if (m_tune2)
        ok = m_tune2(taxCode, &amount, description.data(), &dueDate, &year, &extra1, &extra2);
    else
        ok = m_tune(taxCode, &amount, description.data(), &dueDate, &year);
    if (!ok)
        return false;
    tuning.Amount = amount;
    tuning.Description = in(description.data(), description.size());
    tuning.DueDate = FromCashDeskDate(dueDate);
    tuning.Year = year;
    tuning.Extra1 = extra1;
    tuning.Extra2 = extra2;
    tuning.Extra3 = extra3;
    return true;
}

// The older forms have no parameters for the extras, so Extra1 to Extra3 are dropped when only the
// plain form exists, and Extra3 alone with the second. InsertForm tells the caller which case
// applies.
int TCashDeskLibrary::InsertOneTaxOrder(const TTaxOrderRequest& r) {
    const std::string orderText = out(r.OrderText), documentText = out(r.DocumentText);
    const double due = ToCashDeskDate(r.DueDate);
    if (m_insert3)
        return m_insert3(r.DocumentId, 0, r.TaxCode, r.Amount, orderText.c_str(), documentText.c_str(), due,
                         r.Year, r.CorrespondentId, r.Extra1, r.Extra2, r.Extra3);
    if (m_insert2)
        return m_insert2(r.DocumentId, 0, r.TaxCode, r.Amount, orderText.c_str(), documentText.c_str(), due,
                         r.Year, r.CorrespondentId, r.Extra1, r.Extra2);
    return m_insert(r.DocumentId, 0, r.TaxCode, r.Amount, orderText.c_str(), documentText.c_str(), due,
                    r.Year, r.CorrespondentId);
}

bool TCashDeskLibrary::GetTaxOrderInfo(int taxOrderId, TTaxOrderInfo& info, int invoiceNumbersRoom) {
    // The library gets a buffer of its own, larger than any caller's room, so that a library
    // writing more than the room the caller allots never writes past memory.
    std::vector<char> numbers(std::max(invoiceNumbersRoom, 1) + 1024, '\0');
    bool paid = false, annulled = false;
    double invoiceDate = 0, amount = 0, vat = 0, interest = 0, ignored = 0;
    std::int32_t invoiceId = 0;
    if (!m_info(taxOrderId, &paid, &annulled, numbers.data(), &invoiceDate, &invoiceId, &amount, &vat,
                &interest, &ignored))
        return false;
    // The cut leaves a place for the final zero: a room of 100 gives a buffer of 1124 bytes, of
    // which at most 99 characters are kept. A room of 0 or less gives an empty text.
    const std::size_t room = static_cast<std::size_t>(std::max(invoiceNumbersRoom - 1, 0));
    std::string_view raw(numbers.data(), strnlen(numbers.data(), numbers.size()));
    info.Paid = paid;
    info.Annulled = annulled;
    // Cut while still in CP1251, where each character is one byte; cutting the UTF-8 text could
    // split a Cyrillic letter.
    info.InvoiceNumbers = cp1251::toUtf8(raw.substr(0, room));
    info.InvoiceDate = FromCashDeskDate(invoiceDate);
    info.InvoiceId = invoiceId;
    info.Amount = amount;
    info.Vat = vat;
    info.Interest = interest;
    return true;
}

// Both texts are replaced only on success, so after a refusal the caller still has its old ones.
bool TCashDeskLibrary::DefineTaxes(int mode, std::string& taxCodes, std::string& descriptions) {
    std::array<char, cashdesk::kTextBufferSize> codes{}, texts{};
    if (!m_defineTaxes(codes.data(), texts.data(), mode))
        return false;
    taxCodes = in(codes.data(), codes.size());
    descriptions = in(texts.data(), texts.size());
    return true;
}

bool TCashDeskLibrary::DeleteTaxOrder(int taxOrderId) {
    return m_delete(taxOrderId);
}

bool TCashDeskLibrary::DeleteTaxOrderWithReason(int taxOrderId, const std::string& reason) {
    // The constructor accepts a library without this export, so its absence is reported here, at
    // the first use.
    if (!m_deleteWithReason)
        throw ECashDeskLibrary("Библиотеката " + m_path.string() +
                               " няма функцията DeleteTaxOrderWithReason");
    return m_deleteWithReason(taxOrderId, out(reason).c_str());
}

bool TCashDeskLibrary::ChangePrice(int taxOrderId, double amount) {
    return m_changePrice(taxOrderId, amount);
}

void TCashDeskLibrary::PreviewInvoice(int invoiceId) {
    m_preview(invoiceId);
}

} // namespace vendaria
