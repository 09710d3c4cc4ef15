// The exports of the stand-in cash desk's library (libtillbox.so): C functions over the state
// file and the fee configuration. Texts are CP1251 at the boundary and UTF-8 inside; every
// export catches every exception and answers with its failure value. Compile definitions
// leave out exports for the builds that play older libraries:
//   TILLBOX_NO_VER3                     no TuneTaxOrderVer3/InsertOneTaxOrderVer3
//   TILLBOX_NO_VER2                     no TuneTaxOrderVer2/InsertOneTaxOrderVer2
//   TILLBOX_NO_DELETE_WITH_REASON       no DeleteTaxOrderWithReason

#include "foundation/Cp1251.h"
#include "payments/CashDeskApi.h"
#include "platform/tillbox/TillboxFees.h"
#include "platform/tillbox/TillboxInvoice.h"
#include "platform/tillbox/TillboxStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>

// The program finds these functions by name at run time, which needs C linkage and a visible
// symbol.
#define TILLBOX_EXPORT extern "C" __attribute__((visibility("default")))

using namespace vendaria;
using namespace vendaria::tillbox;

namespace {

// Guards the store and the folder below. It is not recursive, so code running under guarded must
// not call another export.
std::mutex g_mutex;
// Null means that the link is closed; guarded then answers with the failure value without running
// the body.
std::unique_ptr<TTillboxStore> g_store;
std::filesystem::path g_folder;

// Asks the dynamic linker which file contains this very function. That gives the library's own
// folder, where the path of the running program would give the host's.
std::filesystem::path libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        throw ETillbox("cannot find the library's folder");
    // The linker may report a relative path, as the library was opened, so it is made absolute
    // before the folder is taken.
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

// Runs an export's body under the lock with the state open; any exception gives `failure`.
template <typename Result, typename Body> Result guarded(Result failure, Body body) noexcept {
    try {
        std::lock_guard lock(g_mutex);
        // Tested under the lock, so CloseTillbox cannot remove the store between this test and the
        // body.
        if (!g_store)
            return failure;
        return body(*g_store);
    } catch (...) {
        return failure;
    }
}

// Null is taken as an empty text, since the callers may leave texts out.
std::string in(const char* text) {
    return text ? cp1251::toUtf8(text) : std::string();
}

// Writes UTF-8 text as CP1251 into a caller's buffer, at most `limit` characters and the zero.
void put(char* buffer, const std::string& utf8, std::size_t limit) {
    // A null buffer means that the caller does not want this text.
    if (!buffer)
        return;
    const std::string bytes = cp1251::fromUtf8(utf8);
    // The cut is made after conversion to CP1251, where each character is one byte, so it cannot
    // split a letter. With a limit of 3, a text of 5 letters gives 3 letters and a zero in
    // buffer[3]; the buffer must hold limit + 1 bytes.
    const std::size_t n = std::min(bytes.size(), limit);
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = '\0';
}

// Leaves room for the zero that put adds after the text.
constexpr std::size_t kTextLimit = cashdesk::kTextBufferSize - 1;

// The common body of the three TuneTaxOrder exports: fills in the amount, description, due date
// and year of a fee. The older forms pass null for the extra values they do not have.
bool tune(std::int32_t code, double* amount, char* description, double* dueDate, std::int32_t* year,
          double* extra1, double* extra2, std::int16_t* extra3) {
    return guarded(false, [&](TTillboxStore&) {
        // These three are required and tested before anything is written; the description and the
        // extras may be null.
        if (!amount || !dueDate || !year)
            return false;
        // The fees are built anew from the folder on each call, not kept from InitTillbox.
        const auto fee = TTillboxFees(g_folder).Find(code);
        if (!fee)
            return false;
        // The amount goes both ways: a fee with a fixed amount replaces the caller's, a fee with 0
        // keeps it. A caller's 5.00 becomes 12.00 for a fee of 12.00 and stays 5.00 for a fee of
        // 0.
        if (fee->Amount > 0)
            *amount = fee->Amount;
        put(description, fee->Description, kTextLimit);
        *dueDate = TodayDays() + fee->DueDays;
        *year = fee->Year;
        if (extra1)
            *extra1 = 1.0;
        // Taken from *amount and not from the fee, so it must follow the choice above and also
        // holds an amount that came from the caller.
        if (extra2)
            *extra2 = *amount;
        if (extra3)
            *extra3 = static_cast<std::int16_t>(fee->Extra);
        return true;
    });
}

// The common body of the InsertOneTaxOrder exports. Returns the store's answer for the new order,
// or 0 when the order is refused or anything throws.
std::int32_t insertOrder(std::int32_t documentId, std::int32_t code, double amount, const char* orderText,
                         const char* documentText, double dueDate, std::int32_t year,
                         std::int32_t correspondentId, double extra1, double extra2, std::int16_t extra3) {
    return guarded<std::int32_t>(0, [&](TTillboxStore& store) -> std::int32_t {
        // The finite test is needed besides the sign test, because NaN < 0 is false and NaN would
        // pass. An amount of 0 is accepted. The fee code and the person must both exist, so no
        // order points to something unknown.
        if (!std::isfinite(amount) || amount < 0 || !TTillboxFees(g_folder).Find(code) ||
            !store.PersonExists(correspondentId))
            return 0;
        Order order;
        order.DocumentId = documentId;
        order.TaxCode = code;
        order.Amount = amount;
        // Converted to UTF-8 here, as the store works with UTF-8 and only the boundary uses
        // CP1251.
        order.OrderText = in(orderText);
        order.DocumentText = in(documentText);
        order.DueDate = dueDate;
        order.Year = year;
        order.PersonId = correspondentId;
        order.Extra1 = extra1;
        order.Extra2 = extra2;
        order.Extra3 = extra3;
        return store.AddOrder(order);
    });
}

// Joins the fees' codes and descriptions as DefineTaxes answers them, whole items only.
void joinFees(const std::vector<Fee>& fees, std::string& codes, std::string& texts) {
    for (const Fee& fee : fees) {
        // Enough for any 32-bit number: the longest, -2147483648, takes 11 characters and the
        // zero.
        char text[16];
        std::snprintf(text, sizeof text, "%d", fee.Code);
        const std::string code = text;
        // Both strings are extended as candidates first and adopted together, so the lists stop
        // after the same fee.
        std::string nextCodes = codes.empty() ? code : codes + "," + code;
        std::string nextTexts = texts.empty() ? fee.Description : texts + "," + fee.Description;
        // Codes are plain digits, so their size is already right; descriptions are measured in
        // CP1251, because Cyrillic takes twice the bytes in UTF-8 and would seem too long. The
        // first fee that does not fit ends the list, even if a later, shorter one would still fit.
        if (nextCodes.size() > kTextLimit || cp1251::fromUtf8(nextTexts).size() > kTextLimit)
            break;
        codes = std::move(nextCodes);
        texts = std::move(nextTexts);
    }
}

} // namespace

// Opens the link and must succeed before the other exports do any work. It does not use guarded,
// which would refuse as long as no store is open. The unnamed arguments are ignored.
TILLBOX_EXPORT bool InitTillbox(void*, const char* mode, const char*, const char*, const char*, const char*,
                                const char*, std::int32_t, std::int32_t, void*) {
    try {
        std::lock_guard lock(g_mutex);
        // Any mode but "L" is refused before the state is touched, so a link that is already open
        // stays open.
        if (!mode || std::strcmp(mode, "L") != 0)
            return false;
        // The folder has to be set first, as the store and the fees are both opened from it.
        g_folder = TillboxFolder(libraryFolder());
        // A repeated call replaces the open store with a new one.
        g_store = std::make_unique<TTillboxStore>(g_folder);
        TTillboxFees fees(g_folder); // a broken configuration refuses the link
        return true;
    } catch (...) {
        // The store may already be open when the fees turn out broken. Dropping it keeps the link
        // closed, so the other exports answer with their failure values.
        g_store.reset();
        return false;
    }
}

// Calling it twice, or without a prior InitTillbox, does nothing. Afterwards the exports fail
// until InitTillbox succeeds again.
TILLBOX_EXPORT void CloseTillbox() {
    try {
        std::lock_guard lock(g_mutex);
        g_store.reset();
    } catch (...) {
    }
}

// Returns the store's answer for the new person or -1 on failure, unlike the order exports, which
// fail with 0. The unnamed texts are ignored.
TILLBOX_EXPORT std::int32_t InsertPerson(const char* name, const char* bulstat, const char* taxNumber,
                                         const char* city, const char* address, const char* telephone,
                                         const char*, const char*, const char*, const char* comment,
                                         const char* managerName, std::int32_t) {
    return guarded<std::int32_t>(-1, [&](TTillboxStore& store) -> std::int32_t {
        // Filled by position, in the order of the Person fields. All of them are texts, so a swap
        // would compile and store values under the wrong names.
        Person person{in(name),    in(bulstat),   in(taxNumber), in(city),
                      in(address), in(telephone), in(comment),   in(managerName)};
        // Refuses an empty name as well as one made of spaces alone: the search finds nothing in
        // either case.
        if (person.Name.find_first_not_of(' ') == std::string::npos)
            return -1;
        return store.AddPerson(person);
    });
}

// The oldest form, without extra values; it is present in every build, while the later forms can
// be left out.
TILLBOX_EXPORT bool TuneTaxOrder(std::int32_t code, double* amount, char* description, double* dueDate,
                                 std::int32_t* year) {
    return tune(code, amount, description, dueDate, year, nullptr, nullptr, nullptr);
}

// The missing extras are stored as zeros. The unnamed number after the document id is ignored,
// here and in the later forms.
TILLBOX_EXPORT std::int32_t InsertOneTaxOrder(std::int32_t documentId, std::int32_t, std::int32_t code,
                                              double amount, const char* orderText, const char* documentText,
                                              double dueDate, std::int32_t year,
                                              std::int32_t correspondentId) {
    return insertOrder(documentId, code, amount, orderText, documentText, dueDate, year, correspondentId, 0,
                       0, 0);
}

#ifndef TILLBOX_NO_VER2
// Adds the two extra amounts; the third extra is passed as null and so left out.
TILLBOX_EXPORT bool TuneTaxOrderVer2(std::int32_t code, double* amount, char* description, double* dueDate,
                                     std::int32_t* year, double* extra1, double* extra2) {
    return tune(code, amount, description, dueDate, year, extra1, extra2, nullptr);
}

// Stores the two extras as given and a zero for the third.
TILLBOX_EXPORT std::int32_t InsertOneTaxOrderVer2(std::int32_t documentId, std::int32_t, std::int32_t code,
                                                  double amount, const char* orderText,
                                                  const char* documentText, double dueDate, std::int32_t year,
                                                  std::int32_t correspondentId, double extra1,
                                                  double extra2) {
    return insertOrder(documentId, code, amount, orderText, documentText, dueDate, year, correspondentId,
                       extra1, extra2, 0);
}
#endif

#ifndef TILLBOX_NO_VER3
// The full form, passing all three extras on to tune.
TILLBOX_EXPORT bool TuneTaxOrderVer3(std::int32_t code, double* amount, char* description, double* dueDate,
                                     std::int32_t* year, double* extra1, double* extra2,
                                     std::int16_t* extra3) {
    return tune(code, amount, description, dueDate, year, extra1, extra2, extra3);
}

// The full form; the extras normally come from a previous TuneTaxOrderVer3, but are stored as the
// caller gives them.
TILLBOX_EXPORT std::int32_t InsertOneTaxOrderVer3(std::int32_t documentId, std::int32_t, std::int32_t code,
                                                  double amount, const char* orderText,
                                                  const char* documentText, double dueDate, std::int32_t year,
                                                  std::int32_t correspondentId, double extra1, double extra2,
                                                  std::int16_t extra3) {
    return insertOrder(documentId, code, amount, orderText, documentText, dueDate, year, correspondentId,
                       extra1, extra2, extra3);
}
#endif

// Reads the present state of an order. Each output is optional, and on a false answer none of them
// is written.
TILLBOX_EXPORT bool GetTaxOrderInfo(std::int32_t id, bool* paid, bool* annulled, char* invoiceNumbers,
                                    double* invoiceDate, std::int32_t* invoiceId, double* amount, double* vat,
                                    double* interest, double* ignored) {
    return guarded(false, [&](TTillboxStore& store) {
        const auto order = store.FindOrder(id);
        // A deleted order is treated as if it did not exist, while an annulled one is still
        // answered, with its flag set.
        if (!order || order->State == OrderState::Deleted)
            return false;
        if (paid)
            *paid = order->Paid;
        if (annulled)
            *annulled = order->State == OrderState::Annulled;
        // Has its own limit, not kTextLimit; the caller's buffer needs kInvoiceNumbersLimit + 1
        // bytes.
        put(invoiceNumbers, order->InvoiceNumbers, cashdesk::kInvoiceNumbersLimit);
        if (invoiceDate)
            *invoiceDate = order->InvoiceDate;
        if (invoiceId)
            *invoiceId = order->InvoiceId;
        if (amount)
            *amount = order->Amount;
        if (vat)
            *vat = order->Vat;
        if (interest)
            *interest = order->Interest;
        // The order has no value for this output, but it is still set so that the caller does not
        // read an uninitialised number.
        if (ignored)
            *ignored = 0;
        return true;
    });
}

// Answers two parallel lists separated by commas, codes and descriptions, holding as many fees as
// fit in both buffers.
TILLBOX_EXPORT bool DefineTaxes(char* taxCodes, char* descriptions, std::int32_t) {
    return guarded(false, [&](TTillboxStore&) {
        std::string codes, texts;
        joinFees(TTillboxFees(g_folder).All(), codes, texts);
        // Empty when there are no fees or when the very first one does not fit; the buffers are
        // then left untouched.
        if (codes.empty())
            return false;
        put(taxCodes, codes, kTextLimit);
        put(descriptions, texts, kTextLimit);
        return true;
    });
}

// The form without a reason; it leads to the same store operation as DeleteTaxOrderWithReason.
TILLBOX_EXPORT bool DeleteTaxOrder(std::int32_t id) {
    return guarded(false, [&](TTillboxStore& store) { return store.Delete(id, ""); });
}

#ifndef TILLBOX_NO_DELETE_WITH_REASON
// Left out of some builds, so a caller must be ready to find only DeleteTaxOrder.
TILLBOX_EXPORT bool DeleteTaxOrderWithReason(std::int32_t id, const char* reason) {
    return guarded(false, [&](TTillboxStore& store) { return store.Delete(id, in(reason)); });
}
#endif

TILLBOX_EXPORT bool ChangePrice(std::int32_t id, double amount) {
    return guarded(false, [&](TTillboxStore& store) {
        // The amount is tested first, by the same rule as for new orders, so the store is not
        // called with NaN, infinity or a negative price. Zero is allowed.
        return std::isfinite(amount) && amount >= 0 && store.ChangePrice(id, amount);
    });
}

// The invoice as a text file in the folder's "invoices" subfolder (invoice-<id>.txt, CP1251),
// opened with the desktop's viewer (an absolute VENDARIA_TILLBOX_VIEWER, else xdg-open when a
// display is there; VENDARIA_TILLBOX_VIEWER=none writes the file only).
TILLBOX_EXPORT void PreviewInvoice(std::int32_t invoiceId) {
    // Declared outside the locked part so the path survives it: the viewer is started after the
    // lock is released and cannot hold up the other exports.
    std::filesystem::path file;
    guarded(false, [&](TTillboxStore& store) {
        for (const Order& order : store.Orders()) {
            // Id 0 is excluded, so it never matches an order that has no invoice. The first order
            // with the id supplies the file.
            if (order.InvoiceId != invoiceId || invoiceId == 0)
                continue;
            file = WriteInvoice(g_folder, order);
            return true;
        }
        return false;
    });
    // Still empty when no order matched, the link is closed or the writing threw; nothing is
    // opened then.
    if (!file.empty())
        OpenInViewer(file);
}

// The exports keep the program's declared types.
static_assert(std::is_same_v<decltype(&InitTillbox), cashdesk::InitTillboxFn>);
// The declared types are those the program calls through, so a changed parameter list stops the
// build here and not at run time.
static_assert(std::is_same_v<decltype(&CloseTillbox), cashdesk::CloseTillboxFn>);
static_assert(std::is_same_v<decltype(&InsertPerson), cashdesk::InsertPersonFn>);
static_assert(std::is_same_v<decltype(&TuneTaxOrder), cashdesk::TuneTaxOrderFn>);
static_assert(std::is_same_v<decltype(&InsertOneTaxOrder), cashdesk::InsertOneTaxOrderFn>);
static_assert(std::is_same_v<decltype(&GetTaxOrderInfo), cashdesk::GetTaxOrderInfoFn>);
static_assert(std::is_same_v<decltype(&DefineTaxes), cashdesk::DefineTaxesFn>);
static_assert(std::is_same_v<decltype(&DeleteTaxOrder), cashdesk::DeleteTaxOrderFn>);
static_assert(std::is_same_v<decltype(&ChangePrice), cashdesk::ChangePriceFn>);
static_assert(std::is_same_v<decltype(&PreviewInvoice), cashdesk::PreviewInvoiceFn>);
#ifndef TILLBOX_NO_VER3
// The conditions around these checks must match those around the exports, or a build without an
// export would fail on its missing name.
static_assert(std::is_same_v<decltype(&TuneTaxOrderVer3), cashdesk::TuneTaxOrderVer3Fn>);
static_assert(std::is_same_v<decltype(&InsertOneTaxOrderVer3), cashdesk::InsertOneTaxOrderVer3Fn>);
#endif
#ifndef TILLBOX_NO_VER2
static_assert(std::is_same_v<decltype(&TuneTaxOrderVer2), cashdesk::TuneTaxOrderVer2Fn>);
static_assert(std::is_same_v<decltype(&InsertOneTaxOrderVer2), cashdesk::InsertOneTaxOrderVer2Fn>);
#endif
#ifndef TILLBOX_NO_DELETE_WITH_REASON
static_assert(std::is_same_v<decltype(&DeleteTaxOrderWithReason), cashdesk::DeleteTaxOrderWithReasonFn>);
#endif
