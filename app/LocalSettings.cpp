/*
 * Keeps the workstation's settings in a process-wide record and two stores: the logo flag in
 * QSettings, the others in section "System" of an INI file. ReadSystemSection fills a record from
 * the file it is given. The writers for that section change the file named by SettingsFileName
 * first and the shared record second, so a write that throws leaves the old value in memory.
 */
#include "app/LocalSettings.h"

#include "foundation/IniFile.h"

#include <QSettings>
#include <cstdlib>

namespace vendaria {

namespace {

constexpr const char* kSystem = "System";

std::filesystem::path& chosenFile() {
    static std::filesystem::path file;
    return file;
}

} // namespace

TLocalSettings& LocalSettings() {
    static TLocalSettings settings;
    return settings;
}

std::filesystem::path SettingsFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // Only an absolute path counts; a relative or empty variable falls through to HOME, and
    // without HOME to the temporary folder.
    if (xdg != nullptr && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    return base / "Vendaria" / "MrvVendaria.ini";
}

const std::filesystem::path& SettingsFileName() {
    // The default is worked out once and kept. Setting an empty path makes the next call work it
    // out again.
    if (chosenFile().empty())
        chosenFile() = SettingsFilePath();
    return chosenFile();
}

void SetSettingsFileName(const std::filesystem::path& file) {
    chosenFile() = file;
}

bool ReadAnimatedLogo() {
    const QSettings registry(QStringLiteral("MORVIK"), QStringLiteral("Vendaria"));
    return registry.value(QStringLiteral("AnimatedLogo"), true).toBool();
}

// Changes the stored flag only; LocalSettings().AnimatedLogo keeps its value.
void WriteAnimatedLogo(bool animated) {
    QSettings registry(QStringLiteral("MORVIK"), QStringLiteral("Vendaria"));
    registry.setValue(QStringLiteral("AnimatedLogo"), animated);
}

void ReadSystemSection(TLocalSettings& settings, const std::filesystem::path& file) {
    const TIniFile ini(file);
    // The default -1 keeps a missing key apart from 0, which is black.
    settings.BaseColor = static_cast<int>(ini.ReadInteger(kSystem, "BaseColor", -1));
    settings.PopUpDelay = static_cast<int>(ini.ReadInteger(kSystem, "PopUpDelay", 0));
    settings.DocumentsFolder = ini.ReadString(kSystem, "DocumentsFolder", "");
    settings.PersonRegisterPlugin = ini.ReadString(kSystem, "PersonRegisterPlugin", "");
    settings.CashDeskLibrary = ini.ReadString(kSystem, "CashDeskLibrary", "");
}

void WriteBaseColor(int colour) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kSystem, "BaseColor", colour);
    LocalSettings().BaseColor = colour;
}

void WritePopUpDelay(int seconds) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kSystem, "PopUpDelay", seconds);
    LocalSettings().PopUpDelay = seconds;
}

void WritePersonRegisterPlugin(const std::string& path) {
    TIniFile ini(SettingsFileName());
    ini.WriteString(kSystem, "PersonRegisterPlugin", path);
    LocalSettings().PersonRegisterPlugin = path;
}

void WriteCashDeskLibrary(const std::string& path) {
    TIniFile ini(SettingsFileName());
    ini.WriteString(kSystem, "CashDeskLibrary", path);
    LocalSettings().CashDeskLibrary = path;
}

} // namespace vendaria
