#pragma once
// What the benchmarks on the system's schema share: the schema built on a fresh database and
// the program's shared connection opened on it. For benchmarks that link the schema tool and
// define VENDARIA_VERSION.

#include "data/SimpleManager.h"
#include "schema/tool/SchemaAdmin.h"
#include "tests/support/TestServer.h"

#include <cstdlib>
#include <filesystem>

namespace vendaria::bench {

// The system's schema (tables, functions, seed) on the benchmark's fresh database.
inline void CreateSchema(const test::TestServer& s) {
    SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                      VENDARIA_VERSION);
    admin.RunScripts(false);
    admin.RunScripts(true);
}

// The program's shared connection on the benchmark's database.
inline void OpenProgramConnection(const test::TestServer& s) {
    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);
}

// A fresh folder for the stand-in cash desk's state, which it takes from the environment.
inline std::filesystem::path PrivateCashDeskFolder() {
    char pattern[] = "/tmp/vendaria-tillbox-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    ::setenv("VENDARIA_TILLBOX_DIR", folder.c_str(), 1);
    return folder;
}

} // namespace vendaria::bench
