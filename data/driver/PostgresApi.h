#pragma once
// The functions of the PostgreSQL client library (libpq), resolved once per library file
// and shared by every PostgreSQL connection. Internal to the driver layer.

#include "data/driver/DynamicLibrary.h"

#include <libpq-fe.h>
#include <memory>
#include <string>

namespace vendaria {

struct PostgresApi {
    static constexpr const char* kDefaultLibrary = "libpq.so.5";

    // The API of a library file, loaded on first use and kept for the life of the process.
    // Throws EDriverLibrary when the library or one of its functions is missing.
    static const PostgresApi& get(const std::string& fileName);

    decltype(&::PQconnectdbParams) connectdbParams = nullptr;
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQfinish) finish = nullptr;
    decltype(&::PQexec) exec = nullptr;
    decltype(&::PQprepare) prepare = nullptr;
    decltype(&::PQdescribePrepared) describePrepared = nullptr;
    decltype(&::PQexecPrepared) execPrepared = nullptr;
    decltype(&::PQexecParams) execParams = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQresultErrorField) resultErrorField = nullptr;
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQntuples) ntuples = nullptr;
    decltype(&::PQnfields) nfields = nullptr;
    decltype(&::PQfname) fname = nullptr;
    decltype(&::PQftype) ftype = nullptr;
    decltype(&::PQfmod) fmod = nullptr;
    decltype(&::PQnparams) nparams = nullptr;
    decltype(&::PQparamtype) paramtype = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQgetlength) getlength = nullptr;
    decltype(&::PQgetisnull) getisnull = nullptr;
    decltype(&::PQcmdStatus) cmdStatus = nullptr;
    decltype(&::PQcmdTuples) cmdTuples = nullptr;
    decltype(&::PQescapeIdentifier) escapeIdentifier = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    decltype(&::PQtransactionStatus) transactionStatus = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;

    std::unique_ptr<DynamicLibrary> library;
};

// A result owned until it goes out of scope.
class PostgresResult {
public:
    PostgresResult() = default;
    PostgresResult(const PostgresApi* api, PGresult* result) : m_api(api), m_result(result) {}
    PostgresResult(PostgresResult&& other) noexcept : m_api(other.m_api), m_result(other.m_result) {
        other.m_result = nullptr;
    }
    PostgresResult& operator=(PostgresResult&& other) noexcept {
        if (this != &other) {
            reset();
            m_api = other.m_api;
            m_result = other.m_result;
            other.m_result = nullptr;
        }
        return *this;
    }
    ~PostgresResult() { reset(); }

    PGresult* get() const { return m_result; }
    explicit operator bool() const { return m_result != nullptr; }
    void reset() {
        if (m_result)
            m_api->clear(m_result);
        m_result = nullptr;
    }

private:
    const PostgresApi* m_api = nullptr;
    PGresult* m_result = nullptr;
};

} // namespace vendaria
