#include "data/driver/FirebirdApi.h"

#include "data/driver/Driver.h"
#include "foundation/Cp1251.h"

namespace vendaria {

namespace {

bool isConnectionLoss(ISC_STATUS code) {
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_shutdown:
    case isc_att_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<FirebirdApi> load(const std::string& fileName) {
    auto api = std::make_unique<FirebirdApi>();
    // The table owns the library, so the pointers and the code behind them share one lifetime. If
    // a resolve() below throws, the unique_ptr frees the table and closes the library.
    api->library = std::make_unique<DynamicLibrary>(fileName);
    const DynamicLibrary& lib = *api->library;
    lib.resolve(api->attachDatabase, "isc_attach_database");
    lib.resolve(api->detachDatabase, "isc_detach_database");
    lib.resolve(api->dropDatabase, "isc_drop_database");
    lib.resolve(api->startMultiple, "isc_start_multiple");
    lib.resolve(api->commitTransaction, "isc_commit_transaction");
    lib.resolve(api->rollbackTransaction, "isc_rollback_transaction");
    lib.resolve(api->allocateStatement, "isc_dsql_allocate_statement");
    lib.resolve(api->prepare, "isc_dsql_prepare");
    lib.resolve(api->describe, "isc_dsql_describe");
    lib.resolve(api->describeBind, "isc_dsql_describe_bind");
    lib.resolve(api->execute, "isc_dsql_execute");
    lib.resolve(api->execute2, "isc_dsql_execute2");
    lib.resolve(api->executeImmediate, "isc_dsql_execute_immediate");
    lib.resolve(api->fetch, "isc_dsql_fetch");
    lib.resolve(api->freeStatement, "isc_dsql_free_statement");
    lib.resolve(api->sqlInfo, "isc_dsql_sql_info");
    lib.resolve(api->openBlob, "isc_open_blob2");
    lib.resolve(api->createBlob, "isc_create_blob2");
    lib.resolve(api->getSegment, "isc_get_segment");
    lib.resolve(api->putSegment, "isc_put_segment");
    lib.resolve(api->closeBlob, "isc_close_blob");
    lib.resolve(api->cancelBlob, "isc_cancel_blob");
    lib.resolve(api->interpret, "fb_interpret");
    lib.resolve(api->sqlCode, "isc_sqlcode");
    // These two may be absent from a client library and are then nullptr, so test them before
    // calling.
    api->sqlState = reinterpret_cast<decltype(api->sqlState)>(lib.findSymbol("fb_sqlstate"));
    api->ping = reinterpret_cast<decltype(api->ping)>(lib.findSymbol("fb_ping"));
    return api;
}

} // namespace

const FirebirdApi& FirebirdApi::get(const std::string& fileName) {
    return LoadLibraryOnce<FirebirdApi>(fileName, load);
}

void FirebirdApi::raise(const ISC_STATUS* status) const {
    std::string message;
    char line[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret advances cursor past each message it formats and returns 0 at the end; status
    // keeps pointing at the start for the scan below.
    while (interpret(line, sizeof line, &cursor) > 0) {
        if (!message.empty())
            message += '\n';
        message += line;
    }
    bool lost = false;
    // The vector is a run of tagged entries: isc_arg_cstring takes three slots (tag, length,
    // pointer), the others two. With {isc_arg_gds, code, isc_arg_string, text, isc_arg_end} the
    // loop visits 0 and 2 and stops at 4. The bound keeps status[i + 1] inside the vector.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
        ISC_STATUS kind = status[i];
        if (kind == isc_arg_gds && isConnectionLoss(status[i + 1]))
            lost = true;
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    // Five SQLSTATE characters and a terminator; stays empty without fb_sqlstate.
    char state[6] = {};
    if (sqlState)
        sqlState(state, status);
    long code = static_cast<long>(status[1]);
    if (message.empty())
        message = "Firebird error " + std::to_string(code);
    throw EDatabaseError(cp1251::toUtf8(message), lost, state, code);
}

} // namespace vendaria
