#include "originals/Scanner.h"

#include "foundation/IniFile.h"
#include "originals/PdfBuilder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <thread>
#include <unistd.h>

namespace vendaria {

namespace {

constexpr const char* kSection = "Scanner";

std::string lowerTrimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The terminal back end behind the common interface.
class TTermScan : public TBaseScan {
public:
    explicit TTermScan(std::unique_ptr<TTermScanner> scanner) : m_scanner(std::move(scanner)) {}
    int Type() const override { return static_cast<int>(TScanDriver::Terminal); }
    std::string OpenDevice() override { return {}; }
    std::vector<std::filesystem::path> Acquire(bool feeder) override { return m_scanner->Acquire(feeder); }

private:
    std::unique_ptr<TTermScanner> m_scanner;
};

} // namespace

// ---------------------------------------------------------------- settings

const char* const* ScanDriverNames() {
    static const char* const names[] = {"Няма", "Kodak OCX", "Twain", "Wia", "Terminal Scanner", nullptr};
    return names;
}

void TScanSettings::Load(const std::filesystem::path& file) {
    const TIniFile ini(file);
    ScannerName = ini.ReadString(kSection, "ScannerName", "");
    XRes = static_cast<int>(ini.ReadInteger(kSection, "XRes", 150));
    YRes = static_cast<int>(ini.ReadInteger(kSection, "YRes", 150));
    ShowUI = ini.ReadBool(kSection, "ShowUI", true);
    UseADF = ini.ReadBool(kSection, "UseADF", false);
    JpegQuality = std::clamp(static_cast<int>(ini.ReadInteger(kSection, "JpegQuality", 50)), 1, 100);
    TransferMode = static_cast<int>(ini.ReadInteger(kSection, "TransferMode", 1));
    Driver = static_cast<int>(ini.ReadInteger(kSection, "Driver", 0));
    ShowPreview = ini.ReadBool(kSection, "SshowPreview", false);
    ScanMode = static_cast<int>(ini.ReadInteger(kSection, "ScanMode", 0));
    UnloadAfterScan = ini.ReadBool(kSection, "UnloadScannerAfterScan", true);
    WtsWait = static_cast<int>(ini.ReadInteger(kSection, "WTSWAIT", 2));
    WarnMessWait = static_cast<int>(ini.ReadInteger(kSection, "WARNMESSWAIT", 30));
}

void TScanSettings::Save(const std::filesystem::path& file) const {
    TIniFile ini(file);
    ini.WriteString(kSection, "ScannerName", ScannerName);
    ini.WriteInteger(kSection, "XRes", XRes);
    ini.WriteInteger(kSection, "Yres", YRes);
    ini.WriteBool(kSection, "ShowUI", ShowUI);
    ini.WriteBool(kSection, "UseADF", UseADF);
    ini.WriteInteger(kSection, "JpegQuality", JpegQuality);
    ini.WriteInteger(kSection, "TransferMode", TransferMode);
    ini.WriteInteger(kSection, "Driver", Driver);
    ini.WriteBool(kSection, "SshowPreview", ShowPreview);
    ini.WriteBool(kSection, "UnloadScannerAfterScan", UnloadAfterScan);
    ini.WriteInteger(kSection, "WTSWAIT", WtsWait);
    ini.WriteInteger(kSection, "WARNMESSWAIT", WarnMessWait);
}

// ---------------------------------------------------------------- file names

std::filesystem::path MakeScanFileName(const std::filesystem::path& folder, const std::string& extension) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    static std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&seconds, &local);
        const double ms =
            (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) * 1000.0 +
            static_cast<double>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
        std::string name = std::to_string(static_cast<long long>(ms / 864.0));
        std::uniform_int_distribution<int> letter(0, 'X' - 'A');
        for (int i = 0; i < 3; ++i)
            name += static_cast<char>('A' + letter(random));
        const std::filesystem::path path = folder / (name + extension);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw Exception("Файлът за сканиране не може да бъде създаден в " + folder.string());
}

// ---------------------------------------------------------------- SANE

TSaneScan::TSaneScan(TScanSettings settings, std::function<std::filesystem::path(const std::string&)> newFile)
    : m_settings(std::move(settings)), m_newFile(std::move(newFile)) {
    SANE_Int version = 0;
    sane_init(&version, nullptr);
}

TSaneScan::~TSaneScan() {
    if (m_device)
        sane_close(static_cast<SANE_Handle>(m_device));
    sane_exit();
}

std::vector<std::string> TSaneScan::Sources() {
    const SANE_Device** devices = nullptr;
    std::vector<std::string> names;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices)
        return names;
    for (int i = 0; devices[i]; ++i)
        names.emplace_back(devices[i]->name);
    return names;
}

std::string TSaneScan::OpenDevice() {
    std::string chosen;
    const std::string wanted = lowerTrimmed(m_settings.ScannerName);
    for (const std::string& name : Sources())
        if (wanted.empty() ? chosen.empty() : lowerTrimmed(name) == wanted)
            chosen = name;
    if (chosen.empty())
        return "Scanner not found";
    SANE_Handle handle = nullptr;
    if (sane_open(chosen.c_str(), &handle) != SANE_STATUS_GOOD)
        return "Error";
    m_device = handle;
    // The resolution, when the device has it as a whole number or a fixed-point option.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
        if (!option)
            break;
        if (!option->name || std::string(option->name) != SANE_NAME_SCAN_RESOLUTION ||
            !SANE_OPTION_IS_SETTABLE(option->cap))
            continue;
        SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(m_settings.XRes) : m_settings.XRes;
        if (sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
            return "Error setting Scanner X Resolution";
    }
    return {};
}

std::filesystem::path TSaneScan::scanPage() {
    auto* handle = static_cast<SANE_Handle>(m_device);
    const SANE_Status started = sane_start(handle);
    if (started == SANE_STATUS_NO_DOCS)
        return {};
    if (started != SANE_STATUS_GOOD)
        throw Exception(std::string("Грешка при сканиране: ") + sane_strstatus(started));
    struct Cancel {
        SANE_Handle h;
        ~Cancel() { sane_cancel(h); }
    } cancel{handle};
    SANE_Parameters p{};
    if (sane_get_parameters(handle, &p) != SANE_STATUS_GOOD)
        throw Exception("Грешка при сканиране: параметрите на страницата не могат да бъдат прочетени.");
    std::vector<unsigned char> raw;
    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status =
            sane_read(handle, chunk.data(), static_cast<SANE_Int>(chunk.size()), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            throw Exception(std::string("Грешка при сканиране: ") + sane_strstatus(status));
        raw.insert(raw.end(), chunk.begin(), chunk.begin() + length);
    }
    const int components = p.format == SANE_FRAME_RGB ? 3 : 1;
    if ((p.format != SANE_FRAME_RGB && p.format != SANE_FRAME_GRAY) || p.bytes_per_line <= 0)
        throw Exception("Грешка при сканиране: форматът на страницата не се поддържа.");
    const int width = p.pixels_per_line;
    const int height = static_cast<int>(raw.size() / static_cast<size_t>(p.bytes_per_line));
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y) {
        const unsigned char* line = raw.data() + static_cast<size_t>(y) * p.bytes_per_line;
        unsigned char* out = pixels.data() + static_cast<size_t>(y) * width * components;
        for (int x = 0; x < width * components; ++x) {
            if (p.depth == 8)
                out[x] = line[x];
            else if (p.depth == 16)
                out[x] = line[2 * x + 1];
            else // 1 bit: a set bit is black
                out[x] = (line[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    }
    const std::filesystem::path file = m_newFile(".jpeg");
    WriteJpeg(file, pixels.data(), width, height, components, 100);
    return file;
}

std::vector<std::filesystem::path> TSaneScan::Acquire(bool feeder) {
    std::vector<std::filesystem::path> pages;
    if (!m_device)
        return pages;
    for (;;) {
        std::filesystem::path page = scanPage();
        if (page.empty())
            break;
        pages.push_back(std::move(page));
        if (!feeder)
            break;
    }
    return pages;
}

// ---------------------------------------------------------------- TScanner

TScanner::TScanner(std::filesystem::path settingsFile, std::filesystem::path workFolder)
    : m_settingsFile(std::move(settingsFile)), m_workFolder(std::move(workFolder)) {}

TScanner::~TScanner() = default;

TBaseScan* TScanner::OpenScanner() {
    m_settings.Load(m_settingsFile);
    m_backend.reset();
    auto newFile = [folder = m_workFolder](const std::string& extension) {
        return MakeScanFileName(folder, extension);
    };
    try {
        switch (static_cast<TScanDriver>(m_settings.Driver)) {
        case TScanDriver::Twain: {
            auto sane = std::make_unique<TSaneScan>(m_settings, newFile);
            if (!sane->OpenDevice().empty())
                return nullptr;
            m_backend = std::move(sane);
            break;
        }
        case TScanDriver::Terminal: {
            auto log = std::make_shared<TScanLog>(m_logFile);
            auto channel = m_channelFactory ? m_channelFactory() : nullptr;
            m_backend = std::make_unique<TTermScan>(std::make_unique<TTermScanner>(
                std::move(channel), newFile, m_settings.WtsWait, m_settings.WarnMessWait, m_ui, log));
            break;
        }
        default:
            return nullptr;
        }
    } catch (const std::exception&) {
        m_backend.reset();
    }
    return m_backend.get();
}

std::vector<std::filesystem::path> TScanner::postProcess(std::vector<std::filesystem::path> pages) {
    std::vector<std::filesystem::path> kept;
    for (std::filesystem::path& page : pages) {
        if (RecompressJpeg(page, m_settings.JpegQuality))
            kept.push_back(std::move(page));
        if (m_ui.ProcessEvents)
            m_ui.ProcessEvents();
    }
    return kept;
}

std::filesystem::path TScanner::buildPdf(std::vector<std::filesystem::path> pages) {
    const std::filesystem::path pdf = MakeScanFileName(m_workFolder, ".pdf");
    try {
        BuildPdf(pages, pdf, m_ui.ProcessEvents);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(pdf, ignored);
        for (const auto& page : pages)
            std::filesystem::remove(page, ignored);
        throw;
    }
    return pdf;
}

std::vector<std::filesystem::path> TScanner::Scan(int mode, std::string& message,
                                                  const std::function<bool()>& acquireMore) {
    message.clear();
    if (!m_backend)
        return {};
    const bool local = m_backend->Type() == static_cast<int>(TScanDriver::Twain);
    const bool terminal = m_backend->Type() == static_cast<int>(TScanDriver::Terminal);
    if (mode == 0)
        return local ? postProcess(m_backend->Acquire(false)) : m_backend->Acquire(false);
    if (mode == 1) {
        if (terminal) {
            auto files = m_backend->Acquire(false);
            return files.empty() ? files : std::vector<std::filesystem::path>{files.front()};
        }
        if (!local)
            return {};
        std::vector<std::filesystem::path> pages;
        do {
            for (auto& page : m_backend->Acquire(false))
                pages.push_back(std::move(page));
        } while (acquireMore && acquireMore());
        pages = postProcess(std::move(pages));
        if (pages.empty())
            return {};
        return {buildPdf(std::move(pages))};
    }
    auto files = m_backend->Acquire(true);
    if (terminal)
        return files.empty() ? files : std::vector<std::filesystem::path>{files.front()};
    if (!local)
        return {};
    files = postProcess(std::move(files));
    if (files.empty()) {
        message = "Вероятно фийдърът е празен!";
        return {};
    }
    return {buildPdf(std::move(files))};
}

} // namespace vendaria
