#include "data/driver/PostgresApi.h"

namespace vendaria {

namespace {

std::unique_ptr<PostgresApi> load(const std::string& fileName) {
    auto api = std::make_unique<PostgresApi>();
    api->library = std::make_unique<DynamicLibrary>(fileName);
    const DynamicLibrary& lib = *api->library;
    lib.resolve(api->connectdbParams, "PQconnectdbParams");
    lib.resolve(api->status, "PQstatus");
    lib.resolve(api->errorMessage, "PQerrorMessage");
    lib.resolve(api->finish, "PQfinish");
    lib.resolve(api->exec, "PQexec");
    lib.resolve(api->prepare, "PQprepare");
    lib.resolve(api->describePrepared, "PQdescribePrepared");
    lib.resolve(api->execPrepared, "PQexecPrepared");
    lib.resolve(api->execParams, "PQexecParams");
    lib.resolve(api->resultStatus, "PQresultStatus");
    lib.resolve(api->resultErrorField, "PQresultErrorField");
    lib.resolve(api->clear, "PQclear");
    lib.resolve(api->ntuples, "PQntuples");
    lib.resolve(api->nfields, "PQnfields");
    lib.resolve(api->fname, "PQfname");
    lib.resolve(api->ftype, "PQftype");
    lib.resolve(api->fmod, "PQfmod");
    lib.resolve(api->nparams, "PQnparams");
    lib.resolve(api->paramtype, "PQparamtype");
    lib.resolve(api->getvalue, "PQgetvalue");
    lib.resolve(api->getlength, "PQgetlength");
    lib.resolve(api->getisnull, "PQgetisnull");
    lib.resolve(api->cmdStatus, "PQcmdStatus");
    lib.resolve(api->cmdTuples, "PQcmdTuples");
    lib.resolve(api->escapeIdentifier, "PQescapeIdentifier");
    lib.resolve(api->freemem, "PQfreemem");
    lib.resolve(api->transactionStatus, "PQtransactionStatus");
    lib.resolve(api->consumeInput, "PQconsumeInput");
    return api;
}

} // namespace

const PostgresApi& PostgresApi::get(const std::string& fileName) {
    return LoadLibraryOnce<PostgresApi>(fileName, load);
}

} // namespace vendaria
