#pragma once
// The data access framework's exceptions. Each carries a fixed Bulgarian text where the
// framework raises it itself; database errors from the server pass through as
// EDatabaseError (data/driver/Driver.h).

#include "data/driver/Driver.h"
#include "foundation/Exception.h"

namespace vendaria {

VENDARIA_EXCEPTION(ESimpleQueryParse, Exception);
VENDARIA_EXCEPTION(ESimpleQueryDB, Exception);
VENDARIA_EXCEPTION(ESimpleQueryNoQuery, Exception);
VENDARIA_EXCEPTION(ESimpleQueryNoField, Exception);
VENDARIA_EXCEPTION(ESimpleDatabase, Exception);
VENDARIA_EXCEPTION(ESimpleNotImplemented, Exception);
VENDARIA_EXCEPTION(ESimpleProcNotImplemented, ESimpleNotImplemented);
VENDARIA_EXCEPTION(ESimpleParamException, Exception);
VENDARIA_EXCEPTION(ESimpleManager, Exception);
// An operation called in a state that does not allow it (a scope committed twice, ...).
VENDARIA_EXCEPTION(ESimpleInvalidOperation, Exception);

} // namespace vendaria
