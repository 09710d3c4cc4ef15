#include "tests/originals/FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>

namespace vendaria::test {

namespace {

// Runs a bash script and gives its trimmed output, so the final line end of base64 does not get
// into the pin. On a timeout of 60 seconds or a nonzero exit code the output is left untouched.
bool run(const QString& script, QString& output) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return true;
}

} // namespace

TFtpTestServer::TFtpTestServer(const TFtpServerOptions& options) : m_options(options) {
    const QString dir = m_dir.path();
    QDir(dir).mkpath(QStringLiteral("root"));
    QStringList args{QStringLiteral(VENDARIA_FTP_SERVER_SCRIPT),
                     QStringLiteral("--root"),
                     dir + QStringLiteral("/root"),
                     QStringLiteral("--user"),
                     QString::fromLatin1(kUser),
                     QStringLiteral("--password"),
                     QString::fromLatin1(kPassword)};
    if (options.Security != 0) {
        QString pin;
        const QString cert = dir + QStringLiteral("/cert.pem"), key = dir + QStringLiteral("/key.pem");
        const QString make =
            QStringLiteral(
                "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout '%1' "
                "-out '%2' 2>/dev/null && openssl x509 -in '%2' -pubkey -noout | openssl pkey -pubin "
                "-outform der | openssl dgst -sha256 -binary | base64")
                .arg(key, cert);
        if (!run(make, pin)) {
            m_error = "openssl could not make a certificate";
            return;
        }
        m_pin = "sha256//" + pin.toStdString();
        args << QStringLiteral("--security")
             << (options.Security == 1 ? QStringLiteral("implicit") : QStringLiteral("explicit"))
             << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
    }
    if (options.PassiveOnly)
        args << QStringLiteral("--passive-only");
    if (options.BreakTransfers)
        args << QStringLiteral("--break-transfers");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's interpreter, which has the packaged pyftpdlib.
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        m_process.waitForReadyRead(200);
        if (!m_process.canReadLine())
            continue;
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        if (words.size() == 2 && words[0] == "ready" && words[1].toInt() > 0) {
            m_port = words[1].toInt();
            m_ready = true;
            return;
        }
    }
    m_error = "the FTP server did not start: " + m_process.readAllStandardError().toStdString();
}

TFtpTestServer::~TFtpTestServer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Waiting for the end frees the ports for the next server in the same slot.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

// The served folder is a level below the temporary one, which keeps the certificate and key out of
// the clients' sight.
std::filesystem::path TFtpTestServer::Root() const {
    return std::filesystem::path(m_dir.path().toStdString()) / "root";
}

TStorageSettings TFtpTestServer::Settings(const std::string& folder, bool passive) const {
    TStorageSettings s;
    s.Address = "127.0.0.1:" + std::to_string(m_port) + "/" + folder;
    s.User = kUser;
    s.Password = kPassword;
    s.Security = m_options.Security;
    s.Passive = passive;
    s.TrustedKey = m_pin;
    return s;
}

} // namespace vendaria::test
