#pragma once
// Parsing of a database address "host[/port]:path" as the login records carry it
// ("server/3051:/srv/db/vendaria.fdb", ":/var/lib/vendaria.fdb" for a local file).

#include <optional>
#include <string>
#include <string_view>

namespace vendaria {

struct TDatabaseAddress {
    static constexpr int DefaultPort = 3050;

    std::string host;
    int port = DefaultPort;
    std::string path;

    bool operator==(const TDatabaseAddress&) const = default;
};

// Splits the address (blanks around it ignored) at its first ":" into host[/port] and path.
// The port is 3050 when it is missing or not a number. Returns nothing for a blank text or
// one without ":".
std::optional<TDatabaseAddress> SplitDatabaseAddress(std::string_view address);

} // namespace vendaria
