#pragma once
// Salted password hashes of the login users (libsodium's Argon2id string form, which carries
// its own salt and cost parameters).

#include <string>
#include <string_view>

namespace vendaria {

// A new hash of the password with a fresh random salt. Throws ELogin when libsodium cannot
// start or runs out of memory.
std::string HashPassword(std::string_view password);

// True when the password matches the hash; false also for a malformed hash.
bool VerifyPassword(std::string_view hash, std::string_view password);

} // namespace vendaria
