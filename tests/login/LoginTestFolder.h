#pragma once
// A temporary login folder for the login tests: the users, databases and configuration files
// of a small installation, made the login folder through VENDARIA_LOGIN_DIR.

#include <filesystem>
#include <string>

class QApplication;

namespace vendaria::test {

// The users of the folder and their passwords.
struct TTestUser {
    int id;
    const char* login;
    const char* password;
};
inline constexpr TTestUser kAdmin{1, "admin", "Пар0ла админ=;"}; // administrator; AVENDARIA, DAVU
inline constexpr TTestUser kOperator{2, "operator", "secret-7"}; // AVENDARIA
inline constexpr TTestUser kCashier{3, "cashier", "cash"};       // DAVU only

class TLoginTestFolder {
public:
    // Creates the folder with its users, databases and both configuration files, and
    // activates it.
    TLoginTestFolder();
    ~TLoginTestFolder();
    TLoginTestFolder(const TLoginTestFolder&) = delete;
    TLoginTestFolder& operator=(const TLoginTestFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const char* name) const { return m_path / name; }

    // A new folder with copies of this one's files (no new password hashes needed).
    std::filesystem::path copyTo(const std::filesystem::path& target) const;

    // Makes this folder the login folder of this process.
    void activate() const;

private:
    std::filesystem::path m_path;
};

// A fresh empty temporary folder, removed by the caller.
std::filesystem::path MakeTempFolder();

// The widgets application of the test process (offscreen), created on first use.
QApplication& TestApplication();

} // namespace vendaria::test
