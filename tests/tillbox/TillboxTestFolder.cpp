/*
 * Redirects a process-wide environment variable to a fresh temporary directory for the object's
 * lifetime, then restores it. Overlapping instances must be destroyed in reverse order of
 * creation, or a stale path is restored.
 */
#include "tests/tillbox/TillboxTestFolder.h"

#include "foundation/IniFile.h"

#include <cstdlib>
#include <stdexcept>

namespace vendaria::test {

TillboxTestFolder::TillboxTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tillbox-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern afterwards holds the real directory name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // Copied before setenv, which may invalidate getenv's pointer. The flag tells a variable set
    // to empty from an unset one.
    if (const char* previous = std::getenv("VENDARIA_TILLBOX_DIR")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("VENDARIA_TILLBOX_DIR", m_path.c_str(), 1);
}

TillboxTestFolder::~TillboxTestFolder() {
    if (m_hadPrevious)
        setenv("VENDARIA_TILLBOX_DIR", m_previous.c_str(), 1);
    else
        unsetenv("VENDARIA_TILLBOX_DIR");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TillboxTestFolder::addFee(int code, const std::string& description, const std::string& amount, int year,
                               int vat, int extra) {
    TIniFile ini(m_path / "tillbox-fees.ini");
    // The decimal code names the section: 42 gives "42", so repeating a code targets the same
    // section.
    const std::string section = std::to_string(code);
    ini.WriteString(section, "Description", description);
    ini.WriteString(section, "Amount", amount);
    ini.WriteInteger(section, "Year", year);
    ini.WriteInteger(section, "Vat", vat);
    ini.WriteInteger(section, "Extra", extra);
}

} // namespace vendaria::test
