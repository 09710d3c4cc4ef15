/*
 * Passes one order's payment or annulment to a synchronisation library loaded at run time. The
 * constructor settles the connection data and the library path; each Push then loads the library,
 * initialises it, tests the link, sends the order, releases it and unloads it. The calls report
 * errors as text in a shared buffer, where empty means success, and Push throws that text after
 * the release.
 */
#include "platform/tillbox/TillboxSync.h"

#include "foundation/Cp1251.h"
#include "foundation/IniFile.h"
#include "sync/VendariaKSyn.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace vendaria::tillbox {

namespace {

// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The library, open while the calls run.
class LoadedLibrary {
public:
    // RTLD_NOW resolves the library's functions at load time, so an unresolved one fails here and
    // not in the middle of a call.
    explicit LoadedLibrary(const std::filesystem::path& path)
        : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!m_handle) {
            const char* why = dlerror();
            throw ETillbox("cannot load the synchronisation library " + path.string() + ": " +
                           (why ? why : "?"));
        }
    }
    ~LoadedLibrary() { dlclose(m_handle); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The cast cannot check the signature, so Function has to match the export. The pointer is
    // valid while this object lives.
    template <typename Function> Function bind(const char* name) const {
        void* address = dlsym(m_handle, name);
        if (!address)
            throw ETillbox(std::string("the synchronisation library has no export ") + name);
        return reinterpret_cast<Function>(address);
    }

private:
    void* m_handle;
};

} // namespace

TTillboxSync::TTillboxSync(const std::filesystem::path& folder, const std::filesystem::path& programFolder) {
    TIniFile ini(folder / kFileName);
    m_database = ini.ReadString("Sync", "Database", "");
    m_user = ini.ReadString("Sync", "User", "");
    // For the password the environment wins over the ini file; for the library below, the ini file
    // wins.
    m_password = environment("VENDARIA_SYNC_PASSWORD");
    if (m_password.empty())
        m_password = ini.ReadString("Sync", "Password", "");
    std::string library = ini.ReadString("Sync", "Library", "");
    if (library.empty())
        library = environment("VENDARIA_SYNC_LIBRARY");
    m_library = library.empty() ? programFolder / kLibraryName : std::filesystem::path(library);
    if (!m_library.is_absolute())
        throw ETillbox("the synchronisation library must be named by an absolute path: " +
                       m_library.string());
}

void TTillboxSync::Push(const Order& order, bool annulled) const {
    // Declared first, so it is unloaded last, after the calls are done. All four exports are
    // looked up before init, so a missing one stops the push before anything has started.
    LoadedLibrary library(m_library);
    auto init = library.bind<InitSyncDLLFunc>("InitSyncDLL");
    auto test = library.bind<TestDBFunc>("TestDB");
    auto sync = library.bind<SyncTaxInfoProcFunc>("SyncTaxInfoProc");
    auto release = library.bind<FreeSyncDllFunc>("FreeSyncDll");

    char message[VENDARIA_KSYN_MESSAGE_SIZE] = "";
    const std::string address = cp1251::fromUtf8(m_database);
    const std::string user = cp1251::fromUtf8(m_user);
    const std::string password = cp1251::fromUtf8(m_password);
    init(address.c_str(), user.c_str(), password.c_str(), 0, message, sizeof message);
    std::string failure = message;
    // The link is tested just when init reported nothing, which keeps init's own message as the
    // reason.
    if (failure.empty() && !test())
        failure = "TestDB: no link to the registers' database";
    if (failure.empty()) {
        // An annulment sends the order id with the flag 1, empty numbers and zeros for the sums,
        // date and invoice id.
        const std::string numbers = annulled ? std::string() : cp1251::fromUtf8(order.InvoiceNumbers);
        sync(order.Id, numbers.c_str(), 0, annulled ? 1 : 0, annulled ? 0 : order.Amount,
             annulled ? 0 : order.Vat, annulled ? 0 : order.Interest, 0, annulled ? 0 : order.InvoiceDate,
             annulled ? 0 : order.InvoiceId, 0, message, sizeof message);
        failure = message;
    }
    // Runs after a reported failure too, and before the throw, so an error does not skip it.
    release();
    if (!failure.empty())
        throw ETillbox(cp1251::toUtf8(failure));
}

} // namespace vendaria::tillbox
