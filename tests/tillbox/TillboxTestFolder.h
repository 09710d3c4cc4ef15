#pragma once
// A private folder for the stand-in cash desk's files during one test: a fee configuration,
// VENDARIA_TILLBOX_DIR pointing at it, everything removed afterwards.

#include <filesystem>
#include <string>

namespace vendaria::test {

class TillboxTestFolder {
public:
    TillboxTestFolder();
    ~TillboxTestFolder();
    TillboxTestFolder(const TillboxTestFolder&) = delete;
    TillboxTestFolder& operator=(const TillboxTestFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Adds a fee to tillbox-fees.ini (UTF-8 here, CP1251 on disk).
    void addFee(int code, const std::string& description, const std::string& amount = "0", int year = 0,
                int vat = 0, int extra = 0);

private:
    std::filesystem::path m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace vendaria::test
