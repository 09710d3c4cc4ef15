// The exports of libMrvLogin.so: the older login library, which exchanges CP1251 texts and
// the TLogInfoRec record. Every export catches every exception; failures are reported on
// standard error (and in a message box when interactive) and answered with false.

#include "foundation/Cp1251.h"
#include "platform/login/BackendConfig.h"
#include "platform/login/InteractiveLogin.h"
#include "platform/login/LoginService.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

// C linkage keeps the plain function name in the symbol table, so a host can look the export up by
// name; default visibility keeps it exported even when the library is built with hidden symbols.
#define VENDARIA_LOGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vendaria {
namespace {

constexpr const char* kLibrary = "libMrvLogin.so";

// The lists counted by the last successful login, handed out by GetUserRights and
// GetAppUsersList.
struct TLastLogin {
    // Guards both lists. Every access below takes it first, since the host may ask for the lists
    // from another thread than the one logging in.
    std::mutex mutex;
    std::vector<TUserRightsEntry> applications;
    std::vector<TUsersInfoEntry> users;

    // Takes no lock itself: the caller must already hold the mutex if the object is shared, as
    // FillRecord does.
    void clear() {
        // The entries hold database passwords.
        for (TUserRightsEntry& entry : applications)
            entry.databasePassword.clear();
        // Comes after the loop, because the password fields can no longer be reached once the
        // entries are gone.
        applications.clear();
        users.clear();
    }
} g_last;

// A null text from the host counts as an empty one, so the exports can pass their optional
// arguments straight through.
std::string Utf8(const char* cp1251) {
    return cp1251 == nullptr ? std::string() : cp1251::toUtf8(cp1251);
}

// Stores a UTF-8 value in a record text; throws ELogin when it does not fit.
template <std::size_t N> void Put(TShortString<N>& field, std::string_view utf8, const char* what) {
    // Length is judged after conversion, in CP1251 bytes: a Cyrillic letter takes two bytes in
    // UTF-8 but one here, so a text is not refused for its UTF-8 size.
    if (!field.assign(cp1251::fromUtf8(utf8)))
        throw ELogin(std::string(what) + " е твърде дълго за записа за вход!!!");
}

// The parent arrives as an untyped pointer and is cast without a check, so the host must pass a
// QWidget or null.
void Report(std::string_view message, bool interactive, void* parent) {
    ReportLoginError(kLibrary, message, interactive, static_cast<QWidget*>(parent));
}

// Builds both lists locally and publishes them as the last step. If any value does not fit, the
// exception leaves the lists of the previous login in place, and Login clears the credentials that
// may already be in the record.
void FillRecord(TLogInfoRec& record, const TLoginService& service, const TApplicationDatabase& application,
                const TLoginUser& user) {
    TLastLogin fresh;
    for (const TLoginUser& other : service.users().all()) {
        // Lists just the users who may open the application being logged into, not everyone in the
        // users file.
        if (!other.mayUse(application.code))
            continue;
        TUsersInfoEntry entry{};
        entry.userId = other.id;
        Put(entry.loginName, other.login, "Потребителското име");
        // An overlong full name is cut, while an overlong login name above is refused: the full
        // name is only shown, but a shortened login would name a different user.
        entry.fullName.assignTruncated(cp1251::fromUtf8(other.fullName()));
        fresh.users.push_back(entry);
    }
    for (const std::string& code : user.applications) {
        const TApplicationDatabase* db = service.databases().find(code);
        // A code without a described database is skipped, so applicationsCount may be lower than
        // the number of codes the user has.
        if (db == nullptr)
            continue;
        TUserRightsEntry entry{};
        Put(entry.moduleName, db->module, "Името на модула");
        // The administrator flag selects which database account is handed out, for the user name
        // and the password alike; both calls must get the same flag or the pair will not match.
        Put(entry.databaseUser, db->userFor(user.administrator), "Потребителят на базата данни");
        Put(entry.databasePassword, db->passwordFor(user.administrator), "Паролата на базата данни");
        Put(entry.applicationCode, db->code, "Кодът на приложението");
        fresh.applications.push_back(entry);
    }

    Put(record.database, application.address(), "Адресът на базата данни");
    // The login system keeps its users in a file; the record names it as a local database.
    record.loginDatabase.clear();
    try {
        record.loginDatabase.assign(cp1251::fromUtf8(":" + (service.folder() / kLoginUsersFile).string()));
    } catch (const ECodePage&) {
        // a folder name without a CP1251 form stays out of the record
    }
    Put(record.databaseUser, application.userFor(user.administrator), "Потребителят на базата данни");
    Put(record.databasePassword, application.passwordFor(user.administrator), "Паролата на базата данни");
    record.userId = user.id;
    record.fullName.assignTruncated(cp1251::fromUtf8(user.fullName()));
    Put(record.loginName, user.login, "Потребителското име");
    record.loginDatabaseUser.clear();
    record.loginDatabasePassword.clear();
    // The counts must be taken before the lists are moved away below. They tell the host how many
    // entries to allocate for GetAppUsersList and GetUserRights.
    record.usersCount = static_cast<std::int32_t>(fresh.users.size());
    record.applicationsCount = static_cast<std::int32_t>(fresh.applications.size());

    std::lock_guard lock(g_last.mutex);
    // Runs before the new lists are moved in, so that the old entries go through the password
    // clearing and are not simply overwritten.
    g_last.clear();
    g_last.users = std::move(fresh.users);
    g_last.applications = std::move(fresh.applications);
}

// Logs a user in through the dialog or with credentials from the record. Returns false when no
// user results, and lets exceptions through to Guard.
bool Login(void* parent, const char* moduleName, const char* loginDataName, bool interactive,
           TLogInfoRec& record) {
    // Without a dialog the record works in both directions: databaseUser and databasePassword
    // bring the person's login and password in, and carry the database account out. They must
    // therefore be read before anything is cleared or filled.
    const std::string login = interactive ? std::string() : cp1251::toUtf8(record.databaseUser.view());
    const TSecret password(interactive ? std::string() : cp1251::toUtf8(record.databasePassword.view()));
    // Whatever happens, the caller's password does not stay in the record.
    record.databasePassword.clear();
    // Zero counts stay in the record when the login fails, so the host does not size its arrays by
    // stale numbers.
    record.usersCount = 0;
    record.applicationsCount = 0;
    try {
        const std::filesystem::path folder = LoginFolder(LibraryFolder());
        const TBackendConfig config = ReadMrvConfig(folder, Utf8(loginDataName));
        // Must outlive everything below: the application and the user are referred to inside this
        // object, not copied.
        TLoginService service(folder);
        const TApplicationDatabase& application = service.module(Utf8(moduleName));
        // Checked before any password is asked for, so a module with another dialect fails without
        // bothering the user.
        if (application.dialectNumber() != 1)
            throw ELogin("Модулът " + application.module + " е описан с база данни " + application.dialect +
                         ", а тази система за вход предава само бази Firebird!!!");
        const TLoginUser* user = nullptr;
        if (interactive) {
            const std::optional<int> id =
                RunLoginDialog(static_cast<QWidget*>(parent), service, application, config.attempts);
            // A dialog that ends without an id leaves the user null, which gives a plain false
            // with no error report.
            user = id ? service.users().findId(*id) : nullptr;
        } else {
            const TLoginCheck check = service.check(login, password.str(), application, &user);
            // A refusal is an ordinary outcome, not an exception. It is reported with interactive
            // set to false, so no message box appears.
            if (check != TLoginCheck::Granted)
                Report(TLoginService::Message(check), false, parent);
        }
        if (user == nullptr)
            return false;
        FillRecord(record, service, application, *user);
        return true;
    } catch (...) {
        // FillRecord may have stopped halfway with the database account already written; a failed
        // login must not hand it over. The exception then goes on to Guard for reporting.
        record.databaseUser.clear();
        record.databasePassword.clear();
        throw;
    }
}

// The return type is deduced from both the body and the failure value, so the two must have
// exactly the same type; that is why GetApplicationDBList passes std::int32_t{0} and not a bare 0.
template <typename F> auto Guard(bool interactive, void* parent, auto failure, F&& body) noexcept {
    try {
        // The handlers below run from the most specific type to the most general, so a message
        // made for the user is shown without the "unexpected error" prefix.
        return body();
    } catch (const Exception& e) {
        Report(e.message(), interactive, parent);
    } catch (const std::exception& e) {
        Report(std::string("Неочаквана грешка: ") + e.what(), interactive, parent);
    } catch (...) {
        Report("Неочаквана грешка!!!", interactive, parent);
    }
    return failure;
}

} // namespace
} // namespace vendaria

using namespace vendaria;

// Ignores both names; the function exists so that a host looking it up finds it with the declared
// type.
VENDARIA_LOGIN_EXPORT void SetClientNames(const char*, const char*) {}

VENDARIA_LOGIN_EXPORT bool ExternalLogin(void* parent, const char* moduleName, const char* loginDataName,
                                         std::int32_t interactive, std::uint8_t, TLogInfoRec* record) {
    // Has to come before Guard, because the body dereferences the record to pass it by reference.
    if (record == nullptr)
        return false;
    return Guard(interactive != 0, parent, false,
                 [&] { return Login(parent, moduleName, loginDataName, interactive != 0, *record); });
}

// Copies the whole list without knowing the array's size. The caller must provide at least
// applicationsCount entries, as given by the latest successful login; with none so far, nothing is
// written.
VENDARIA_LOGIN_EXPORT void GetUserRights(TUserRightsEntry* entries) {
    if (entries == nullptr)
        return;
    std::lock_guard lock(g_last.mutex);
    std::copy(g_last.applications.begin(), g_last.applications.end(), entries);
}

// Same contract as GetUserRights, with usersCount as the required size.
VENDARIA_LOGIN_EXPORT void GetAppUsersList(TUsersInfoEntry* entries) {
    if (entries == nullptr)
        return;
    std::lock_guard lock(g_last.mutex);
    std::copy(g_last.users.begin(), g_last.users.end(), entries);
}

// The unnamed texts are ignored: the passwords are typed into the dialog. Errors go to a message
// box, since this export is interactive in every case.
VENDARIA_LOGIN_EXPORT bool ExternalChangePWD(void* parent, const char*, const char*, const char* loginName,
                                             const char*) {
    return Guard(true, parent, false, [&] {
        TLoginService service(LoginFolder(LibraryFolder()));
        const TLoginUser* user = service.users().findLogin(Utf8(loginName));
        if (user == nullptr)
            throw ELogin("Няма потребител " + Utf8(loginName) + "!!!");
        return RunPasswordChangeDialog(static_cast<QWidget*>(parent), service, user->id);
    });
}

// Can be called twice: first with a null buffer to learn the size, then with a buffer of that
// size. On entry *length is the capacity, on return the size needed in bytes with the closing
// zero.
VENDARIA_LOGIN_EXPORT std::int32_t GetApplicationDBList(const char* moduleName, std::int32_t* length,
                                                        char* buffer) {
    // Read before *length is zeroed, since the same variable carries both values. The zero remains
    // as the answer if the body throws.
    const std::int32_t capacity = length != nullptr ? *length : 0;
    if (length != nullptr)
        *length = 0;
    return Guard(false, nullptr, std::int32_t{0}, [&] {
        const TLoginDatabases databases =
            TLoginDatabases::Load(LoginFolder(LibraryFolder()) / kLoginDatabasesFile);
        const std::string module = Utf8(moduleName);
        std::string lines;
        for (const TApplicationDatabase& db : databases.all()) {
            // Several databases may belong to one module; each match gives one line of code,
            // module, address and dialect, separated by semicolons.
            if (!SameLogin(db.module, module))
                continue;
            if (!lines.empty())
                lines += '\n';
            lines += db.code + ';' + db.module + ';' + db.address() + ';' + db.dialect;
        }
        const std::string text = cp1251::fromUtf8(lines);
        // A text of 7 bytes needs 8. With a capacity of 7 nothing is copied, not even a part, and
        // 8 is returned for the next try. No matching database gives 1, for the zero alone, which
        // differs from the 0 of a failure.
        const auto needed = static_cast<std::int32_t>(text.size() + 1);
        if (buffer != nullptr && capacity >= needed)
            std::memcpy(buffer, text.c_str(), text.size() + 1);
        if (length != nullptr)
            *length = needed;
        return needed;
    });
}

// These checks stop the build when an export's signature drifts from the type its callers use; C
// linkage would otherwise hide the mismatch until the call.
static_assert(std::is_same_v<decltype(&SetClientNames), TSetClientNamesProc>);
static_assert(std::is_same_v<decltype(&ExternalLogin), TExternalLoginProc>);
static_assert(std::is_same_v<decltype(&GetUserRights), TGetUserRightsProc>);
static_assert(std::is_same_v<decltype(&GetAppUsersList), TGetAppUsersListProc>);
static_assert(std::is_same_v<decltype(&ExternalChangePWD), TExternalChangePWDProc>);
static_assert(std::is_same_v<decltype(&GetApplicationDBList), TGetApplicationDBListProc>);
