#pragma once
// The settings this machine keeps outside the database: the animated-logo flag (a key of the
// QSettings file of organisation "MORVIK", application "Vendaria") and the base colour and
// pop-up delay (section "System" of MrvVendaria.ini in $XDG_CONFIG_HOME/Vendaria/).

#include <filesystem>

namespace vendaria {

struct TLocalSettings {
    bool AnimatedLogo = true;
    int BaseColor = -1; // 0x00BBGGRR; -1 = not chosen
    int PopUpDelay = 0; // seconds
    // Where filled documents are kept ("DocumentsFolder"); empty: the user's documents folder.
    std::string DocumentsFolder;
    // The population-register plugin ("PersonRegisterPlugin") and the cash-desk library
    // ("CashDeskLibrary") of this workstation; empty: none, and the library's default place.
    std::string PersonRegisterPlugin;
    std::string CashDeskLibrary;
};

// The program-wide record.
TLocalSettings& LocalSettings();

// $XDG_CONFIG_HOME/Vendaria/MrvVendaria.ini (~/.config when the variable is not set).
std::filesystem::path SettingsFilePath();
// The settings file the program uses (remembered at start-up; SettingsFilePath() before).
const std::filesystem::path& SettingsFileName();
void SetSettingsFileName(const std::filesystem::path& file);

// "AnimatedLogo": true when the key is missing.
bool ReadAnimatedLogo();
void WriteAnimatedLogo(bool animated);
// Reads BaseColor, PopUpDelay, DocumentsFolder, PersonRegisterPlugin and CashDeskLibrary of
// section "System" into the record.
void ReadSystemSection(TLocalSettings& settings, const std::filesystem::path& file);
void WriteBaseColor(int colour);
void WritePopUpDelay(int seconds);
void WritePersonRegisterPlugin(const std::string& path);
void WriteCashDeskLibrary(const std::string& path);

} // namespace vendaria
