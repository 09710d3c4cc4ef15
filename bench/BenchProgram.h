#pragma once
// What the benchmarks of register windows share: a server's fresh database with the schema,
// filled by the benchmark, and the program's shared connection opened on it for an
// administrator with the code lists loaded; and closing it all again.

#include "bench/BenchServers.h"
#include "data/SimpleManager.h"
#include "registers/CodeLists.h"
#include "schema/tool/SchemaAdmin.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <functional>

namespace vendaria::bench {

// Creates the schema, runs fill (saying how long it took for count rows of what) and opens
// the program on the database.
inline void OpenFilledProgram(const test::TestDatabase& database, int count, const char* what,
                              const std::function<void(const test::TestDatabase&)>& fill) {
    const auto& s = database.server();
    SchemaAdmin admin({s.dialect, s.database, s.host, s.port, s.user, s.password}, DefaultSchemaRoot(),
                      VENDARIA_VERSION);
    admin.RunScripts(false);
    admin.RunScripts(true);
    const auto start = std::chrono::steady_clock::now();
    fill(database);
    std::printf("   (%d %s filled in %.1f s)\n", count, what,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::fflush(stdout);

    ReleaseSharedManager();
    OpenSharedConnection(s.host, s.port, s.database, s.dialect == 1 ? "Firebird" : "Postgre", s.user,
                         s.password);
    LoginInfo().User.UserId = 1;
    SetAccessLevel(6);
    LoadCodeLists();
}

inline void CloseProgram() {
    ReleaseCodeLists();
    TdmMain::Shutdown();
    ReleaseSharedManager();
}

// The main of a window benchmark: offscreen unless a platform is set, one run per server.
inline int RunWindowBench(int argc, char** argv,
                          const std::function<bool(const test::TestServer&)>& benchServer) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunOnServers(benchServer);
}

} // namespace vendaria::bench
