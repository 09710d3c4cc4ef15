/*
 * Composes the select columns and the matching joins for a party and its responsible person, using
 * aliases derived from one prefix. Columns and joins must be built with the same prefix and used
 * in one statement, because the columns refer to aliases that only the joins define. The current
 * and the history joins define the same aliases, so one column list serves both.
 */
#include "search/PersonBlock.h"

namespace vendaria {

// Built on the first call and kept, so the reference stays valid. A suffix added here must exist
// as an "f_" column in both firms and firms_hist.
const std::vector<std::string>& PersonBlockSuffixes() {
    static const std::vector<std::string> suffixes = {
        "id",    "name",    "dn",    "resh",  "addr_place", "tel",      "comment", "bulstat",
        "court", "rsdelo",  "rstom", "rsreg", "partida",    "rscoment", "rsyear",  "mobphone",
        "email", "onlyper", "notes", "city",  "rsddata",    "managerid"};
    return suffixes;
}

std::string PersonColumns(std::string_view prefix) {
    const std::string p(prefix);
    std::string text;
    for (const std::string& suffix : PersonBlockSuffixes())
        text += p + ".f_" + suffix + " " + p + "_" + suffix + ", ";
    // The town text comes from the joined town table, and as the last column it takes no comma.
    text += p + "city.ck_text " + p + "_nm";
    return text;
}

// The trailing comma expects more columns to follow; StripTrailingComma can replace it when none
// do.
std::string PersonBlockFields(std::string_view prefix) {
    const std::string p(prefix);
    return PersonColumns(p) + ", \r\n" + PersonColumns(p + "mol") + ", \r\n";
}

// Left joins keep the main row when the party, person or town is missing. The order matters: the
// person is found through the party's f_managerid and its town through the person's row.
std::string PersonBlockJoins(std::string_view prefix, std::string_view keyColumn) {
    const std::string p(prefix), key(keyColumn);
    return " left join firms " + p + " on " + key + " = " + p + ".f_id \r\n left join city_kl " + p +
           "city on " + p + "city.ck_id = " + p + ".f_city \r\n left join firms " + p + "mol on " + p +
           ".f_managerid = " + p + "mol.f_id \r\n left join city_kl " + p + "molcity on " + p +
           "molcity.ck_id = " + p + "mol.f_city \r\n";
}

// The group passes from groupColumn to the party and on to the other joins, so the rows come from
// one group. Matching on the id alone would repeat the main row for each group holding that id.
std::string PersonBlockHistoryJoins(std::string_view prefix, std::string_view keyColumn,
                                    std::string_view groupColumn) {
    const std::string p(prefix), key(keyColumn), group(groupColumn);
    return " left join firms_hist " + p + " on (" + key + " = " + p + ".f_id) and (" + group + " = " + p +
           ".history_group) \r\n left join city_kl_hist " + p + "city on (" + p + "city.ck_id = " + p +
           ".f_city) and (" + p + "city.history_group = " + p + ".history_group) \r\n left join firms_hist " +
           p + "mol on (" + p + ".f_managerid = " + p + "mol.f_id) and (" + p + ".history_group = " + p +
           "mol.history_group) \r\n left join city_kl_hist " + p + "molcity on (" + p +
           "molcity.ck_id = " + p + "mol.f_city) and (" + p + "molcity.history_group = " + p +
           "mol.history_group) \r\n";
}

} // namespace vendaria
