#pragma once
// TPaymentGroup: the group request of a register window over the documents its last search
// found (each with its request for the period, when it has one). The orders list holds a row
// per document: DOCID, NUM, NUMDATE, DEALER_ID, DEALER_NAME and the request's P_* columns
// (empty without a request). One fee and one period for the whole list: "Запиши данни" makes
// the fee's requests for the documents without one and sends the amount of every live unpaid
// request to the cash desk again; "Нулира заявки" removes the live unpaid requests.
//
// A document is the unit of work: its requests (one per cash-desk code of the fee) are made in
// one transaction, and a failure or a stop leaves it either fully requested or untouched (tax
// orders the cash desk already made for it are deleted again). Long runs report their
// progress between documents, and the caller may stop them there.

#include "data/SimpleMemData.h"
#include "data/Value.h"
#include "search/Criteria.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

// A fee of TAXES_KL: its cash-desk codes (TAX_KASAID may list several) and description.
struct TGroupFee {
    int TaxId = 0;
    std::string Text; // TAX_TEXT
    std::string Description;
    std::vector<int> Codes;
};

// What the cash desk proposed for one code of the fee (TuneTaxOrder).
struct TGroupTuning {
    int Code = 0;
    double Amount = -1.0;
    std::string Description;
    Date DueDate;
    int Year = 0;
    double Extra1 = 0, Extra2 = 0;
    std::int16_t Extra3 = 0;
};

// What a run did.
struct TGroupRun {
    int Done = 0;     // rows walked
    int Made = 0;     // requests made
    int Repriced = 0; // live requests whose amount went to the cash desk again
    int Skipped = 0;  // documents that already had a request for the period
    int Removed = 0;  // requests removed
    bool Stopped = false;
};

class TPaymentGroup {
public:
    // Called after each document with the rows done and their total; false stops the run.
    using TProgress = std::function<bool(int done, int total)>;

    explicit TPaymentGroup(int paymentType);

    int PaymentType() const { return m_paymentType; }
    TSimpleMemData& Orders() { return m_orders; }
    const TSimpleMemData& Orders() const { return m_orders; }

    // Refreshes the found rows that have a request from the cash desk (synchronise) and copies
    // the rows of the search into the orders list.
    void Load(const TSimpleMemData& found, const TCondition& lastSql, bool synchronise);
    // The fee by TAX_ID; raises when it is not in the code list or a code is not a number.
    static TGroupFee ReadFee(int taxId);
    // Asks the cash desk for every code of the fee (amount preset -1.0). False when it refused
    // one (nothing is kept). The first code's year gives the period; its description, or the
    // fee's text, the order text.
    bool Tune(const TGroupFee& fee);
    const std::vector<TGroupTuning>& Tunings() const { return m_tunings; }

    // The period and the year ("Бърз избор на година"): a year sets the period to it.
    void SetYear(int year);
    void SetPeriod(Date from, Date to);
    Date PeriodStart() const { return m_from; }
    Date PeriodEnd() const { return m_to; }
    int Year() const { return m_year; }
    std::string OrderText;

    // "Текст заявки": the order text (with the document's number and the period) into every
    // row not yet paid.
    void Retitle(bool withNumber);
    // "Цена": the amount of every row without a request and of every live unpaid request.
    void SetPrice(double amount);
    // "Запиши данни". Right 1601 (and 1602 for a changed amount).
    TGroupRun Save(const TProgress& progress);
    // "Нулира заявки": each live unpaid request removed in the cash desk and here, one by one
    // (each in its own unit, so the two never part). A failure stops the run and raises with
    // the tax-order ids still left in the list.
    TGroupRun Reset(const std::string& reason, const TProgress& progress);

    // Whether the row has a request that is live and not paid.
    bool IsLiveUnpaid(int row) const;
    bool HasRequest(int row) const;

private:
    int field(const char* name) const;
    std::string text(int row, const char* name) const;
    int integer(int row, const char* name) const;
    void makeRequests(int row, std::int64_t logGroup, TGroupRun& run);
    void showRequest(int row, int number);

    int m_paymentType;
    TSimpleMemData m_orders;
    std::vector<TGroupTuning> m_tunings;
    std::string m_feeText;
    Date m_from, m_to;
    int m_year = 0;
};

} // namespace vendaria
