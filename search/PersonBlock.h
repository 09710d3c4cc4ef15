#pragma once
// The columns and joins of a party (firm or citizen) in a composed result statement: every
// column of FIRMS under an alias prefix ("dealer" gives dealer_id, dealer_name ...), the text of
// its town as <prefix>_nm, and the same for its materially responsible person under
// <prefix>mol. Template placeholders and column sets name result columns by these names.

#include <string>
#include <string_view>
#include <vector>

namespace vendaria {

// The suffixes of a person block, in output order (after "f_" in FIRMS), without "nm".
const std::vector<std::string>& PersonBlockSuffixes();

// "dealer.f_id dealer_id, ..., dealercity.ck_text dealer_nm" for one prefix (no trailing comma).
std::string PersonColumns(std::string_view prefix);
// The party block and its МОЛ block, ending in ", \r\n".
std::string PersonBlockFields(std::string_view prefix);
// The joins of a party block on keyColumn: the party, its town, its МОЛ and the МОЛ's town.
std::string PersonBlockJoins(std::string_view prefix, std::string_view keyColumn);
// The same over the history tables, each matched on the history group.
std::string PersonBlockHistoryJoins(std::string_view prefix, std::string_view keyColumn,
                                    std::string_view groupColumn);

} // namespace vendaria
