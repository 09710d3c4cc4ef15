/*
 * Builds the SQL that reads one record with the columns its template may name. ownStatement picks
 * the select by kind and puts it together from shared pieces for sites and persons;
 * DocumentStatement then passes it, with the kind's payment type, to AddLastPaymentJoin. The
 * pieces come in pairs: fields from siteFields or PersonBlockFields need the matching joins under
 * the same alias, or the statement names tables it does not have. An empty string marks a kind
 * without a statement.
 */
#include "documents/fill/DocumentStatement.h"

#include "search/PersonBlock.h"
#include "search/SelectComposer.h"

namespace vendaria {

namespace {

// The site of a document: the site's own columns and code-list texts, its first owner and its
// manager, with their joins on the site key.
const char* const kSiteColumns =
    "objects.*, objtype_nom.ot_text, objcity.ck_text, jk_kl.jk_text, ul_kl.ul_text, \r\n";

// siteKey is an SQL expression such as "licenses.l_obj", and its table must already stand in the
// from clause. The joins written out here are left joins, so a record without a site keeps its
// row, with nulls in the site columns.
std::string siteJoins(const std::string& siteKey) {
    // The subquery limits the owner join to the site's lowest objectowner_id: owners 12, 15 and 20
    // give one row, for 12. Joining on the site alone would return three rows for one record, and
    // three copies when FillDocument is asked for all rows.
    return " left join objects on objects.o_id = " + siteKey +
           " \r\n left join objtype_nom on objtype_nom.ot_id = objects.o_kind \r\n"
           " left join city_kl objcity on objcity.ck_id = objects.o_city \r\n"
           " left join jk_kl on jk_kl.jk_id = objects.o_jkid \r\n"
           " left join ul_kl on ul_kl.ul_id = objects.o_ulid \r\n"
           " left join objectowner on objectowner.objectowner_id = \r\n"
           " (select min(firstowner.objectowner_id) from objectowner firstowner \r\n"
           " where firstowner.objectowner_objectid = objects.o_id) \r\n" +
           PersonBlockJoins("dealerowner", "objectowner.objectowner_ownerid") +
           PersonBlockJoins("dealermanager", "objects.o_deputyid");
}

// The text ends with a comma, so a caller has to put at least one more column after it, as each
// one here does with notice.* at the latest.
std::string siteFields() {
    return PersonBlockFields("dealerowner") + PersonBlockFields("dealermanager") + kSiteColumns;
}

// The statement without its payment: select list, main table, joins and the key condition.
std::string ownStatement(int kind) {
    switch (kind) {
    // The notice is joined before the dealerdeputy block, because that block is keyed on
    // notice.or_managerid and a join can refer only to tables before it.
    case dkPermit:
        return "select licenses.*, lcstype_nom.lt_text, \r\n" + PersonBlockFields("dealer") + siteFields() +
               PersonBlockFields("dealerdeputy") +
               " notice.* \r\n from licenses \r\n left join lcstype_nom on lcstype_nom.lt_id = "
               "licenses.l_kind \r\n" +
               PersonBlockJoins("dealer", "licenses.l_firm") +
               " left join objectregister notice on notice.or_id = licenses.l_notice \r\n" +
               siteJoins("licenses.l_obj") + PersonBlockJoins("dealerdeputy", "notice.or_managerid") +
               " where (licenses.l_id = :id) ";
    case dkTempPermit:
        // A permit with no linked notice (tp_notice null or 0) takes the notice details from its
        // own columns. The three case columns give both sources the same names: tp_notice 0 yields
        // tp_noticenum as or_nomtxt, while 57 yields the or_nomtxt of notice 57.
        return "select termperm.*, tp_kl.tk_text, \r\n" + PersonBlockFields("dealer") +
               PersonBlockFields("tpmanager") +
               " case when coalesce(termperm.tp_notice, 0) = 0 then termperm.tp_noticenum else "
               "notice.or_nomtxt "
               "end or_nomtxt, \r\n"
               " case when coalesce(termperm.tp_notice, 0) = 0 then termperm.tp_noticetom else "
               "notice.or_rtom "
               "end or_rtom, \r\n"
               " case when coalesce(termperm.tp_notice, 0) = 0 then termperm.tp_noticedate else "
               "notice.or_dtstart "
               "end or_dtstart \r\n"
               " from termperm \r\n left join tp_kl on tp_kl.tk_id = termperm.tp_type \r\n" +
               PersonBlockJoins("dealer", "termperm.tp_fid") +
               PersonBlockJoins("tpmanager", "termperm.tp_manager") +
               " left join objectregister notice on notice.or_id = termperm.tp_notice \r\n"
               " where (termperm.tp_id = :id) ";
    // The notice is the main table here, so it needs no join of its own. Two flags are compared
    // with the text "F" and two with the number 0; notice.* later repeats all four names with
    // their raw values.
    case dkNotice:
        // The yes/no columns in words come before the notice's own, so they are the ones used.
        return std::string(
                   "select case when notice.or_tobacco = \"F\" then \"НЕ\" else \"ДА\" end or_tobacco, \r\n"
                   " case when notice.or_spirt = \"F\" then \"НЕ\" else \"ДА\" end or_spirt, \r\n"
                   " case when notice.or_inbuilding = 0 then \"НЕ\" else \"ДА\" end or_inbuilding, \r\n"
                   " case when notice.or_notin30m = 0 then \"НЕ\" else \"ДА\" end or_notin30m, \r\n") +
               PersonBlockFields("dealer") + siteFields() + PersonBlockFields("dealerdeputy") +
               " notice.* \r\n from objectregister notice \r\n" +
               PersonBlockJoins("dealer", "notice.or_firm") + siteJoins("notice.or_object") +
               PersonBlockJoins("dealerdeputy", "notice.or_managerid") + " where (notice.or_id = :id) ";
    // No person block is keyed on the notice's manager for this kind, so the result has no deputy
    // columns.
    case dkCategorization:
        return "select cat.*, kat_kl.kat_text, \r\n" + PersonBlockFields("dealer") + siteFields() +
               " notice.* \r\n from categorize cat \r\n left join kat_kl on kat_kl.kat_id = cat.cat_category "
               "\r\n" +
               PersonBlockJoins("dealer", "cat.cat_firmid") +
               " left join objectregister notice on notice.or_id = cat.cat_noticeid \r\n" +
               siteJoins("cat.cat_objid") + " where (cat.cat_id = :id) ";
    case dkTaxi:
        // Each driver not marked erased gives a row: two drivers mean two rows with the same taxi
        // and car. The erased test sits in the join and not in the where, so a taxi whose drivers
        // are all erased still returns one row, with null driver columns. The cars join comes
        // before the make, model, city and owner joins, which are keyed on it.
        return "select taxi.*, taxitype.taxitype_text taxi_typetext, \r\n" + PersonBlockFields("dealer") +
               " cars.*, carcity.ck_text car_citytext, carmark.carmark_text car_marktext, "
               "carmodel.carmodel_text car_modeltext, \r\n" +
               PersonBlockFields("carowner") + PersonBlockFields("taxiduty") + PersonColumns("driver") +
               " \r\n from taxi \r\n left join taxitype on taxitype.taxitype_id = taxi.taxi_type \r\n" +
               PersonBlockJoins("dealer", "taxi.taxi_dealer") +
               " left join cars on cars.car_id = taxi.taxi_car \r\n"
               " left join carmark on carmark.carmark_id = cars.car_mark \r\n"
               " left join carmodel on carmodel.carmodel_id = cars.car_model \r\n"
               " left join city_kl carcity on carcity.ck_id = cars.car_city \r\n" +
               PersonBlockJoins("carowner", "cars.car_owner") +
               PersonBlockJoins("taxiduty", "taxi.taxi_dutypersonid") +
               " left join CARDRIVERS on ((TAXI_ID=CARDRIVER_ID) and ((CARDRIVERS.CARDRIVER_ERASED = 0) or "
               "(CARDRIVERS.CARDRIVER_ERASED is null))) \r\n"
               " left join FIRMS DRIVER on (CARDRIVER_PERSON=DRIVER.F_ID) \r\n"
               " left join city_kl drivercity on drivercity.ck_id = driver.f_city \r\n"
               " where (taxi.taxi_id = :id) ";
    case dkRegistration:
        // The type's text also under the name the template catalogue offers (RR_TEXT).
        return "select roomreg.*, roomreg_type.rrt_text, roomreg_type.rrt_text rr_text, \r\n" +
               PersonBlockFields("dealer") + PersonBlockFields("manager") + siteFields() +
               " notice.* \r\n from roomreg \r\n left join roomreg_type on roomreg_type.rrt_id = "
               "roomreg.rr_type \r\n" +
               PersonBlockJoins("dealer", "roomreg.rr_dealer") +
               " left join objectregister notice on notice.or_id = roomreg.rr_notice \r\n" +
               PersonBlockJoins("manager", "notice.or_managerid") + siteJoins("roomreg.rr_object") +
               " where (roomreg.rr_id = :id) ";
    default:
        return {};
    }
}

} // namespace

// The payment types do not run parallel to the kinds: 0 to 3 give 1 to 4, but taxi 5 gives 5 and
// registration 6 gives 7. Adding one to the kind would therefore be wrong for taxis.
int PaymentTypeOfKind(int kind) {
    switch (kind) {
    case dkPermit:
        return 1;
    case dkTempPermit:
        return 2;
    case dkNotice:
        return 3;
    case dkCategorization:
        return 4;
    case dkTaxi:
        return 5;
    case dkRegistration:
        return 7;
    default:
        return 0;
    }
}

std::string DocumentStatement(int kind) {
    const std::string statement = ownStatement(kind);
    // Stops here so that FillDocument gets the empty string it tests for, and not whatever the
    // payment join makes of an empty statement.
    if (statement.empty())
        return {};
    // Passed without parameters, since :id gets its value only in FillDocument.
    return AddLastPaymentJoin(TCondition{statement, {}}, PaymentTypeOfKind(kind)).text;
}

} // namespace vendaria
