/*
 * Gathers the file storage's connection settings from the system strings and the workstation's
 * settings file into one struct, and writes such a struct back. Loading and saving share one
 * passive flag in memory, so a change made through StoragePassiveMode() shows up in the next load.
 * The settings file path comes from OriginalsEnvironment() and must be filled in before the flag
 * is first used, because the flag is read once and then kept.
 */
#include "originals/StorageSettings.h"

#include "foundation/IniFile.h"
#include "originals/PasswordSeal.h"
#include "shell/SystemString.h"
#include "shell/UserSetting.h"

#include <optional>

namespace vendaria {

namespace {

constexpr int kAddress = SystemString::FtpHost;
constexpr int kUser = SystemString::FtpUser;
constexpr int kPassword = SystemString::FtpPassword;
constexpr int kSecurity = 13;
constexpr int kTrustedKey = 14;

// Holds no value until the first read, which tells "not read yet" apart from a flag that was read
// as false.
std::optional<bool>& passiveInMemory() {
    static std::optional<bool> passive;
    return passive;
}

std::filesystem::path settingsFile() {
    return OriginalsEnvironment().SettingsFile;
}

} // namespace

TOriginalsEnvironment& OriginalsEnvironment() {
    static TOriginalsEnvironment environment;
    return environment;
}

bool& StoragePassiveMode() {
    std::optional<bool>& passive = passiveInMemory();
    if (!passive) {
        const std::filesystem::path file = settingsFile();
        // Without a settings file the flag becomes false. Either way it now has a value, so a path
        // set later is no longer consulted for it.
        passive = !file.empty() && TIniFile(file).ReadBool("FTP", "Passive", false);
    }
    return *passive;
}

std::filesystem::path PasswordKeyFile() {
    const std::filesystem::path file = settingsFile();
    const std::filesystem::path folder = file.empty() ? std::filesystem::current_path() : file.parent_path();
    const std::string configured =
        file.empty() ? std::string() : TIniFile(file).ReadString("FTP", "KeyFile", "");
    // With /opt/app/main.ini and no KeyFile entry the result is /opt/app/ftp-password.key; a
    // configured path is taken as written and is not joined to the folder.
    return configured.empty() ? folder / "ftp-password.key" : std::filesystem::path(configured);
}

TStorageSettings LoadStorageSettings() {
    TStorageSettings s;
    s.Address = SystemString::GetStringDef(kAddress, "127.0.0.1");
    s.User = SystemString::GetStringDef(kUser, "anonymous");
    const std::string stored = SystemString::GetStringDef(kPassword, "");
    if (stored.empty())
        s.Password = AnonymousFtpPassword();
    else
        s.Password =
            TPasswordSeal::IsSealed(stored) ? TPasswordSeal::Open(stored, PasswordKeyFile()) : stored;
    s.Security = static_cast<int>(SystemString::GetIntDef(kSecurity, 0));
    s.TrustedKey = SystemString::GetStringDef(kTrustedKey, "");
    s.Passive = StoragePassiveMode();
    return s;
}

void SaveStorageSettings(const TStorageSettings& settings) {
    SystemString::SetString(kAddress, settings.Address);
    SystemString::SetString(kUser, settings.User);
    // An unchanged password is not sealed again (a new seal would be a new history row); one the
    // key cannot open (a lost or replaced key file) is simply replaced.
    const std::string stored = SystemString::GetStringDef(kPassword, "");
    bool same = false;
    try {
        // A password stored in clear fails IsSealed, so it counts as changed and gets sealed even
        // when its text is the same.
        same = TPasswordSeal::IsSealed(stored) &&
               TPasswordSeal::Open(stored, PasswordKeyFile()) == settings.Password;
    } catch (const EPasswordSeal&) {
        same = false;
    }
    if (!same)
        SystemString::SetString(kPassword, TPasswordSeal::Seal(settings.Password, PasswordKeyFile()));
    SystemString::SetInt(kSecurity, settings.Security);
    SystemString::SetString(kTrustedKey, settings.TrustedKey);
    // The flag in memory changes even when there is no settings file to keep it in.
    StoragePassiveMode() = settings.Passive;
    if (!settingsFile().empty())
        TIniFile(settingsFile()).WriteBool("FTP", "Passive", settings.Passive);
}

} // namespace vendaria
