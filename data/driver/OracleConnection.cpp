/*
 * Each method in this unit ends in an exception: open() raises EDriverLibrary whether or not the
 * library loads, and the others raise the no-connection EDatabaseError, in step with isOpen()
 * being constantly false.
 */
#include "data/driver/OracleConnection.h"

#include "data/driver/DynamicLibrary.h"

namespace vendaria {

namespace {

// The attribute lets prepare() end without returning a value.
[[noreturn]] void notConnected() {
    throw EDatabaseError("Няма връзка с базата данни.");
}

} // namespace

void OracleConnection::open() {
    // Raises EDriverLibrary naming the library when it is not installed.
    DynamicLibrary library(m_params.value("VendorLib", kDefaultLibrary));
    throw EDriverLibrary("Драйверът за Oracle не поддържа връзка чрез " + library.fileName() + ".");
}

void OracleConnection::startTransaction(IsolationLevel) {
    notConnected();
}

void OracleConnection::commit() {
    notConnected();
}

std::unique_ptr<DriverStatement> OracleConnection::prepare(std::string_view) {
    notConnected();
}

} // namespace vendaria
