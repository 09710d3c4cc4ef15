#pragma once
// TPasswordSeal: a password kept in a database text sealed with a secret key file (libsodium's
// secret box: XSalsa20-Poly1305). The sealed form is "sealed:" + base64 (nonce + box).

#include "foundation/Exception.h"

#include <filesystem>
#include <string>

namespace vendaria {

VENDARIA_EXCEPTION(EPasswordSeal, Exception);

class TPasswordSeal {
public:
    static bool IsSealed(const std::string& stored);
    // Seals with the key in keyFile, making the file (mode 0600) with a new key when missing.
    static std::string Seal(const std::string& password, const std::filesystem::path& keyFile);
    // Opens a sealed text; raises when the key file is missing or does not fit.
    static std::string Open(const std::string& stored, const std::filesystem::path& keyFile);
};

} // namespace vendaria
