#pragma once
// A real FTP server for one test: tests/originals/ftpserver.py (pyftpdlib) on 127.0.0.1, serving
// a temporary folder; TLS with a throw-away self-signed certificate. The system picks its ports
// (control and passive data), so no fixed port can be taken by another program's connection.

#include "originals/StorageSettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

namespace vendaria::test {

struct TFtpServerOptions {
    int Security = 0;         // 0 plain, 1 implicit, 2 explicit
    bool PassiveOnly = false; // PORT and EPRT refused
    bool BreakTransfers = false;
};

class TFtpTestServer {
public:
    static constexpr const char* kUser = "clerk";
    static constexpr const char* kPassword = "s3cret-Pass";

    explicit TFtpTestServer(const TFtpServerOptions& options);
    ~TFtpTestServer();

    bool Running() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }
    // The folder the server serves as "/".
    std::filesystem::path Root() const;
    // The public-key pin of the server's certificate ("sha256//..."), empty for plain.
    const std::string& Pin() const { return m_pin; }
    // Settings that reach this server with the root folder below "/".
    TStorageSettings Settings(const std::string& folder = "originals", bool passive = true) const;

private:
    TFtpServerOptions m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
    std::string m_error;
    std::string m_pin;
};

} // namespace vendaria::test
