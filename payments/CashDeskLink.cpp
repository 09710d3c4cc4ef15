/*
 * Keeps the one shared connection to the cash desk's library. Connect checks the user's access,
 * fetches the database record, loads the library and logs in, and fills m_library only when all of
 * that has succeeded. That pointer is the whole state of the link, and CashDesk() lends it without
 * giving up ownership. A std::exception on the way becomes the detail of a warning, unless the
 * clocks differ too much, which is then reported instead.
 */
#include "payments/CashDeskLink.h"

#include "controls/Prompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "payments/CashDeskLibrary.h"
#include "shell/UserSetting.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vendaria {

namespace {

QString text(const std::string& utf8) {
    return QString::fromUtf8(utf8.c_str());
}

// With HostName "srv", Port 3050 and Database "/d/a.fdb" the result is "srv/3050:/d/a.fdb".
std::string joinDatabase(const TRDatabase& database) {
    char port[16];
    std::snprintf(port, sizeof port, "%d", database.Port);
    return database.HostName + "/" + port + ":" + database.Database;
}

} // namespace

TCashDeskLink& TCashDeskLink::Instance() {
    // Never destroyed: the library is closed by DisconnectCashDesk, not during exit.
    static TCashDeskLink* link = new TCashDeskLink;
    return *link;
}

TCashDeskLink::~TCashDeskLink() = default;

ICashDesk* TCashDeskLink::CashDesk() const {
    return m_library.get();
}

DateTime TCashDeskLink::LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    return DateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
}

std::filesystem::path TCashDeskLink::LibraryFile(const TCashDeskLinkOptions& options) {
    std::filesystem::path configured = options.LibraryPath;
    if (configured.empty()) {
        if (const char* env = std::getenv("VENDARIA_TILLBOX_LIBRARY"); env && *env)
            configured = env;
    }
    if (!configured.empty()) {
        if (!configured.is_absolute())
            throw ECashDeskLibrary("Пътят до библиотеката на модул Каса трябва да е пълен: " +
                                   configured.string());
        return configured;
    }
    std::filesystem::path folder = options.ProgramFolder;
    if (folder.empty() && !LoginInfo().ProgramFolder.empty())
        folder = LoginInfo().ProgramFolder;
    if (folder.empty()) {
        std::error_code ec;
        // With an error code this call returns an empty path on failure instead of throwing; the
        // check for an absolute folder below then reports it.
        folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    }
    if (!folder.is_absolute())
        throw ECashDeskLibrary("Папката на програмата не е известна: " + folder.string());
    return folder / cashdesk::kLibraryFileName;
}

long long TCashDeskLink::ClockSkewMinutes(const std::function<DateTime()>& workstationClock) {
    TSimpleManager* manager = SharedManager();
    if (!manager)
        throw ECashDeskLibrary("Няма връзка с базата данни");
    TSimpleQuery& query = manager->NewQuery();
    DateTime server;
    {
        TSimpleRelease release(query);
        query.Execute("select cast(\"NOW\" as date) CURRDATE from RDB$DATABASE", true);
        server = query.Fields(0).AsDateTime();
    }
    const DateTime workstation = workstationClock ? workstationClock() : LocalNow();
    // Positive when the server is ahead. The division drops the seconds: 5 min 59 s gives 5, which
    // kMaxClockSkewMinutes still allows, while 6 min gives 6 and counts as skewed.
    return (server.micros - workstation.micros) / (60LL * 1'000'000LL);
}

void TCashDeskLink::reportFailure(const std::string& detail, const TCashDeskLinkOptions& options) {
    bool skewed = false;
    try {
        skewed = std::llabs(ClockSkewMinutes(options.WorkstationClock)) > kMaxClockSkewMinutes;
    } catch (...) {
        // Without the server's time the cause stays the one found.
    }
    Prompt().Warning(text(std::string(kLinkError) + "\r\n" + (skewed ? kClockSkew : detail)));
}

void TCashDeskLink::Connect(ICashDeskAccess& access, const TCashDeskLinkOptions& options) {
    // An open link is kept as it is, so a repeated call neither reloads the library nor logs in
    // again.
    if (m_library || !UserSetting().CashDeskLink)
        return;
    std::string detail;
    try {
        if (!access.MayUseApplication(kApplicationCode)) {
            detail = std::string("Нямате достъп до модул Каса (") + kApplicationCode + ").";
        } else {
            TRDatabase database;
            bool haveDatabase = false;
            try {
                haveDatabase = access.ApplicationDatabase(kApplicationCode, database);
            } catch (...) {
                haveDatabase = false;
            }
            if (!haveDatabase) {
                // A missing record does not stop the link: the login goes on with a default
                // record, and InitTillbox decides.
                Prompt().Warning(text(std::string(kLinkError) + "\r\n" + kNoDatabase));
                database = {};
            }
            auto library = std::make_unique<TCashDeskLibrary>(LibraryFile(options));
            const TRUserInfo& user = LoginInfo().User;
            // The values are matched by position, so their order must follow the fields of
            // TCashDeskLogin.
            TCashDeskLogin login{database.UserName, database.Password, joinDatabase(database), user.LoginName,
                                 user.FullName,     user.UserId,       options.MainWindow,     options.Icon};
            bool linked = library->InitTillbox(login);
            if (!library->HasDeleteWithReason()) {
                linked = false;
                // Shown here as well as kept in detail, because reportFailure drops the detail
                // when the clocks differ too much.
                Prompt().Warning(text(kOldVersion));
                detail = kOldVersion;
            } else if (!linked) {
                detail = "InitTillbox: модул Каса отказа връзката.";
            }
            if (linked)
                m_library = std::move(library);
            else
                library->CloseTillbox();
        }
    } catch (const std::exception& e) {
        detail = e.what();
    }
    if (!m_library)
        reportFailure(detail, options);
}

void TCashDeskLink::Disconnect() noexcept {
    // Emptying the member first makes Linked() false before the library closes, and a second call
    // finds nothing to do. CloseTillbox must run before reset() destroys the library object.
    std::unique_ptr<TCashDeskLibrary> library = std::move(m_library);
    if (!library)
        return;
    try {
        library->CloseTillbox();
    } catch (...) {
    }
    try {
        library.reset();
    } catch (...) {
    }
}

void ConnectCashDesk(ICashDeskAccess& access, const TCashDeskLinkOptions& options) {
    TCashDeskLink::Instance().Connect(access, options);
}

void DisconnectCashDesk() noexcept {
    TCashDeskLink::Instance().Disconnect();
}

ICashDesk* CashDesk() {
    return TCashDeskLink::Instance().CashDesk();
}

} // namespace vendaria
