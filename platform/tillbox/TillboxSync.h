#pragma once
// TTillboxSync: the stand-in cash desk's use of the synchronisation library
// (libVendariaKSynDLL.so): after a tax order is paid or annulled it loads the library, calls
// InitSyncDLL, TestDB, SyncTaxInfoProc and FreeSyncDll in that order and unloads it, as the
// cash-desk system does, so the outcome reaches the registers' database.
//
// Where the database is comes from tillbox-sync.ini in the stand-in's folder (CP1251):
//   [Sync]
//   Database=127.0.0.1/53050:/var/tmp/vendaria-fb/data/vendaria.fdb
//   User=SYSDBA
//   Password=...          (or the environment variable VENDARIA_SYNC_PASSWORD, which wins)
//   Library=/abs/path/libVendariaKSynDLL.so   (optional; absolute only)
// Without Database nothing is pushed. The library is loaded by absolute path only: Library,
// else VENDARIA_SYNC_LIBRARY, else libVendariaKSynDLL.so in the given program folder.

#include "platform/tillbox/TillboxStore.h"

#include <filesystem>
#include <string>

namespace vendaria::tillbox {

class TTillboxSync {
public:
    static constexpr const char* kFileName = "tillbox-sync.ini";
    static constexpr const char* kLibraryName = "libVendariaKSynDLL.so";

    // Reads tillbox-sync.ini from the stand-in's folder. Throws ETillbox on a relative library path.
    TTillboxSync(const std::filesystem::path& folder, const std::filesystem::path& programFolder);

    // True when a database is configured.
    bool Configured() const { return !m_database.empty(); }
    const std::filesystem::path& Library() const { return m_library; }

    // Reports the order's outcome through the library: a payment with its invoice data, an
    // annulment alone (no invoice data, zero amounts, as the cash desk reports it). Throws
    // ETillbox with the library's message when it answers one.
    void Push(const Order& order, bool annulled) const;

private:
    std::string m_database, m_user, m_password;
    std::filesystem::path m_library;
};

} // namespace vendaria::tillbox
