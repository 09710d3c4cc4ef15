#include "app/WorkFolder.h"

#include "foundation/Exception.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vendaria {

namespace {

std::filesystem::path& programWorkFolder() {
    static std::filesystem::path path;
    return path;
}

} // namespace

TWorkFolder::~TWorkFolder() {
    Remove();
}

void TWorkFolder::Create(const std::filesystem::path& parent) {
    Remove();
    std::string pattern = (parent / "_MrvVendaria-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw Exception(std::string("Грешка при създаване на папка за временни файлове!!!\r\n") +
                        std::strerror(errno));
    m_path = std::filesystem::path(pattern) / "";
}

void TWorkFolder::Remove() noexcept {
    if (m_path.empty())
        return;
    std::error_code ec;
    // Read-only entries inside do not stop the removal: the owner may always unlink in a
    // folder it can write, so only the folders themselves need their write permission back.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
    if (programWorkFolder() == m_path)
        programWorkFolder().clear();
    m_path.clear();
}

const std::filesystem::path& WorkFolderPath() {
    return programWorkFolder();
}

void SetWorkFolderPath(const std::filesystem::path& path) {
    programWorkFolder() = path;
}

} // namespace vendaria
