/*
 * Works out where the login files are: LibraryFolder and ExecutableFolder each find a default
 * folder, LoginFolder lets the environment variable override it, and a failure is raised as
 * ELogin.
 */
#include "shell/login/LoginFolder.h"

#include "shell/login/LoginExports.h"

#include <cstdlib>
#include <dlfcn.h>

namespace vendaria {

std::filesystem::path LibraryFolder() {
    Dl_info info{};
    // dladdr is given this function's own address, so it names the binary this code is linked
    // into, not the process that loaded it.
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr ||
        *info.dli_fname == '\0')
        throw ELogin("Не може да се определи папката на системата за вход!!!");
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // The error_code overload lets a failed read become ELogin instead of filesystem_error.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw ELogin("Не може да се определи папката на програмата!!!");
    return exe.parent_path();
}

std::filesystem::path LoginFolder(const std::filesystem::path& defaultFolder) {
    const char* configured = std::getenv(kLoginDirVariable);
    // A variable set to an empty text counts as not set.
    if (configured == nullptr || *configured == '\0')
        return defaultFolder;
    std::filesystem::path folder(configured);
    if (!folder.is_absolute())
        throw ELogin(std::string(kLoginDirVariable) + " трябва да бъде пълен път: " + configured);
    return folder;
}

} // namespace vendaria
