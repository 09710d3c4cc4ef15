/*
 * Describes each document register as data, so that statement builders put one entry's names into
 * their SQL instead of branching per register. The entries are built once, on the first call, and
 * then shared; a lookup by payment type hands out a pointer into that shared list. Column lists,
 * joins and conditions are SQL fragments used as they stand, so their leading commas, spaces and
 * parentheses matter to the statements built from them.
 */
#include "payments/PaymentRegister.h"

namespace vendaria {

namespace {

// Reads o_kind, o_ulid and o_city, so an entry must join objects before appending this. City_kl
// gets the alias objcity because the payment report joins that table again for the firm and its
// manager.
const char* const kSiteJoins = " left join objtype_nom on o_kind = ot_id  left join ul_kl on ul_id = o_ulid "
                               " left join city_kl objcity on objcity.ck_id = o_city ";
const char* const kSiteColumns = ", ot_text, objcity.ck_text objcitytext, ul_text, o_ulnom";

std::vector<TPaymentRegister> makeRegisters() {
    std::vector<TPaymentRegister> all;
    TPaymentRegister r;
    // Values are positional and must follow the field order of TPaymentRegister. Nearly all are
    // strings, so two swapped columns would still compile.
    r = {1,
         "licenses",
         "l_id",
         "L_FIRM",
         "l_kind",
         "LCSTYPE_NOM",
         "lt_id",
         "lt_text",
         "L_NO",
         "L_DATASTART",
         "L_DTBREAK",
         "(l_erased = \"F\")",
         std::string(", l_id") + kSiteColumns,
         std::string(" left join lcstype_nom on lt_id = l_kind  left join objects on L_OBJ = o_id ") +
             kSiteJoins,
         true,
         6,
         "РАЗРЕШИТЕЛНИ"};
    all.push_back(r);
    r = {2,
         "termperm",
         "tp_id",
         "TP_FID",
         "tp_type",
         "TP_KL",
         "tk_id",
         "tk_text",
         "tp_nomtxt",
         "tp_dtstart",
         "TP_BREAKDATE",
         "(tp_erased = \"F\")",
         ", tp_id",
         " left join tp_kl on tk_id = tp_type ",
         false,
         4,
         "ВРЕМЕННИ РАЗРЕШЕНИЯ"};
    all.push_back(r);
    // A notice's type is the kind of its site.
    r = {3,
         "objectregister",
         "or_id",
         "OR_FIRM",
         "o_kind",
         "OBJTYPE_NOM",
         "ot_id",
         "ot_text",
         "OR_NOMTXT",
         "OR_DTSTART",
         "OR_BREAKDATE",
         "(or_erased = \"F\")",
         std::string(", or_id") + kSiteColumns,
         std::string(" left join objects on or_object = o_id ") + kSiteJoins,
         true,
         7,
         "УВЕДОМЛЕНИЯ"};
    all.push_back(r);
    // The table carries its alias, which works because the statements put this text directly after
    // "from" or "inner join".
    r = {4,
         "categorize cat",
         "cat_id",
         "CAT_FIRMID",
         "cat_category",
         "KAT_KL",
         "kat_id",
         "kat_text",
         "cat_cert",
         "cat_certdatestart",
         "CAT_BREAKDATE",
         "(cat_last = \"T\")",
         std::string(", cat_id") + kSiteColumns,
         std::string(" left join kat_kl on kat_id = cat_category  left join objects on cat_objid = o_id ") +
             kSiteJoins,
         true,
         5,
         "КАТЕГОРИЗАЦИЯ"};
    all.push_back(r);
    r = {5,
         "taxi",
         "taxi_id",
         "TAXI_DEALER",
         "taxi_type",
         "TAXITYPE",
         "taxitype_id",
         "TAXITYPE_TEXT",
         "TAXI_REGNUM",
         "TAXI_DATESTART",
         "TAXI_BREAK",
         "(taxi_erased = 0)",
         ", taxi_id",
         " left join taxitype on taxitype_id = taxi_type ",
         false,
         8,
         "ТАКСИТА"};
    all.push_back(r);
    r = {7,
         "roomreg",
         "rr_id",
         "RR_DEALER",
         "rr_type",
         "roomreg_type",
         "rrt_id",
         "rrt_text",
         "rr_certnum",
         "rr_certdate",
         "RR_STOPDATE",
         "",
         ", rr_id",
         " left join roomreg_type on rrt_id = rr_type ",
         false,
         13,
         ""};
    all.push_back(r);
    return all;
}

} // namespace

const std::vector<TPaymentRegister>& PaymentRegisters() {
    // The list is const and lives until the program ends, so pointers into it stay valid.
    static const std::vector<TPaymentRegister> all = makeRegisters();
    return all;
}

const TPaymentRegister* PaymentRegisterOf(int paymentType) {
    // A payment type is not an index: 6 has no entry, so type 7 sits at index 5.
    for (const TPaymentRegister& r : PaymentRegisters())
        if (r.PaymentType == paymentType)
            return &r;
    return nullptr;
}

} // namespace vendaria
