#pragma once
// TScanner: scanning behind one interface. The local back end is SANE (pages as JPEG files,
// recompressed to the chosen quality and put together into one PDF); the terminal back end asks
// the agent on the user's own computer for a finished file. Every scan file is made exclusively
// in the program's private work folder and removed once used.

#include "originals/ScanSettings.h"
#include "originals/TermScanner.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {

// A new, exclusively created empty file in folder: the time of day in 1/100000 of a day, three
// random capital letters "A".."X" and the extension. The folder is made when missing.
std::filesystem::path MakeScanFileName(const std::filesystem::path& folder, const std::string& extension);

class TBaseScan {
public:
    virtual ~TBaseScan() = default;
    virtual int Type() const = 0;
    // Empty text: opened; otherwise why not.
    virtual std::string OpenDevice() = 0;
    // Pages (or the one file) received by one acquisition.
    virtual std::vector<std::filesystem::path> Acquire(bool feeder) = 0;
    // The devices to choose from.
    virtual std::vector<std::string> Sources() { return {}; }
};

// SANE: the device named "ScannerName" (any case, trimmed; empty: the first one found).
class TSaneScan : public TBaseScan {
public:
    TSaneScan(TScanSettings settings, std::function<std::filesystem::path(const std::string&)> newFile);
    ~TSaneScan() override;
    int Type() const override { return static_cast<int>(TScanDriver::Twain); }
    std::string OpenDevice() override;
    std::vector<std::filesystem::path> Acquire(bool feeder) override;
    std::vector<std::string> Sources() override;

private:
    std::filesystem::path scanPage();
    TScanSettings m_settings;
    std::function<std::filesystem::path(const std::string&)> m_newFile;
    void* m_device = nullptr;
};

// Makes the terminal channel when the platform has one (nullptr otherwise).
using TChannelFactory = std::function<std::unique_ptr<ITerminalChannel>()>;

class TScanner {
public:
    TScanner(std::filesystem::path settingsFile, std::filesystem::path workFolder);
    ~TScanner();

    void SetUi(TScanUi ui) { m_ui = std::move(ui); }
    void SetChannelFactory(TChannelFactory factory) { m_channelFactory = std::move(factory); }
    // Where the terminal back end logs (empty: no log).
    void SetLogFile(std::filesystem::path file) { m_logFile = std::move(file); }

    // The back end of the "Driver" setting, opened; nullptr on any failure.
    TBaseScan* OpenScanner();
    TBaseScan* Backend() const { return m_backend.get(); }
    // Mode 0: pages as they come; 1: one document (a PDF of the pages, or the terminal's file);
    // 2: the feeder. acquireMore (mode 1, local back end) is asked after each page whether to
    // scan another (the scan window's "Сканирай" and "Край").
    std::vector<std::filesystem::path> Scan(int mode, std::string& message,
                                            const std::function<bool()>& acquireMore = {});

    const TScanSettings& Settings() const { return m_settings; }
    const std::filesystem::path& WorkFolder() const { return m_workFolder; }

private:
    std::vector<std::filesystem::path> postProcess(std::vector<std::filesystem::path> pages);
    std::filesystem::path buildPdf(std::vector<std::filesystem::path> pages);

    std::filesystem::path m_settingsFile;
    std::filesystem::path m_workFolder;
    std::filesystem::path m_logFile;
    TScanSettings m_settings;
    TScanUi m_ui;
    TChannelFactory m_channelFactory;
    std::unique_ptr<TBaseScan> m_backend;
    std::unique_ptr<TTermScanner> m_terminal;
};

} // namespace vendaria
