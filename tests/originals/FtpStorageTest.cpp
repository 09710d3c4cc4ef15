// The FTP storage against a real server on the loopback in each security mode: stores and
// fetches files (a marked copy preferred, folders made on the way, both transfer modes),
// refuses a wrong password or an unverified certificate, treats a transfer that broke off as
// an error that leaves no file, and the connection test finds the transfer mode a passive-only
// server accepts without the password reaching its log.

#include "originals/FtpStorage.h"

#include "tests/originals/FtpTestServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

using namespace vendaria;
using test::TFtpServerOptions;
using test::TFtpTestServer;

namespace {

namespace fs = std::filesystem;

// The seed is fixed, so equal sizes give equal bytes in every run. All byte values can occur, line
// ends and zeros included, so a transfer that altered text would show up in the comparison.
std::string randomBytes(size_t size) {
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Makes the missing parent folders first. The temporary stream closes at the end of its statement,
// so the file is complete on return.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts the direct entries of the folder, subfolders included, without descending into them.
size_t filesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Turns a storage error into its text, so that tests can search the message. Another exception
// type passes through and fails the test, and work that succeeds gives "no failure".
std::string failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const EStorageException& e) {
        return e.what();
    }
    return "no failure";
}

// A private folder for one test, used both for the files to upload and as the download target. It
// is removed with its contents at the end of the scope.
class LocalFolder {
public:
    LocalFolder() {
        char pattern[] = "/tmp/vendaria-ftp-local-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~LocalFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(FtpAddress, SplitsIntoHostAndRoot) {
    struct Case {
        const char* address;
        const char* host;
        const char* root;
    } cases[] = {{"files.example", "files.example", "/"},
                 {"files.example/originals", "files.example", "/originals/"},
                 {"files.example/originals/", "files.example", "/originals/"},
                 {"127.0.0.1:2121/a/b", "127.0.0.1:2121", "/a/b/"}};
    for (const Case& c : cases) {
        const TFtpAddress a = ParseFtpAddress(c.address);
        EXPECT_EQ(a.Host, c.host) << c.address;
        EXPECT_EQ(a.Root, c.root) << c.address;
    }
}

// The parameter is the security mode 0, 1 or 2. The tests also use it as the port slot, so each
// mode has its own ports.
class FtpStorageModes : public ::testing::TestWithParam<int> {};

TEST_P(FtpStorageModes, StoresFetchesAndPrefersTheMarkedCopy) {
    TFtpTestServer server({.Security = GetParam()});
    ASSERT_TRUE(server.Running()) << server.Error();
    LocalFolder local;
    const fs::path source = local.path() / "chosen.pdf";
    const std::string content = randomBytes(300 * 1024);
    writeFile(source, content);

    // Active transfers are tried in plain mode: the test server's data connections take TLS
    // only when the client opens them.
    for (bool passive : GetParam() == 0 ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        TFtpStorage storage(server.Settings("originals", passive));
        storage.SetLocalFolder(local.path());
        // Neither the root nor folder 12 exists yet.
        EXPECT_EQ(storage.UploadFile(source, "12", "345"), "12/345");
        EXPECT_EQ(readFile(server.Root() / "originals" / "12" / "345"), content);
        const fs::path fetched = storage.DownloadFile("12/345", ".pdf");
        EXPECT_EQ(fetched, local.path() / "345.pdf");
        EXPECT_EQ(readFile(fetched), content);
        fs::remove(fetched);
    }
    TFtpStorage storage(server.Settings());
    storage.SetLocalFolder(local.path());
    writeFile(server.Root() / "originals" / "12" / "~345", "the marked copy");
    EXPECT_EQ(readFile(storage.DownloadFile("12\\345", ".pdf")), "the marked copy");
    // A new name is made when none is given.
    const std::string stored = storage.UploadFile(source, "13", "");
    EXPECT_EQ(stored.size(), 3u + 32u) << stored;
    EXPECT_TRUE(fs::exists(server.Root() / "originals" / stored));
    EXPECT_NO_THROW(storage.EnsureFolder("14"));
    EXPECT_TRUE(fs::is_directory(server.Root() / "originals" / "14"));
}

TEST_P(FtpStorageModes, RefusesAWrongPasswordAndAMissingFile) {
    TFtpTestServer server({.Security = GetParam()});
    ASSERT_TRUE(server.Running()) << server.Error();
    LocalFolder local;
    writeFile(local.path() / "a.txt", "a");
    TStorageSettings settings = server.Settings();
    settings.Password = "wrong";
    TFtpStorage storage(settings);
    storage.SetLocalFolder(local.path());
    EXPECT_NE(failureOf([&] {
                  storage.UploadFile(local.path() / "a.txt", "1", "1");
              }).find("Грешка при съхранение на файла. \n"),
              std::string::npos);
    writeFile(server.Root() / "originals" / "1" / "1", "stored");
    EXPECT_NE(failureOf([&] { storage.DownloadFile("1/1", ".txt"); }).find("Грешка при четене на файла. \n"),
              std::string::npos);
    EXPECT_EQ(filesIn(local.path()), 1u);
    EXPECT_EQ(
        failureOf([&] { TFtpStorage(server.Settings()).UploadFile(local.path() / "none.txt", "1", "2"); }),
        "Файлът не съществува: \"" + (local.path() / "none.txt").string() + "\".");
}

TEST(FtpStorageTls, TrustsOnlyTheVerifiedOrPinnedCertificate) {
    for (int security : {1, 2}) {
        SCOPED_TRACE(security);
        TFtpTestServer server({.Security = security});
        ASSERT_TRUE(server.Running()) << server.Error();
        LocalFolder local;
        writeFile(local.path() / "a.txt", "a");
        TStorageSettings settings = server.Settings();
        settings.TrustedKey.clear(); // a self-signed certificate is not trusted by itself
        EXPECT_NE(failureOf([&] { TFtpStorage(settings).UploadFile(local.path() / "a.txt", "1", "1"); }),
                  "no failure");
        settings.TrustedKey = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
        EXPECT_NE(failureOf([&] { TFtpStorage(settings).UploadFile(local.path() / "a.txt", "1", "1"); }),
                  "no failure");
        EXPECT_FALSE(fs::exists(server.Root() / "originals" / "1" / "1"));
    }
}

// The names replace the numeric suffix of the parameterized tests, for example "Plain" for 0.
// GoogleTest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Security, FtpStorageModes, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Plain" : info.param == 1 ? "ImplicitTls" : "ExplicitTls");
});

TEST(FtpStorageFaults, ATransferThatBreaksOffLeavesNoFile) {
    TFtpTestServer server({.BreakTransfers = true});
    ASSERT_TRUE(server.Running()) << server.Error();
    LocalFolder local;
    writeFile(server.Root() / "originals" / "12" / "345", randomBytes(200 * 1024));
    TFtpStorage storage(server.Settings());
    storage.SetLocalFolder(local.path());
    writeFile(local.path() / "345.pdf", "an older fetch");
    const std::string failure = failureOf([&] { storage.DownloadFile("12/345", ".pdf"); });
    EXPECT_NE(failure.find("Грешка при четене на файла. \n"), std::string::npos) << failure;
    EXPECT_NE(failure.find("The size does not match."), std::string::npos) << failure;
    EXPECT_EQ(filesIn(local.path()), 0u);
}

TEST(FtpStorageFaults, TheTestFindsTheModeAPassiveOnlyServerTakes) {
    TFtpTestServer server({.PassiveOnly = true});
    ASSERT_TRUE(server.Running()) << server.Error();
    LocalFolder local;
    writeFile(local.path() / "a.txt", "a");
    const TStorageSettings s = server.Settings("", false);
    EXPECT_NE(failureOf([&] { TFtpStorage(s).UploadFile(local.path() / "a.txt", "1", "1"); }), "no failure");

    std::vector<std::string> log;
    bool passive = false;
    EXPECT_TRUE(TFtpStorage::TestConnection(s.Address, s.User, s.Password, 0, "", passive,
                                            [&](const std::string& line) { log.push_back(line); }));
    EXPECT_TRUE(passive);
    const auto has = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Trying ftp active mode"));
    EXPECT_TRUE(has("Trying ftp passive mode"));
    EXPECT_TRUE(has("PASS **********"));
    EXPECT_FALSE(has(TFtpTestServer::kPassword));
    EXPECT_FALSE(fs::exists(server.Root() / "_try254_.txt"));

    // Nothing to test, and a refused login.
    EXPECT_FALSE(TFtpStorage::TestConnection(" ", s.User, s.Password, 0, "", passive, {}));
    EXPECT_THROW(TFtpStorage::TestConnection(s.Address, s.User, "wrong", 0, "", passive, {}),
                 EStorageException);
}

} // namespace
