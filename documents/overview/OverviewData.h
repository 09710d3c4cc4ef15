#pragma once
// TOverviewData: what a department head looks at every Monday, read from the document registers
// and the fees: documents whose term ends soon, documents that ended lately with no newer one for
// the same holder and site, fee requests past their due date and unpaid, and the monthly figures
// behind the charts. Each register is a source with its document description and the columns
// whose dates end something (the term, a certificate).

#include "data/Value.h"
#include "documents/store/DocumentDescription.h"

#include <string>
#include <vector>

namespace vendaria {

class TSimpleMemData;

struct TOverviewEnd {
    std::string column; // "L_DATAEND"
    std::string label;  // what ends: "Разрешително", "Удостоверение"
};

struct TOverviewSource {
    std::string caption; // the register, "Разрешителни"
    TDocumentDescription kind;
    std::vector<TOverviewEnd> ends;
};

class TOverviewData {
public:
    // Columns of the document lists: SRC (the source's index), DOC_KEY, REG_NAME, WHAT, DOC_NUMBER,
    // DOC_END, HOLDER, SITE. Of the requests list: SRC, P_TYPE, DOC_KEY, P_NUM, REG_NAME,
    // DOC_NUMBER, HOLDER, FEE, DUE, AMOUNT.
    explicit TOverviewData(std::vector<TOverviewSource> sources);
    const std::vector<TOverviewSource>& Sources() const { return m_sources; }

    // Live documents (not deleted, not terminated) ending from today to today + days, soonest first.
    void Ending(Date today, int days, TSimpleMemData& into) const;
    // Live documents that ended in the last `days` days (before today) with no newer live document
    // of the same register for the same holder and site.
    void EndedNotRenewed(Date today, int days, TSimpleMemData& into) const;
    // Live cash-desk requests of the sources' registers due before today and not paid.
    void Overdue(Date today, TSimpleMemData& into) const;

    // The months from today's month on (ending) or up to it (requested, paid), oldest first.
    struct Month {
        int year = 0;
        int month = 0;
    };
    static std::vector<Month> MonthsFrom(Date today, int count);
    static std::vector<Month> MonthsUpTo(Date today, int count);
    // Documents ending per month of the next `months` months: [month][source].
    std::vector<std::vector<int>> EndingPerMonth(Date today, int months) const;
    // Fees requested (by request day) and paid (by invoice day; local payments by their day) per month
    // of the last `months` months, today's month last.
    std::vector<double> RequestedPerMonth(Date today, int months) const;
    std::vector<double> PaidPerMonth(Date today, int months) const;

private:
    // The live documents whose end falls in [from, to), optionally only those not renewed.
    void documents(Date from, Date to, bool notRenewed, const char* order, TSimpleMemData& into) const;

    std::vector<TOverviewSource> m_sources;
};

} // namespace vendaria
