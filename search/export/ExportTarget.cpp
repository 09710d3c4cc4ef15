/*
 * Writes an export under a temporary name and moves it over the target once it is complete. The
 * constructor creates the temporary file and closes it, so the writer opens it again by path.
 * Commit renames it, and the destructor deletes it when Commit was not reached or failed.
 */
#include "search/export/ExportTarget.h"

#include "search/export/ExportWriters.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vendaria {

namespace {
std::string systemError(int code) {
    return std::strerror(code);
}
} // namespace

TExportTarget::TExportTarget(std::filesystem::path target) : m_target(std::move(target)) {
    std::filesystem::path folder = m_target.parent_path();
    if (folder.empty())
        folder = ".";
    // The same folder keeps the rename within one file system. mkstemp fills in the X's in place:
    // "list.txt" may become ".list.txt.a1B2c3".
    std::string pattern = (folder / ("." + m_target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw EExport("Файлът " + m_target.string() + " не може да бъде записан: " + systemError(errno));
    // A new file gets the usual permissions, not the private ones of a temporary file.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so this puts it back; with 022 the file gets 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    m_temp = pattern;
}

TExportTarget::~TExportTarget() {
    if (!m_committed) {
        std::error_code ignored;
        std::filesystem::remove(m_temp, ignored);
    }
}

void TExportTarget::Commit() {
    std::error_code error;
    // Asked before the rename, whose result overwrites the error code.
    const bool existed = std::filesystem::exists(m_target, error);
    std::filesystem::rename(m_temp, m_target, error);
    if (error) {
        if (existed)
            throw EExportReplace("Не може да бъде покрит същестуващия файл!\r\nПроверете да не е отворен!!!");
        throw EExport("Файлът " + m_target.string() + " не може да бъде записан: " + error.message());
    }
    m_committed = true;
}

} // namespace vendaria
