#pragma once
// ICashDesk: the cash desk as the payments code sees it, over the bound library. Texts are
// UTF-8 here; the binding converts them to and from CP1251 (a character without a CP1251 form
// raises ECodePage before the library is called). Dates are date-times of the program.

#include "data/Value.h"

#include <cstdint>
#include <string>

namespace vendaria {

// The person (firm or citizen) a tax order is made out to.
struct TCashDeskPerson {
    std::string Name;
    std::string Bulstat;
    std::string TaxNumber;
    std::string City;
    std::string Address;
    std::string Telephone;
    std::string Comment;
    std::string ManagerName;
};

// What the cash desk proposes for a fee (TuneTaxOrder).
struct TTaxTuning {
    double Amount = 0; // in: the proposed amount; out: the cash desk's
    std::string Description;
    DateTime DueDate;
    int Year = 0; // 0 = no year
    double Extra1 = 0, Extra2 = 0;
    std::int16_t Extra3 = 0;
};

// One tax order to create (InsertOneTaxOrder).
struct TTaxOrderRequest {
    int DocumentId = 0;
    int TaxCode = 0;
    double Amount = 0;
    std::string OrderText;
    std::string DocumentText;
    DateTime DueDate;
    int Year = 0;
    int CorrespondentId = 0;
    double Extra1 = 0, Extra2 = 0;
    std::int16_t Extra3 = 0;
};

// The state of a tax order (GetTaxOrderInfo).
struct TTaxOrderInfo {
    bool Paid = false;
    bool Annulled = false;
    std::string InvoiceNumbers;
    DateTime InvoiceDate;
    int InvoiceId = 0;
    double Amount = 0;
    double Vat = 0;
    double Interest = 0;
};

class ICashDesk {
public:
    virtual ~ICashDesk() = default;

    // The correspondent id, negative on failure.
    virtual int InsertPerson(const TCashDeskPerson& person) = 0;
    virtual bool TuneTaxOrder(int taxCode, TTaxTuning& tuning) = 0;
    // The tax-order id; below 1 on failure.
    virtual int InsertOneTaxOrder(const TTaxOrderRequest& request) = 0;
    // invoiceNumbersRoom: the room the caller allots to the invoice numbers (bytes with the
    // final zero); longer numbers are cut.
    virtual bool GetTaxOrderInfo(int taxOrderId, TTaxOrderInfo& info, int invoiceNumbersRoom) = 0;
    // mode 0 for a new request, 1 from the fees window.
    virtual bool DefineTaxes(int mode, std::string& taxCodes, std::string& descriptions) = 0;
    virtual bool DeleteTaxOrder(int taxOrderId) = 0;
    virtual bool DeleteTaxOrderWithReason(int taxOrderId, const std::string& reason) = 0;
    virtual bool ChangePrice(int taxOrderId, double amount) = 0;
    virtual void PreviewInvoice(int invoiceId) = 0;
};

// The cash desk's dates (days since 30.12.1899) and the program's date-times (to the
// millisecond).
double ToCashDeskDate(DateTime moment);
DateTime FromCashDeskDate(double days);

} // namespace vendaria
