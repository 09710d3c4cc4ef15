/*
 * Maps a dialect number to a new, still closed driver connection, and screens text for control
 * characters before it is bound. The two functions share no state.
 */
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

void checkBoundText(std::string_view text, std::size_t index) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // c has to be unsigned here: where char is signed, a Cyrillic byte such as 0xC0 would be
        // negative and count as below 0x20.
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
            throw EBoundText("Текстът съдържа непозволен управляващ знак (код " + std::to_string(c) +
                                 ") и не е записан!!!",
                             index, 0);
    }
}

} // namespace vendaria
