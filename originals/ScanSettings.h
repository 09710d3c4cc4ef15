#pragma once
// The scanner settings of this user: section "Scanner" of an ini-style file.

#include <filesystem>
#include <string>

namespace vendaria {

enum class TScanDriver : int { None = 0, Ocx = 1, Twain = 2, Wia = 3, Terminal = 4 };

struct TScanSettings {
    std::string ScannerName;
    int XRes = 150;
    int YRes = 150;
    bool ShowUI = true;
    bool UseADF = false;
    int JpegQuality = 50;
    int TransferMode = 1;
    int Driver = 0;
    bool ShowPreview = false;
    int ScanMode = 0;
    bool UnloadAfterScan = true;
    int WtsWait = 2;
    int WarnMessWait = 30;

    void Load(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file) const;
};

// The names of the drivers as the settings window lists them (index = "Driver").
const char* const* ScanDriverNames();

} // namespace vendaria
