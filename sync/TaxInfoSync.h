#pragma once
// TTaxInfoSync: what the synchronisation library does behind its C exports. It owns the
// library's data manager (always Firebird, dialect 1) and writes the outcome of a tax order
// reported by the cash desk into the PAYMENT rows of that order. Texts are UTF-8 here; the
// exports convert from and to code page 1251. Failures come back as the message text; an
// exception that still escapes is caught by the exports.

#include "data/SimpleManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vendaria {

// One tax-order event as the cash desk reports it.
struct TTaxInfo {
    std::int32_t TaxOrderId = 0;
    std::string InvoiceNumbers;
    bool Annulled = false;
    double Amount = 0;
    double Vat = 0;
    double Interest = 0;
    double InvoiceDate = 0; // days since 30.12.1899, time of day as the fraction
    std::int32_t InvoiceId = 0;
};

class TTaxInfoSync {
public:
    static constexpr std::size_t kInfoLength = 250;
    // The manager's table objects on PAYMENT: the order's rows read, and their update.
    static constexpr const char* kReadTable = "payment_sync_read";
    static constexpr const char* kWriteTable = "payment_sync_write";
    static constexpr const char* kNotInitialised =
        "Библиотеката не е инициализирана: първо се извиква InitSyncDLL!!!";
    static constexpr const char* kWrongVersion = "Incorrect database version!!!";
    static constexpr const char* kNotFound = "Не е намерена заявка в МОРВИК Търговия!!!";
    static constexpr const char* kShortFlags =
        "Флаговете на заявката (P_FLAGS) са по-малко от три знака: анулирането не е записано!!!";

    TTaxInfoSync() = default;
    ~TTaxInfoSync();
    TTaxInfoSync(const TTaxInfoSync&) = delete;
    TTaxInfoSync& operator=(const TTaxInfoSync&) = delete;

    // A new manager for the address "host[/port]:path" replaces (and frees) the previous one;
    // connects and checks the version. Returns the message: empty on success.
    std::string Init(const std::string& address, const std::string& userName, const std::string& password);
    // True when initialised, connected and of the right version.
    bool TestDB();
    // Returns the message: empty on success.
    std::string SyncTaxInfo(const TTaxInfo& info);
    // Closes the connection; the manager and its settings stay.
    void Free();

    bool Initialised() const { return m_manager != nullptr; }
    TSimpleManager* Manager() const { return m_manager.get(); }

    // The P_INFO text of a newly annulled order: the old text wrapped, cut to 250 characters.
    static std::string AnnulledInfo(const std::string& oldInfo);
    // The moment of a cash-desk date (days since 30.12.1899), to the millisecond.
    static DateTime MomentOfDays(double days);

private:
    // Runs the version test on the manager's query "default": true when no column P_FID exists.
    bool versionIsRight();

    std::unique_ptr<TSimpleManager> m_manager;
};

} // namespace vendaria
