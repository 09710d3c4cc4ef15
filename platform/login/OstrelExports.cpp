// The exports of libOstrelDll.so: the user-management login library, which takes
// zero-terminated UTF-16 texts and writes its answers into buffers the caller allocated with
// the sizes GetVarLength gives. Every export catches every exception; failures are reported on
// standard error (and in a message box when interactive) and answered with a TOstrelResult.

#include "platform/login/BackendConfig.h"
#include "platform/login/InteractiveLogin.h"
#include "platform/login/LoginService.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <QMessageBox>
#include <QWidget>
#include <initializer_list>
#include <type_traits>
#include <utility>

// Unmangled names and default visibility make the functions findable by name in the built library.
#define VENDARIA_LOGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vendaria {
namespace {

constexpr const char* kLibrary = "libOstrelDll.so";

// The sizes are in bytes, and a UTF-16 unit takes two: 512 bytes hold 255 units and the closing
// zero. The caller allocates by these numbers through GetVarLength and Out passes the same ones to
// the writer, so both sides follow one table.
std::int32_t BufferBytes(std::int32_t kind) {
    switch (kind) {
    case obkHost:
    case obkDatabaseText:
    case obkUserText4:
    case obkUserText5:
    case obkFullName:
        return 512;
    case obkDatabase:
        return 1024;
    case obkDatabaseUser:
    case obkDatabasePassword:
    case obkLoginName:
        return 256;
    default:
        // An unknown kind gets size 0, so a caller asking for it learns that there is no such
        // buffer.
        return 0;
    }
}

// An out text and the size of its buffer.
struct TOut {
    char16_t* buffer;
    std::int32_t bytes;
};

// For the login exports, whose buffers differ in size by kind; the kind must be the one the caller
// used with GetVarLength.
TOut Out(char16_t* buffer, std::int32_t kind) {
    return {buffer, BufferBytes(kind)};
}

// For the information exports, where all buffers share one fixed size and GetVarLength plays no
// part.
TOut Info(char16_t* buffer) {
    return {buffer, kOstrelInfoBufferBytes};
}

// Writes the texts into their buffers; when one does not fit, empties them all and throws.
void Write(std::initializer_list<std::pair<TOut, std::string>> texts) {
    // The texts are written in turn, so earlier buffers are already filled when a later one turns
    // out too small.
    for (const auto& [out, text] : texts)
        if (!WriteUtf16(out.buffer, static_cast<std::size_t>(out.bytes), text)) {
            // Empties the whole set, including texts written before the failure, so the caller
            // never holds half an answer, such as a database user without its password.
            for (const auto& [other, ignored] : texts)
                WriteUtf16(other.buffer, static_cast<std::size_t>(other.bytes), "");
            throw ELogin("Отговорът на системата за вход не се побира в буфера си!!!");
        }
}

// The number outputs are optional: a null pointer means that the caller does not want the value.
void Set(std::int32_t* var, std::int32_t value) {
    if (var != nullptr)
        *var = value;
}

// The outputs of MrvLogin and MrvLoginHidden.
struct TLoginOutputs {
    // The order of the fields matters: both login exports fill this structure by position, and
    // neighbours of the same type can be swapped without a compile error.
    TOut host, database, databaseText, databaseUser, databasePassword;
    std::int32_t *port, *dialect, *userId;
    TOut userText4, userText5, fullName, loginName;

    // Empties just the texts. Port, dialect and user id keep whatever the caller had in them, so
    // they mean something only after orOk.
    void clear() const {
        Write({{host, ""},
               {database, ""},
               {databaseText, ""},
               {databaseUser, ""},
               {databasePassword, ""},
               {userText4, ""},
               {userText5, ""},
               {fullName, ""},
               {loginName, ""}});
    }

    // Writes the texts first because that step can throw; the numbers are set only once every text
    // has fitted, so a failed call leaves them alone.
    void fill(const TApplicationDatabase& db, const TLoginUser& user) const {
        Write({{host, db.host},
               {database, db.database},
               {databaseText, db.module},
               {databaseUser, db.userFor(user.administrator)},
               {databasePassword, db.passwordFor(user.administrator)},
               {userText4, user.roleName()},
               {userText5, user.applicationList()},
               {fullName, user.fullName()},
               {loginName, user.login}});
        Set(port, db.port);
        Set(dialect, db.dialectNumber());
        Set(userId, user.id);
    }
};

// Turns exceptions into result codes: ELogin, whose text is meant for the user, gives
// orConfiguration, and anything else gives orFailure after being reported as unexpected.
template <typename F> std::int32_t Guard(bool interactive, void* parent, F&& body) noexcept {
    try {
        return body();
    } catch (const ELogin& e) {
        // The ELogin handler must stand first, or a more general one could take the exception and
        // change the result code.
        ReportLoginError(kLibrary, e.message(), interactive, static_cast<QWidget*>(parent));
        return orConfiguration;
    } catch (const std::exception& e) {
        ReportLoginError(kLibrary, std::string("Неочаквана грешка: ") + e.what(), interactive,
                         static_cast<QWidget*>(parent));
    } catch (...) {
        ReportLoginError(kLibrary, "Неочаквана грешка!!!", interactive, static_cast<QWidget*>(parent));
    }
    return orFailure;
}

// The interactive login. It runs inside Guard, so it returns codes for ordinary outcomes and
// throws for the rest.
std::int32_t Login(void* parent, const std::string& code, const TLoginOutputs& outputs) {
    // Comes before anything that can fail, so that whichever way the call ends without success,
    // the caller finds empty texts and not those of an earlier login.
    outputs.clear();
    const std::filesystem::path folder = LoginFolder(LibraryFolder());
    const TBackendConfig config = ReadOstrelConfig(folder);
    // Stays alive until the outputs are filled, because the application and the user are read from
    // inside it.
    TLoginService service(folder);
    const TApplicationDatabase& application = service.application(code);
    const std::optional<int> id =
        RunLoginDialog(static_cast<QWidget*>(parent), service, application, config.attempts);
    // No id means the dialog ended without a login; that is a refusal and not an error, so nothing
    // is reported.
    if (!id)
        return orRefused;
    // Dereferenced without a check: the id comes from the dialog, which worked on this same
    // service, so the user must be found there.
    outputs.fill(application, *service.users().findId(*id));
    return orOk;
}

// The login without a dialog: one check of the given name and password, with the same outputs as
// Login on success.
std::int32_t LoginHidden(const std::string& code, const char16_t* userName, const char16_t* password,
                         const TLoginOutputs& outputs) {
    outputs.clear();
    // Kept in a named variable because the check below reads the text from it.
    const TSecret secret(FromUtf16(password));
    const std::filesystem::path folder = LoginFolder(LibraryFolder());
    // The result is unused, since there is no dialog to limit the number of attempts. An exception
    // from the reading still ends the call before the password is checked.
    ReadOstrelConfig(folder);
    TLoginService service(folder);
    const TApplicationDatabase& application = service.application(code);
    const TLoginUser* user = nullptr;
    const TLoginCheck check = service.check(FromUtf16(userName), secret.str(), application, &user);
    // Only Granted goes on; every other outcome is logged without a message box and answered with
    // the same orRefused, so the caller cannot tell the reasons apart by the code.
    if (check != TLoginCheck::Granted) {
        ReportLoginError(kLibrary, TLoginService::Message(check), false, nullptr);
        return orRefused;
    }
    // Relies on the check having set the user whenever it answers Granted.
    outputs.fill(application, *user);
    return orOk;
}

} // namespace
} // namespace vendaria

using namespace vendaria;

// Callers ask here before allocating, then pass the buffers to MrvLogin or MrvLoginHidden, which
// assume these sizes and have no way to verify them.
VENDARIA_LOGIN_EXPORT std::int32_t GetVarLength(std::int32_t kind) {
    return BufferBytes(kind);
}

// Only gathers the caller's pointers with their sizes and hands over to Login; the results come
// back through the buffers and the code.
VENDARIA_LOGIN_EXPORT std::int32_t MrvLogin(void* parent, const char16_t* applicationCode, char16_t* host,
                                            char16_t* database, char16_t* databaseText,
                                            char16_t* databaseUser, char16_t* databasePassword,
                                            std::int32_t* port, std::int32_t* dialect, std::int32_t* userId,
                                            char16_t* userText4, char16_t* userText5, char16_t* fullName,
                                            char16_t* loginName) {
    // Filled by position in the order of the TLoginOutputs fields. Port, dialect and userId are
    // all pointers to the same type, so a swap here would compile and return wrong values.
    const TLoginOutputs outputs{Out(host, obkHost),
                                Out(database, obkDatabase),
                                Out(databaseText, obkDatabaseText),
                                Out(databaseUser, obkDatabaseUser),
                                Out(databasePassword, obkDatabasePassword),
                                port,
                                dialect,
                                userId,
                                Out(userText4, obkUserText4),
                                Out(userText5, obkUserText5),
                                Out(fullName, obkFullName),
                                Out(loginName, obkLoginName)};
    // The application code is converted inside the lambda, so that an exception from the
    // conversion is also caught by Guard.
    return Guard(true, parent, [&] { return Login(parent, FromUtf16(applicationCode), outputs); });
}

// The unnamed first and last arguments are ignored; they keep the signature in line with its
// declared type.
VENDARIA_LOGIN_EXPORT std::int32_t
MrvLoginHidden(const char16_t*, const char16_t* applicationCode, const char16_t* userName,
               const char16_t* password, char16_t* host, char16_t* database, char16_t* databaseText,
               char16_t* databaseUser, char16_t* databasePassword, std::int32_t* port, std::int32_t* dialect,
               std::int32_t* userId, char16_t* fullName, char16_t* loginName, std::int32_t) {
    // The two null entries stand for userText4 and userText5, which this export does not offer.
    // They must stay in their places so that fullName and loginName land in the right fields.
    const TLoginOutputs outputs{Out(host, obkHost),
                                Out(database, obkDatabase),
                                Out(databaseText, obkDatabaseText),
                                Out(databaseUser, obkDatabaseUser),
                                Out(databasePassword, obkDatabasePassword),
                                port,
                                dialect,
                                userId,
                                {nullptr, 0},
                                {nullptr, 0},
                                Out(fullName, obkFullName),
                                Out(loginName, obkLoginName)};
    // Not interactive and without a parent: failures reach standard error and the code, never a
    // message box.
    return Guard(false, nullptr,
                 [&] { return LoginHidden(FromUtf16(applicationCode), userName, password, outputs); });
}

// Looks a user up by id and answers with the name parts, login, role and applications. Its buffers
// have the fixed information size, not the sizes of GetVarLength.
VENDARIA_LOGIN_EXPORT std::int32_t GetUserInfoByUserId(const char16_t*, std::int32_t userId,
                                                       char16_t* firstName, char16_t* middleName,
                                                       char16_t* lastName, char16_t* loginName,
                                                       char16_t* role, char16_t* applications) {
    return Guard(false, nullptr, [&] {
        // Emptied before the users file is read, so both an unknown id and a failed reading leave
        // empty texts.
        Write({{Info(firstName), ""},
               {Info(middleName), ""},
               {Info(lastName), ""},
               {Info(loginName), ""},
               {Info(role), ""},
               {Info(applications), ""}});
        // Loads just the users file, so this export needs no database descriptions and works
        // without the full service.
        const TLoginUsers users = TLoginUsers::Load(LoginFolder(LibraryFolder()) / kLoginUsersFile);
        const TLoginUser* user = users.findId(userId);
        // The explicit std::int32_t here and at the end gives the lambda a single return type; the
        // bare enumerator would deduce another one and not compile.
        if (user == nullptr)
            return std::int32_t{orRefused};
        Write({{Info(firstName), user->firstName},
               {Info(middleName), user->middleName},
               {Info(lastName), user->lastName},
               {Info(loginName), user->login},
               {Info(role), user->roleName()},
               {Info(applications), user->applicationList()}});
        return std::int32_t{orOk};
    });
}

// Has no result, so the code from Guard is dropped; the user learns of a failure from the message
// box.
VENDARIA_LOGIN_EXPORT void MrvPasswordChange(void* parent, std::int32_t userId) {
    Guard(true, parent, [&] {
        TLoginService service(LoginFolder(LibraryFolder()));
        // The confirmation appears only after a stored change; leaving the dialog otherwise says
        // nothing more.
        if (RunPasswordChangeDialog(static_cast<QWidget*>(parent), service, userId))
            QMessageBox::information(static_cast<QWidget*>(parent), QStringLiteral("Смяна на парола"),
                                     QStringLiteral("Паролата е сменена."));
        return std::int32_t{orOk};
    });
}

// Answers 1 when the user exists, may use the application and the application has a described
// database, otherwise 0. The count never exceeds one, because a code leads to a single database.
VENDARIA_LOGIN_EXPORT std::int32_t MrvDatabaseCountByUser(const char16_t* applicationCode,
                                                          std::int32_t userId) {
    const std::int32_t answer = Guard(false, nullptr, [&] {
        const TLoginService service(LoginFolder(LibraryFolder()));
        const std::string code = FromUtf16(applicationCode);
        const TLoginUser* user = service.users().findId(userId);
        // The null test must come first, as mayUse is called through the pointer.
        const bool may = user != nullptr && user->mayUse(code) && service.databases().find(code) != nullptr;
        return std::int32_t{may ? 1 : 0};
    });
    // An answer other than 1 becomes 0, so the caller sees just these two values and need not know
    // the result codes.
    return answer == 1 ? 1 : 0;
}

// Gives the database behind a code for a user known by id. It applies the same three conditions as
// MrvDatabaseCountByUser; the unnamed number is ignored.
VENDARIA_LOGIN_EXPORT std::int32_t MrvDatabaseInfoByUser(const char16_t* applicationCode, std::int32_t,
                                                         std::int32_t userId, char16_t* host,
                                                         char16_t* database, char16_t* databaseText,
                                                         char16_t* databaseUser, char16_t* databasePassword,
                                                         char16_t* dialectName, std::int32_t* dialect,
                                                         std::int32_t* port) {
    return Guard(false, nullptr, [&] {
        // A named list keeps its texts alive for as long as the variable, so it can be passed to
        // Write in a separate statement.
        const std::initializer_list<std::pair<TOut, std::string>> empty = {
            {Info(host), ""},         {Info(database), ""},         {Info(databaseText), ""},
            {Info(databaseUser), ""}, {Info(databasePassword), ""}, {Info(dialectName), ""}};
        Write(empty);
        const TLoginService service(LoginFolder(LibraryFolder()));
        const std::string code = FromUtf16(applicationCode);
        const TLoginUser* user = service.users().findId(userId);
        const TApplicationDatabase* db = service.databases().find(code);
        // Both pointers are tested before mayUse is called. An unknown user, an unknown code and a
        // missing right all give the same refusal, with the texts left empty.
        if (user == nullptr || db == nullptr || !user->mayUse(code))
            return std::int32_t{orRefused};
        // The dialect is answered twice: by name here and as a number below.
        Write({{Info(host), db->host},
               {Info(database), db->database},
               {Info(databaseText), db->module},
               {Info(databaseUser), db->userFor(user->administrator)},
               {Info(databasePassword), db->passwordFor(user->administrator)},
               {Info(dialectName), db->dialect}});
        // Set after Write, which can throw, so the numbers change only together with a complete
        // set of texts.
        Set(dialect, db->dialectNumber());
        Set(port, db->port);
        return std::int32_t{orOk};
    });
}

// Any change to an export's parameters has to be made in the declared type as well, or the build
// stops here.
static_assert(std::is_same_v<decltype(&GetVarLength), TGetVarLengthProc>);
static_assert(std::is_same_v<decltype(&MrvLogin), TMrvLoginProc>);
static_assert(std::is_same_v<decltype(&MrvLoginHidden), TMrvLoginHiddenProc>);
static_assert(std::is_same_v<decltype(&GetUserInfoByUserId), TGetUserInfoByUserIdProc>);
static_assert(std::is_same_v<decltype(&MrvPasswordChange), TMrvPasswordChangeProc>);
static_assert(std::is_same_v<decltype(&MrvDatabaseCountByUser), TMrvDatabaseCountByUserProc>);
static_assert(std::is_same_v<decltype(&MrvDatabaseInfoByUser), TMrvDatabaseInfoByUserProc>);
