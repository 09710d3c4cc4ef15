#include "data/driver/Driver.h"
#include "data/driver/FirebirdConnection.h"
#include "data/driver/OracleConnection.h"
#include "data/driver/PostgresConnection.h"

namespace vendaria {

std::unique_ptr<DriverConnection> createDriverConnection(int dialect) {
    switch (dialect) {
    case 1:
        return std::make_unique<FirebirdConnection>();
    case 2:
        return std::make_unique<PostgresConnection>();
    case 3:
        return std::make_unique<OracleConnection>();
    default:
        throw EDatabaseError("Грешен тип за база данни!!!");
    }
}

} // namespace vendaria
