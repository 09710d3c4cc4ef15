/*
 * Takes a database address apart into host, port and path.
 */
#include "foundation/DatabaseAddress.h"

#include "foundation/TextUtils.h"

namespace vendaria {

std::optional<TDatabaseAddress> SplitDatabaseAddress(std::string_view address) {
    const std::string text = TrimSet(address, kBlankChars);
    // Only the first colon separates, so later ones stay in the path: "srv:C:\db" gives "C:\db".
    const std::size_t colon = text.find(':');
    if (text.empty() || colon == std::string::npos)
        return std::nullopt;
    TDatabaseAddress result;
    result.path = text.substr(colon + 1);
    const std::string_view server = std::string_view(text).substr(0, colon);
    const std::size_t slash = server.find('/');
    result.host = server.substr(0, slash);
    if (slash != std::string_view::npos) {
        int port = 0;
        // The default port is overwritten only after a successful parse, so "srv/abc:/db" keeps
        // 3050.
        if (TryParseInt(server.substr(slash + 1), port))
            result.port = port;
    }
    return result;
}

} // namespace vendaria
