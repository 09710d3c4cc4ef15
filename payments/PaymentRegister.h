#pragma once
// TPaymentRegister: what the group requests, the repeated requests and the payment report know
// of one document register, by its payment type (P_TYPE): its table and key, the holder, type,
// number, date and termination columns, the condition of its live documents and the joins the
// payment report adds. The register windows pick the entry of their description's payment type.

#include <string>
#include <vector>

namespace vendaria {

struct TPaymentRegister {
    int PaymentType = 0;
    std::string Table;         // the statement's table ("licenses"; "categorize cat")
    std::string Key;           // "l_id"
    std::string FirmColumn;    // "L_FIRM"
    std::string TypeColumn;    // "l_kind" (notices: the site's kind)
    std::string TypeList;      // the type's code list ("LCSTYPE_NOM")
    std::string TypeKey;       // its key ("lt_id")
    std::string TypeText;      // its text ("lt_text")
    std::string NumberColumn;  // "L_NO"
    std::string DateColumn;    // "L_DATASTART"
    std::string BreakColumn;   // "L_DTBREAK"
    std::string LiveCondition; // "(l_erased = \"F\")"; empty: every document is live
    std::string ReportColumns; // the report's own columns (", l_id, ot_text, ...")
    std::string ReportJoins;   // the report's joins of the type list and the site
    bool SiteColumns = false;  // the report shows the site's kind, place and street
    int RegisterCode = 0;      // the register's code in the repeated-requests window
    std::string RegisterName;  // "РАЗРЕШИТЕЛНИ"; empty: not offered there
};

// The register of a payment type (1 permits, 2 temporary permits, 3 notices, 4 categorizations,
// 5 taxi permits, 7 registrations); nullptr for another.
const TPaymentRegister* PaymentRegisterOf(int paymentType);
// Every register, in payment-type order.
const std::vector<TPaymentRegister>& PaymentRegisters();

} // namespace vendaria
