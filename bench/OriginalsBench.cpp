// The storage of originals on a loopback FTP server (pyftpdlib): one 20 MB original uploaded
// and downloaded through the storage, against curl's own command-line transfer of the same
// file in the same run (best of three each).
//   FIGURE ftp_roundtrip_ratio <ours / curl> ratio <=1.5

#include "originals/FtpStorage.h"
#include "tests/originals/FtpTestServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

using namespace vendaria;
namespace fs = std::filesystem;

namespace {

// Compares a round trip of one file through the FTP storage with the same trip by the curl
// program. Both sides are timed by one helper that returns the shortest of three passes, and both
// talk to the same test server with the same source file but under different remote paths. A
// server that doesn't start or a failed curl transfer ends the program with 1; a missed ratio is
// shown only in the printed line.
double seconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs curl with shared options ahead of the caller's and waits up to two minutes. The result is
// false if curl can't be started, runs out of time or exits with an error. Missing remote folders
// are created, which the first upload to bench/2/2 may need.
bool curl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("curl"),
            QStringList{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--fail"),
                        QStringLiteral("--ftp-create-dirs")} +
                args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::TFtpTestServer server({});
    if (!server.Running()) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    char pattern[] = "/tmp/vendaria-bench-ftp-XXXXXX";
    const fs::path local = ::mkdtemp(pattern);
    const fs::path source = local / "original.pdf";
    {
        std::mt19937 random(7);
        std::string bytes(20 * 1024 * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        std::ofstream(source, std::ios::binary) << bytes;
    }
    TFtpStorage storage(server.Settings("bench"));
    storage.SetLocalFolder(local);
    const double ours = seconds([&] {
        storage.UploadFile(source, "1", "1");
        fs::remove(storage.DownloadFile("1/1", ".pdf"));
    });
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/bench/2/2").arg(server.Port());
    const QString user =
        QStringLiteral("%1:%2").arg(test::TFtpTestServer::kUser, test::TFtpTestServer::kPassword);
    const QString target = QString::fromStdString((local / "curl.pdf").string());
    bool ok = true;
    const double theirs = seconds([&] {
        ok = curl({QStringLiteral("-u"), user, QStringLiteral("-T"), QString::fromStdString(source.string()),
                   url}) &&
             curl({QStringLiteral("-u"), user, QStringLiteral("-o"), target, url}) && ok;
    });
    fs::remove_all(local);
    if (!ok) {
        std::fprintf(stderr, "curl's transfer failed\n");
        return 1;
    }
    const double ratio = ours / theirs;
    std::printf("FIGURE ftp_roundtrip_ratio %.3f ratio <=1.5%s\n", ratio, ratio <= 1.5 ? "" : " MISSED");
    std::printf("# storage %.3f s, curl %.3f s for 20 MB up and down\n", ours, theirs);
    return 0;
}
