#pragma once
// The functions of the Firebird client library (ISC API), resolved once per library file
// and shared by every Firebird connection, plus the translation of a status vector into
// EDatabaseError. Internal to the driver layer.

#include "data/driver/DynamicLibrary.h"

#include <ibase.h>
#include <memory>
#include <string>

namespace vendaria {

struct FirebirdApi {
    static constexpr const char* kDefaultLibrary = "libfbclient.so.2";

    // The API of a library file, loaded on first use and kept for the life of the process
    // (the client library does not support being unloaded while its threads run).
    // Throws EDriverLibrary when the library or one of its functions is missing.
    static const FirebirdApi& get(const std::string& fileName);

    decltype(&::isc_attach_database) attachDatabase = nullptr;
    decltype(&::isc_detach_database) detachDatabase = nullptr;
    decltype(&::isc_drop_database) dropDatabase = nullptr;
    decltype(&::isc_start_multiple) startMultiple = nullptr;
    decltype(&::isc_commit_transaction) commitTransaction = nullptr;
    decltype(&::isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&::isc_dsql_prepare) prepare = nullptr;
    decltype(&::isc_dsql_describe) describe = nullptr;
    decltype(&::isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&::isc_dsql_execute) execute = nullptr;
    decltype(&::isc_dsql_execute2) execute2 = nullptr;
    decltype(&::isc_dsql_execute_immediate) executeImmediate = nullptr;
    decltype(&::isc_dsql_fetch) fetch = nullptr;
    decltype(&::isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&::isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&::isc_open_blob2) openBlob = nullptr;
    decltype(&::isc_create_blob2) createBlob = nullptr;
    decltype(&::isc_get_segment) getSegment = nullptr;
    decltype(&::isc_put_segment) putSegment = nullptr;
    decltype(&::isc_close_blob) closeBlob = nullptr;
    decltype(&::isc_cancel_blob) cancelBlob = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_sqlcode) sqlCode = nullptr;
    decltype(&::fb_sqlstate) sqlState = nullptr; // optional
    decltype(&::fb_ping) ping = nullptr;         // optional

    // Throws EDatabaseError with the server's message, SQLSTATE and error code; marks
    // network and shutdown errors as a lost connection.
    [[noreturn]] void raise(const ISC_STATUS* status) const;
    // Calls raise() when the status vector reports an error.
    void check(const ISC_STATUS* status) const {
        if (status[0] == 1 && status[1] != 0)
            raise(status);
    }

    std::unique_ptr<DynamicLibrary> library;
};

} // namespace vendaria
