/*
 * Creates and checks password hashes with libsodium, starting the library before each operation,
 * so callers need no setup of their own.
 */
#include "platform/login/PasswordHash.h"

#include "shell/login/LoginFolder.h"

#include <sodium.h>

namespace vendaria {

namespace {

// Can be called repeatedly: sodium_init answers 1 when already started, so just a negative result
// is a failure.
void StartSodium() {
    if (sodium_init() < 0)
        throw ELogin("Библиотеката libsodium не може да бъде заредена!!!");
}

} // namespace

std::string HashPassword(std::string_view password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw ELogin("Няма достатъчно памет за изчисляване на паролата!!!");
    // The array is zero-terminated text, so it converts directly to a string.
    return hash;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    StartSodium();
    const std::string text(hash); // the hash must be zero-terminated
    return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

} // namespace vendaria
