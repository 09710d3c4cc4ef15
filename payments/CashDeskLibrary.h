#pragma once
// TCashDeskLibrary: the cash desk's library opened by absolute path, with every export bound
// by name. Tuning and inserting a tax order use the highest form the library has (Ver3, else
// Ver2, else the plain one); the values a lower form lacks are 0. A library without
// DeleteTaxOrderWithReason still loads (the link refuses it as too old).

#include "data/driver/DynamicLibrary.h"
#include "foundation/Exception.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskApi.h"

#include <filesystem>
#include <memory>

namespace vendaria {

// The library cannot be loaded, has no usable form of a needed export, or the path is not
// absolute.
VENDARIA_EXCEPTION(ECashDeskLibrary, Exception);

// The database and user the library is opened for (InitTillbox).
struct TCashDeskLogin {
    std::string DatabaseUser;
    std::string DatabasePassword;
    std::string Database; // "host/port:path"
    std::string LoginName;
    std::string FullName;
    int UserId = 0;
    void* MainWindow = nullptr;
    void* Icon = nullptr;
};

class TCashDeskLibrary : public ICashDesk {
public:
    // Loads the library; `path` must be absolute. Throws ECashDeskLibrary.
    explicit TCashDeskLibrary(const std::filesystem::path& path);
    ~TCashDeskLibrary() override;
    TCashDeskLibrary(const TCashDeskLibrary&) = delete;
    TCashDeskLibrary& operator=(const TCashDeskLibrary&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The form bound for tuning and inserting: 3, 2 or 1 (the plain one).
    int TuneForm() const;
    int InsertForm() const;
    bool HasDeleteWithReason() const { return m_deleteWithReason != nullptr; }

    bool InitTillbox(const TCashDeskLogin& login);
    void CloseTillbox();

    int InsertPerson(const TCashDeskPerson& person) override;
    bool TuneTaxOrder(int taxCode, TTaxTuning& tuning) override;
    int InsertOneTaxOrder(const TTaxOrderRequest& request) override;
    bool GetTaxOrderInfo(int taxOrderId, TTaxOrderInfo& info, int invoiceNumbersRoom) override;
    bool DefineTaxes(int mode, std::string& taxCodes, std::string& descriptions) override;
    bool DeleteTaxOrder(int taxOrderId) override;
    // Throws ECashDeskLibrary when the library has no such export.
    bool DeleteTaxOrderWithReason(int taxOrderId, const std::string& reason) override;
    bool ChangePrice(int taxOrderId, double amount) override;
    void PreviewInvoice(int invoiceId) override;

private:
    std::filesystem::path m_path;
    std::unique_ptr<DynamicLibrary> m_library;
    cashdesk::InitTillboxFn m_init = nullptr;
    cashdesk::CloseTillboxFn m_close = nullptr;
    cashdesk::InsertPersonFn m_insertPerson = nullptr;
    cashdesk::TuneTaxOrderFn m_tune = nullptr;
    cashdesk::TuneTaxOrderVer2Fn m_tune2 = nullptr;
    cashdesk::TuneTaxOrderVer3Fn m_tune3 = nullptr;
    cashdesk::InsertOneTaxOrderFn m_insert = nullptr;
    cashdesk::InsertOneTaxOrderVer2Fn m_insert2 = nullptr;
    cashdesk::InsertOneTaxOrderVer3Fn m_insert3 = nullptr;
    cashdesk::GetTaxOrderInfoFn m_info = nullptr;
    cashdesk::DefineTaxesFn m_defineTaxes = nullptr;
    cashdesk::DeleteTaxOrderFn m_delete = nullptr;
    cashdesk::DeleteTaxOrderWithReasonFn m_deleteWithReason = nullptr;
    cashdesk::ChangePriceFn m_changePrice = nullptr;
    cashdesk::PreviewInvoiceFn m_preview = nullptr;
};

} // namespace vendaria
