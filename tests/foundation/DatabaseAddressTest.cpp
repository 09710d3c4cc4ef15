/*
 * Checks how a database address is split into host, port and path. The first colon ends the host
 * part, so "srv:C:\Data" keeps its drive colon in the path. The port follows a slash; when it is
 * missing or not a number, as in "server/5432/x", 3050 is used. Without a colon there is no
 * result.
 */
#include "foundation/DatabaseAddress.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(DatabaseAddress, Split) {
    struct Case {
        const char* text;
        std::optional<TDatabaseAddress> expected;
    } cases[] = {
        {"server:/srv/db/vendaria.fdb", TDatabaseAddress{"server", 3050, "/srv/db/vendaria.fdb"}},
        {"server/3051:/srv/db/vendaria.fdb", TDatabaseAddress{"server", 3051, "/srv/db/vendaria.fdb"}},
        {"10.0.0.5/x:vendaria", TDatabaseAddress{"10.0.0.5", 3050, "vendaria"}},
        {"server/:db", TDatabaseAddress{"server", 3050, "db"}},
        {"srv:C:\\Data\\VENDARIA.FDB", TDatabaseAddress{"srv", 3050, "C:\\Data\\VENDARIA.FDB"}},
        {":/var/lib/vendaria.fdb", TDatabaseAddress{"", 3050, "/var/lib/vendaria.fdb"}},
        {" server:db \r\n", TDatabaseAddress{"server", 3050, "db"}},
        {"server:", TDatabaseAddress{"server", 3050, ""}},
        {"server/5432/x:db", TDatabaseAddress{"server", 3050, "db"}},
        {"/srv/db/vendaria.fdb", std::nullopt},
        {"", std::nullopt},
        {" \r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitDatabaseAddress(c.text), c.expected) << c.text;
}
