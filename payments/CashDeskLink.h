#pragma once
// TCashDeskLink: the program-wide link to the cash desk. ConnectCashDesk opens it when the
// cash-desk switch is on and the login layer grants the cash desk's application, loading the
// library from the configured absolute path or the program's folder (never the working
// folder); every problem is a warning through the prompt and the program goes on.
// DisconnectCashDesk closes it and ignores every error. While the link is open, CashDesk()
// is the way to the library.

#include "data/Value.h"
#include "payments/CashDesk.h"
#include "shell/LoginInfo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vendaria {

class TCashDeskLibrary;

// What the link asks of the login layer for the logged-in user.
class ICashDeskAccess {
public:
    virtual ~ICashDeskAccess() = default;
    virtual bool MayUseApplication(const std::string& applicationCode) = 0;
    // The application's database record; false (or an exception) when there is none.
    virtual bool ApplicationDatabase(const std::string& applicationCode, TRDatabase& database) = 0;
};

// The login facade's answers (HybridLogin with the program-wide login record).
class THybridCashDeskAccess : public ICashDeskAccess {
public:
    bool MayUseApplication(const std::string& applicationCode) override;
    bool ApplicationDatabase(const std::string& applicationCode, TRDatabase& database) override;
};

struct TCashDeskLinkOptions {
    // An absolute path to the library (a setting of the installation). Empty: the environment
    // variable VENDARIA_TILLBOX_LIBRARY when set, else the library in the program's folder.
    std::filesystem::path LibraryPath;
    // Empty: the login record's program folder, else the running program's folder.
    std::filesystem::path ProgramFolder;
    void* MainWindow = nullptr;
    void* Icon = nullptr;
    // The workstation's local time (tests replace it); empty: the system clock.
    std::function<DateTime()> WorkstationClock;
};

class TCashDeskLink {
public:
    static constexpr const char* kApplicationCode = "ATILLBOX";
    static constexpr const char* kLinkError = "Грешка при връзка с модул Каса!";
    static constexpr const char* kNoDatabase = "DbInfo: Error connecting to database.";
    static constexpr const char* kOldVersion = "Използвате стара версия на МОРВИК Tillbox!!!";
    static constexpr const char* kClockSkew =
        "Разликата във времето на сървъра и на клиентската машина е прекалено голяма!!!";
    // More whole minutes than this between server and workstation is reported as the cause.
    static constexpr int kMaxClockSkewMinutes = 5;

    static TCashDeskLink& Instance();

    void Connect(ICashDeskAccess& access, const TCashDeskLinkOptions& options = {});
    void Disconnect() noexcept;
    bool Linked() const { return m_library != nullptr; }
    // The bound library while the link is open, else nullptr.
    ICashDesk* CashDesk() const;
    TCashDeskLibrary* Library() const { return m_library.get(); }

    // The library file the link loads with these options; throws ECashDeskLibrary for a
    // configured path that is not absolute.
    static std::filesystem::path LibraryFile(const TCashDeskLinkOptions& options);
    // The server's time (shared connection) minus the workstation's, in whole minutes.
    static long long ClockSkewMinutes(const std::function<DateTime()>& workstationClock);
    static DateTime LocalNow();

private:
    TCashDeskLink() = default;
    ~TCashDeskLink();
    void reportFailure(const std::string& detail, const TCashDeskLinkOptions& options);

    std::unique_ptr<TCashDeskLibrary> m_library;
};

// The operations of the main data module.
void ConnectCashDesk(ICashDeskAccess& access, const TCashDeskLinkOptions& options = {});
void DisconnectCashDesk() noexcept;
// The open link's library, or nullptr.
ICashDesk* CashDesk();

} // namespace vendaria
