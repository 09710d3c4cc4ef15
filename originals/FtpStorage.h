#pragma once
// TFtpStorage: the storage of originals on an FTP server through libcurl, plain, with implicit
// TLS (port 990) or with TLS requested after connecting (AUTH TLS, port 21). Server
// certificates are always verified: by the system's certificate authorities, or by the one
// public key pinned in the settings. One control connection is kept for the storage's life.

#include "originals/Storage.h"
#include "originals/StorageSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace vendaria {

// "host[:port][/folder...]" split into the host (with its port when given) and the root
// folder, which starts and ends with "/".
struct TFtpAddress {
    std::string Host;
    std::string Root;
};
TFtpAddress ParseFtpAddress(const std::string& address);

// The protocol lines of a connection: sent commands (the password masked), server replies
// and the client's own notes.
using TFtpStatus = std::function<void(const std::string& line)>;

class TFtpStorage : public IStorage {
public:
    explicit TFtpStorage(const TStorageSettings& settings);
    ~TFtpStorage() override;
    TFtpStorage(const TFtpStorage&) = delete;
    TFtpStorage& operator=(const TFtpStorage&) = delete;

    void SetLocalFolder(const std::filesystem::path& folder) override;
    const std::filesystem::path& LocalFolder() const override { return m_localFolder; }
    void EnsureFolder(const std::string& folder) override;
    std::string NewFileName() override;
    std::string UploadFile(const std::filesystem::path& localPath, const std::string& folder,
                           const std::string& name) override;
    std::filesystem::path DownloadFile(const std::string& storedName, const std::string& extension) override;

    // Whether the server has the file (folder + "/" + name), and its size then.
    bool RemoteSize(const std::string& storedName, long long& size);
    void SetStatus(TFtpStatus status) { m_status = std::move(status); }

    // Logs in, changes to the folder, stores and removes "_try254_.txt" in the remembered
    // transfer mode and, when that fails, in the other one. True when it worked; the mode that
    // worked becomes passive. False without a try when there is nothing to test. Failures
    // raise with the server's reply.
    static bool TestConnection(const std::string& address, const std::string& user,
                               const std::string& password, int security, const std::string& trustedKey,
                               bool& passive, const TFtpStatus& status);

private:
    struct Handle;
    std::string url(const std::string& path) const;

    TStorageSettings m_settings;
    TFtpAddress m_address;
    std::filesystem::path m_localFolder;
    std::unique_ptr<Handle> m_handle;
    TFtpStatus m_status;
};

// The start-up check of the stored settings (nothing is tried for the anonymous defaults); the
// transfer mode that worked is remembered. Failures raise.
void TestOriginalsStorage();

} // namespace vendaria
