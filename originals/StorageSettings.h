#pragma once
// The settings of the file storage for originals: the server address (host[:port] and an
// optional folder), user, password and security mode are system strings 10-13, the pinned key
// of a self-signed server certificate system string 14; the passive flag is the workstation's
// ("FTP"/"Passive" in the settings file). The password is kept sealed with a key file of the
// installation (see TPasswordSeal) and is never stored in clear.

#include <filesystem>
#include <string>

namespace vendaria {

enum class TFtpSecurity : int { Plain = 0, Implicit = 1, Explicit = 2 };

struct TStorageSettings {
    std::string Address = "127.0.0.1";
    std::string User = "anonymous";
    std::string Password;
    int Security = 0;
    bool Passive = false;
    // The server's public key pin ("sha256//BASE64"); empty: the system's certificate authorities.
    std::string TrustedKey;
};

// Where the storage's settings come from on this workstation: the settings file (section "FTP")
// and the private work folder of the program.
struct TOriginalsEnvironment {
    std::filesystem::path SettingsFile;
    std::filesystem::path WorkFolder;
    // The scanner settings file; empty: "ScanSettings.ini" beside the settings file.
    std::filesystem::path ScannerSettingsFile;
};
TOriginalsEnvironment& OriginalsEnvironment();

// The passive-mode flag in memory (read from the settings file once, changed by connection tests).
bool& StoragePassiveMode();

// Reads the system strings and the workstation's passive flag; a sealed password is opened
// with the key file, a password stored in clear by an older program is taken as it is.
TStorageSettings LoadStorageSettings();
// Writes the system strings (the password sealed) and the passive flag.
void SaveStorageSettings(const TStorageSettings& settings);

// The key file that seals the FTP password: "FTP"/"KeyFile" of the settings file, else
// "ftp-password.key" beside it. Created (mode 0600) on first use by SaveStorageSettings.
std::filesystem::path PasswordKeyFile();

} // namespace vendaria
