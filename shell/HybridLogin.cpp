/*
 * Logs a user in through one of two external login libraries and turns what they return into one
 * login record. Login and SilentLogin reset the record, pick the back end from the files on disk
 * and pass control to the matching helper, which loads the library, calls its exports and copies
 * the texts out as UTF-8. The record's UserManagementBackEnd flag then steers ChangePassword,
 * MayUseApplication and ApplicationDatabase, so these need a record filled by an earlier login and
 * return false without one. A library is loaded anew for each call; only the program folder and
 * the last error stay between calls.
 */
#include "shell/HybridLogin.h"

#include "data/driver/DynamicLibrary.h"
#include "foundation/Cp1251.h"
#include "foundation/DatabaseAddress.h"
#include "foundation/TextUtils.h"
#include "shell/login/FixedAccounts.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace vendaria {

namespace fs = std::filesystem;

namespace {

// Empty means the running program's own folder; programFolder() reads this on each call, so a
// change affects the next library lookup.
std::string g_programFolder;
// Cleared by prepare() at the start of each login, so it never carries over a message from an
// earlier attempt.
std::string g_lastError;

enum class BackEnd { None, UserManagement, Older };

fs::path programFolder() {
    return g_programFolder.empty() ? ExecutableFolder() : fs::path(g_programFolder);
}

// The configuration is looked for in the login folder and the library in the program folder, and a
// back end counts only when both are there. With both back ends installed the user-management one
// wins, because it is tested first. Nothing is cached.
BackEnd chooseBackEnd() {
    fs::path program = programFolder();
    fs::path login = LoginFolder(program);
    if (fs::exists(login / kOstrelConfig) && fs::exists(program / kOstrelLibrary))
        return BackEnd::UserManagement;
    if (fs::exists(login / kMrvLoginConfig) && fs::exists(program / kMrvLoginLibrary))
        return BackEnd::Older;
    return BackEnd::None;
}

// A login library, loaded by absolute path from the program folder only.
std::unique_ptr<DynamicLibrary> loadLibrary(const char* name) {
    fs::path path = programFolder() / name;
    try {
        return std::make_unique<DynamicLibrary>(fs::absolute(path).string());
    } catch (const std::exception&) {
        // Any standard exception from loading becomes ELoginLibrary, so callers have one type to
        // catch for a library that does not load.
        throw ELoginLibrary(std::string("Missing ") + name + ".");
    }
}

// Callers test the result for null before calling it. The cast is unchecked, so Function must
// match the export's real signature, and the pointer may be used only while the library object
// lives.
template <typename Function> Function optionalExport(const DynamicLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.findSymbol(name));
}

// ---- UTF-16 buffers of the user-management library ----

std::u16string toUtf16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

// Reads up to the first zero unit, so the text must be terminated.
std::string fromUtf16(const char16_t* text) {
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

// A zero-filled output buffer, sized in bytes but stored as 16-bit units. A length of 10 gives 10
// / 2 + 1 = 6 units, the last one spare for a terminator; zero or a negative length is raised to 2
// bytes and gives 2 units. If the library writes nothing, text() is empty.
struct Buffer {
    std::vector<char16_t> data;
    explicit Buffer(std::int32_t bytes)
        : data(static_cast<size_t>(std::max<std::int32_t>(bytes, 2)) / 2 + 1, 0) {}
    char16_t* get() { return data.data(); }
    std::string text() const { return fromUtf16(data.data()); }
};

// Sets the dialect name and both flags together so they cannot disagree; for 3 both flags end up
// false. An unknown number returns false before anything in db is changed.
bool dialectName(std::int32_t number, TRDatabase& db) {
    switch (number) {
    case 1:
        db.Dialect = "firebird";
        break;
    case 2:
        db.Dialect = "postgre";
        break;
    case 3:
        db.Dialect = "oracle";
        break;
    default:
        return false;
    }
    db.IsFirebird = number == 1;
    db.IsPostgre = number == 2;
    return true;
}

std::string trimName(const std::string& s) {
    return TrimSet(s, kBlankChars);
}

// ---- the older library's record ----

std::string recordText(const auto& field) {
    return cp1251::toUtf8(field.view());
}

void splitAddress(const std::string& address, TRDatabase& db) {
    auto parsed = SplitDatabaseAddress(address);
    if (parsed) {
        db.HostName = parsed->host;
        db.Port = parsed->port;
        db.Database = parsed->path;
    } else {
        // An address that cannot be split is kept whole as the database name, with Firebird's
        // default port. HostName is not touched here; olderLogin resets the record first, so there
        // it stays empty.
        db.Database = address;
        db.Port = 3050;
    }
}

// Logs in through the older library, with its dialog or with the given name and password. All
// results come back in one fixed record plus two lists fetched by separate exports, and are copied
// into info only when the call succeeds.
bool olderLogin(TRLoginInfo& info, bool interactive, const std::string& userName, const std::string& password,
                QWidget* parent) {
    auto record = std::make_unique<TLogInfoRec>();
    // Zeroing makes fields the library leaves alone read as empty texts and zero counts, which the
    // list steps below rely on.
    std::memset(record.get(), 0, sizeof(TLogInfoRec));
    if (!interactive) {
        record->databaseUser.assignTruncated(cp1251::fromUtf8(userName));
        record->databasePassword.assignTruncated(cp1251::fromUtf8(password));
    }
    auto library = loadLibrary(kMrvLoginLibrary);
    auto setClientNames = optionalExport<TSetClientNamesProc>(*library, "SetClientNames");
    auto externalLogin = optionalExport<TExternalLoginProc>(*library, "ExternalLogin");
    if (!externalLogin)
        return false; // a missing export skips the call: not logged in
    if (setClientNames)
        setClientNames("", "");
    std::string module = cp1251::fromUtf8(HybridLogin::ModuleName(info.ApplicationCode));
    std::string loginData = cp1251::fromUtf8(HybridLogin::kLoginData);
    // The same flag fills two arguments of the call: 1 for an interactive login, 0 for a silent
    // one.
    std::uint8_t flag = interactive ? 1 : 0;
    bool ok = externalLogin(parent, module.c_str(), loginData.c_str(), flag, flag, record.get());
    // The lists of the last login are handed out only while the library is loaded.
    std::vector<TUserRightsEntry> applications;
    std::vector<TUsersInfoEntry> users;
    if (ok && record->applicationsCount > 0) {
        if (auto get = optionalExport<TGetUserRightsProc>(*library, "GetUserRights")) {
            // The export receives no size, so the vector must already hold as many entries as the
            // record announced. For a count of 3 it gets room for exactly 3.
            applications.resize(static_cast<size_t>(record->applicationsCount));
            get(applications.data());
        }
    }
    if (ok && record->usersCount > 0) {
        if (auto get = optionalExport<TGetAppUsersListProc>(*library, "GetAppUsersList")) {
            users.resize(static_cast<size_t>(record->usersCount));
            get(users.data());
        }
    }
    // The last library call is done; the function pointers above are invalid from here on, while
    // the record and the lists are in our own memory.
    library.reset();
    info.LoggedIn = ok;
    info.UserManagementBackEnd = false;
    if (ok) {
        TRDatabase& db = info.Database;
        // Starting from a fresh value keeps nothing of an earlier connection in the fields this
        // back end does not supply.
        db = TRDatabase{};
        splitAddress(recordText(record->database), db);
        db.UserName = recordText(record->databaseUser);
        db.Password = recordText(record->databasePassword);
        db.Extra1 = recordText(record->loginDatabaseUser);
        db.Extra2 = recordText(record->loginDatabasePassword);
        db.Dialect = "firebird";
        db.IsFirebird = true;
        // The login system's own database, as opposed to the program's; ChangePassword later
        // builds its address from this record.
        TRDatabase& second = info.SecondDatabase;
        second = TRDatabase{};
        splitAddress(recordText(record->loginDatabase), second);
        second.UserName = recordText(record->loginDatabaseUser);
        second.Password = recordText(record->loginDatabasePassword);
        second.Dialect = "firebird";
        second.IsFirebird = true;
        info.User = TRUserInfo{};
        info.User.UserId = record->userId;
        info.User.FullName = recordText(record->fullName);
        info.User.LoginName = recordText(record->loginName);
        info.Applications.clear();
        for (const auto& entry : applications)
            info.Applications.push_back({recordText(entry.moduleName), recordText(entry.databaseUser),
                                         recordText(entry.databasePassword)});
    }
    // The password given by the caller does not stay in memory longer than needed.
    std::memset(record.get(), 0, sizeof(TLogInfoRec));
    return ok;
}

// ---- the user-management library ----

struct OstrelOutputs {
    // Each buffer is sized by asking the library for the length of that kind of text, so the
    // library has to be loaded before this is built. The constructor calls length once for each
    // buffer.
    Buffer host, database, databaseText, user, password, text4, text5, fullName, loginName;
    explicit OstrelOutputs(TGetVarLengthProc length)
        : host(length(obkHost)), database(length(obkDatabase)), databaseText(length(obkDatabaseText)),
          user(length(obkDatabaseUser)), password(length(obkDatabasePassword)), text4(length(obkUserText4)),
          text5(length(obkUserText5)), fullName(length(obkFullName)), loginName(length(obkLoginName)) {}
};

// The common last step of both user-management logins, run after the library has accepted the
// user. An unknown dialect number turns that success back into a failure and leaves a message in
// g_lastError.
bool finishUserManagementLogin(TRLoginInfo& info, bool useFixedAccount, std::int32_t dialect) {
    if (!dialectName(dialect, info.Database)) {
        g_lastError = "Не валиден тип на база!!!";
        info.LoggedIn = false;
        return false;
    }
    // Must follow the copying of the library's account into info.Database: the current user name
    // takes part in the choice, and a match overwrites both name and password.
    if (useFixedAccount)
        HybridLogin::UseFixedAccount(info.ApplicationCode, info.Database.UserName, info.Database.Password);
    info.UserManagementBackEnd = true;
    return true;
}

// Interactive login through the user-management library. Without GetVarLength no buffer can be
// sized, so that raises, while a missing MrvLogin just counts as not logged in.
bool userManagementLogin(TRLoginInfo& info, bool useFixedAccount, QWidget* parent) {
    auto library = loadLibrary(kOstrelLibrary);
    auto length = optionalExport<TGetVarLengthProc>(*library, "GetVarLength");
    if (!length)
        throw ELoginLibrary(std::string("Missing function from ") + kOstrelLibrary + ".");
    auto login = optionalExport<TMrvLoginProc>(*library, "MrvLogin");
    if (!login)
        return false;
    OstrelOutputs out(length);
    std::int32_t port = 0, dialect = 0, userId = 0;
    std::u16string code = toUtf16(info.ApplicationCode);
    std::int32_t result =
        login(parent, code.c_str(), out.host.get(), out.database.get(), out.databaseText.get(),
              out.user.get(), out.password.get(), &port, &dialect, &userId, out.text4.get(), out.text5.get(),
              out.fullName.get(), out.loginName.get());
    // The values are matched to TRDatabase by position, so a field added or moved there must be
    // mirrored here. Dialect and the two flags are left blank until finishUserManagementLogin sets
    // them from the number.
    info.Database = TRDatabase{out.host.text(),
                               port,
                               out.database.text(),
                               "",
                               out.databaseText.text(),
                               "",
                               out.user.text(),
                               out.password.text(),
                               "",
                               "",
                               false,
                               false};
    info.User =
        TRUserInfo{userId, out.loginName.text(), out.fullName.text(), out.text4.text(), out.text5.text()};
    // The record has already been filled whatever the result was, so LoggedIn is what tells
    // readers whether its contents count.
    info.LoggedIn = result == orOk;
    if (!info.LoggedIn)
        return false;
    return finishUserManagementLogin(info, useFixedAccount, dialect);
}

// Login without a dialog. Unlike the interactive call, the library gets the program folder and the
// credentials as input, and the user's names are fetched afterwards by a second export that needs
// the user id from the first.
bool userManagementSilentLogin(TRLoginInfo& info, bool useFixedAccount, const std::string& userName,
                               const std::string& password) {
    auto library = loadLibrary(kOstrelLibrary);
    auto length = optionalExport<TGetVarLengthProc>(*library, "GetVarLength");
    if (!length)
        throw ELoginLibrary(std::string("Missing function from ") + kOstrelLibrary + ".");
    auto hidden = optionalExport<TMrvLoginHiddenProc>(*library, "MrvLoginHidden");
    if (!hidden)
        return false;
    OstrelOutputs out(length);
    std::int32_t port = 0, dialect = 0, userId = 0;
    std::u16string folder = toUtf16(info.ProgramFolder);
    std::u16string code = toUtf16(info.ApplicationCode);
    std::u16string user16 = toUtf16(userName);
    std::u16string password16 = toUtf16(password);
    std::int32_t result =
        hidden(folder.c_str(), code.c_str(), user16.c_str(), password16.c_str(), out.host.get(),
               out.database.get(), out.databaseText.get(), out.user.get(), out.password.get(), &port,
               &dialect, &userId, out.fullName.get(), out.loginName.get(), 0);
    // Overwrites this UTF-16 copy as soon as the call no longer needs it; the caller's own string
    // is not affected.
    std::fill(password16.begin(), password16.end(), u'\0');
    info.Database = TRDatabase{out.host.text(),
                               port,
                               out.database.text(),
                               "",
                               out.databaseText.text(),
                               "",
                               out.user.text(),
                               out.password.text(),
                               "",
                               "",
                               false,
                               false};
    info.LoggedIn = result == orOk;
    if (!info.LoggedIn)
        return false;
    auto userInfo = optionalExport<TGetUserInfoByUserIdProc>(*library, "GetUserInfoByUserId");
    if (!userInfo)
        throw ELoginLibrary(std::string("Missing GetUserRoleByUserName in ") + kOstrelLibrary + ".");
    if (!finishUserManagementLogin(info, useFixedAccount, dialect))
        return false;
    // These buffers have one fixed size instead of asking GetVarLength for each text.
    Buffer first(kOstrelInfoBufferBytes), middle(kOstrelInfoBufferBytes), last(kOstrelInfoBufferBytes),
        login(kOstrelInfoBufferBytes), role(kOstrelInfoBufferBytes), apps(kOstrelInfoBufferBytes);
    userInfo(folder.c_str(), userId, first.get(), middle.get(), last.get(), login.get(), role.get(),
             apps.get());
    // Leaving out an empty middle name avoids a double space: "Ann", "" and "Lee" give "Ann Lee".
    std::string full = middle.text().empty() ? first.text() + " " + last.text()
                                             : first.text() + " " + middle.text() + " " + last.text();
    // The login name stored is the one the caller passed in.
    info.User = TRUserInfo{userId, userName, trimName(full), "", ""};
    return true;
}

// Replaces the whole record, so no user, connection or application list survives from an earlier
// login. The folder gets a final slash if it has none: "/opt/app" becomes "/opt/app/".
void prepare(TRLoginInfo& info, const std::string& applicationCode) {
    info = TRLoginInfo{};
    info.ApplicationCode = applicationCode;
    std::string folder = programFolder().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    info.ProgramFolder = folder;
    g_lastError.clear();
}

} // namespace

void HybridLogin::SetProgramFolder(const std::string& folder) {
    g_programFolder = folder;
}
std::string HybridLogin::ProgramFolder() {
    return programFolder().string();
}
const std::string& HybridLogin::LastError() {
    return g_lastError;
}

std::string HybridLogin::ModuleName(const std::string& applicationCode) {
    if (applicationCode == kApplicationCode)
        return "Licenses";
    return applicationCode;
}

// The second argument is ignored; the older back end is given kLoginData instead.
bool HybridLogin::Login(const std::string& applicationCode, const std::string&, TRLoginInfo& info,
                        bool useFixedAccount, QWidget* parent) {
    prepare(info, applicationCode);
    switch (chooseBackEnd()) {
    case BackEnd::UserManagement:
        return userManagementLogin(info, useFixedAccount, parent);
    case BackEnd::Older:
        return olderLogin(info, true, {}, {}, parent);
    default:
        g_lastError = kNoLoginFiles;
        return false;
    }
}

// The password comes before the user name here, but after it in the two helpers. Both are strings,
// so the compiler will not notice a swap.
bool HybridLogin::SilentLogin(const std::string& applicationCode, const std::string&, TRLoginInfo& info,
                              bool useFixedAccount, const std::string& password,
                              const std::string& userName) {
    prepare(info, applicationCode);
    switch (chooseBackEnd()) {
    case BackEnd::UserManagement:
        return userManagementSilentLogin(info, useFixedAccount, userName, password);
    case BackEnd::Older:
        return olderLogin(info, false, userName, password, nullptr);
    default:
        g_lastError = kNoLoginFiles;
        return false;
    }
}

void HybridLogin::UseFixedAccount(const std::string& applicationCode, std::string& userName,
                                  std::string& password) {
    // The accounts are loaded again on each call. Without a match both strings stay as they were;
    // otherwise they change together.
    auto account = TFixedAccounts::LoadFromLoginFolder().select(applicationCode, userName);
    if (!account)
        return;
    userName = account->user;
    password = account->password;
}

bool HybridLogin::ChangePassword(const TRLoginInfo& info, QWidget* parent) {
    if (!info.LoggedIn)
        return false;
    if (info.UserManagementBackEnd) {
        auto library = loadLibrary(kOstrelLibrary);
        if (auto change = optionalExport<TMrvPasswordChangeProc>(*library, "MrvPasswordChange"))
            change(parent, info.User.UserId);
        // Returned even after the dialog was shown, because this export gives no result to pass
        // on.
        return false;
    }
    auto library = loadLibrary(kMrvLoginLibrary);
    auto change = optionalExport<TExternalChangePWDProc>(*library, "ExternalChangePWD");
    if (!change)
        return false;
    const TRDatabase& second = info.SecondDatabase;
    // Builds host/port:path, so host "srv", port 3050 and path "/db/l.fdb" give
    // "srv/3050:/db/l.fdb".
    std::string address =
        cp1251::fromUtf8(second.HostName + "/" + std::to_string(second.Port) + ":" + second.Database);
    std::string module = cp1251::fromUtf8(ModuleName(info.ApplicationCode));
    std::string login = cp1251::fromUtf8(info.User.LoginName);
    return change(parent, module.c_str(), address.c_str(), login.c_str(), "");
}

bool HybridLogin::MayUseApplication(const std::string& applicationCode, const TRLoginInfo& info) {
    if (!info.LoggedIn)
        return false;
    // The newer library is asked live for the number of databases open to the user. For the older
    // one the list saved at login answers, and no library is loaded.
    if (info.UserManagementBackEnd) {
        auto library = loadLibrary(kOstrelLibrary);
        auto count = optionalExport<TMrvDatabaseCountByUserProc>(*library, "MrvDatabaseCountByUser");
        std::u16string code = toUtf16(applicationCode);
        return count && count(code.c_str(), info.User.UserId) > 0;
    }
    return std::any_of(info.Applications.begin(), info.Applications.end(),
                       [](const TRApplicationEntry& e) { return e.ModuleName == "Davu"; });
}

bool HybridLogin::ApplicationDatabase(const std::string& applicationCode, const TRLoginInfo& info,
                                      bool useFixedAccount, TRDatabase& database) {
    if (!info.LoggedIn)
        return false;
    if (info.UserManagementBackEnd) {
        auto library = loadLibrary(kOstrelLibrary);
        auto count = optionalExport<TMrvDatabaseCountByUserProc>(*library, "MrvDatabaseCountByUser");
        auto infoByUser = optionalExport<TMrvDatabaseInfoByUserProc>(*library, "MrvDatabaseInfoByUser");
        std::u16string code = toUtf16(applicationCode);
        // The count is asked first, so details are requested only for a user who has at least one
        // database.
        if (!count || !infoByUser || count(code.c_str(), info.User.UserId) <= 0)
            return false;
        Buffer host(kOstrelInfoBufferBytes), name(kOstrelInfoBufferBytes), text(kOstrelInfoBufferBytes),
            user(kOstrelInfoBufferBytes), password(kOstrelInfoBufferBytes),
            dialectText(kOstrelInfoBufferBytes);
        std::int32_t dialect = 0, port = 0;
        std::int32_t result =
            infoByUser(code.c_str(), 0, info.User.UserId, host.get(), name.get(), text.get(), user.get(),
                       password.get(), dialectText.get(), &dialect, &port);
        if (result != orOk)
            return false;
        database.HostName = host.text();
        database.Database = name.text();
        database.Extra = text.text();
        database.UserName = user.text();
        database.Password = password.text();
        database.Port = port;
        if (useFixedAccount)
            UseFixedAccount(applicationCode, database.UserName, database.Password);
        return true;
    }
    // The database account comes from this saved entry, while the address has to be fetched from
    // the library.
    auto entry = std::find_if(info.Applications.begin(), info.Applications.end(),
                              [](const TRApplicationEntry& e) { return e.ModuleName == "Davu"; });
    if (entry == info.Applications.end())
        return false;
    auto library = loadLibrary(kMrvLoginLibrary);
    auto list = optionalExport<TGetApplicationDBListProc>(*library, "GetApplicationDBList");
    if (!list)
        return false;
    std::int32_t length = 0;
    // The first call passes no buffer and only asks for the size. If it returns 40, a zeroed
    // buffer of 40 bytes is made and the second call fills it.
    std::int32_t needed = list("Davu", &length, nullptr);
    if (needed <= 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(needed), 0);
    // Set again because the first call was given a pointer to it; the second must see the real
    // buffer size.
    length = needed;
    list("Davu", &length, buffer.data());
    // strnlen stops at the end of the buffer even if the library wrote no terminator.
    std::string text = cp1251::toUtf8(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
    // Only the first database listed is used; without a line break the whole text is taken.
    std::string firstLine = text.substr(0, text.find('\n'));
    std::vector<std::string> fields;
    // Splits at each semicolon and keeps empty fields, so positions stay fixed: "a;;c" gives "a",
    // "" and "c".
    for (size_t start = 0;;) {
        size_t semi = firstLine.find(';', start);
        fields.push_back(
            firstLine.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    // The address is the third field, so a shorter line cannot be used, and database is still
    // unchanged at this point.
    if (fields.size() < 3 || firstLine.empty())
        return false;
    splitAddress(fields[2], database);
    database.Dialect = "firebird";
    database.IsFirebird = true;
    database.UserName = entry->DatabaseUser;
    database.Password = entry->DatabasePassword;
    return true;
}

} // namespace vendaria
