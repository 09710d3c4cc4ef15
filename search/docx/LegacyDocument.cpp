/*
 * Recognises compound binary files by their first bytes and converts documents by running an
 * office suite's command-line program as a child process. Each conversion works in a fresh
 * temporary folder that holds a copy of the source, the program's profile and the result. The
 * child is polled rather than simply waited for, so a deadline or the cancel callback can stop it.
 * The legacy entry point runs the general conversion with "docx" and then moves the result up one
 * level.
 */
#include "search/docx/LegacyDocument.h"

#include "search/docx/DocxPackage.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vendaria {

namespace {

std::filesystem::path privateFolder() {
    // mkdtemp needs the six X characters at the very end and overwrites them in place, so pattern
    // itself becomes the path of the new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-convert-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw EDocx(std::string("Не може да бъде създадена папка за преобразуване: ") + std::strerror(errno));
    return pattern;
}

} // namespace

bool IsLegacyDocument(const std::filesystem::path& file) {
    static const std::array<unsigned char, 8> kMagic = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 8> head{};
    // A file that cannot be opened or is shorter than eight bytes fails this read and counts as
    // not legacy.
    if (!in.read(head.data(), head.size()))
        return false;
    return std::memcmp(head.data(), kMagic.data(), kMagic.size()) == 0;
}

std::filesystem::path FindDocumentConverter() {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    // The whole of PATH is searched for "soffice" before "libreoffice" is tried, so a "soffice" in
    // the last folder wins over a "libreoffice" in the first.
    for (const char* name : {"soffice", "libreoffice"}) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            // With "/usr/bin:/bin" the first pass finds the colon at 8 and tries /usr/bin; rest is
            // then "/bin", where no colon is found, so substr takes all of it and the loop ends.
            const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return {};
}

std::filesystem::path ConvertDocument(const std::filesystem::path& source, const std::string& targetFormat,
                                      int timeoutSeconds, const std::function<bool()>& cancelled) {
    const std::filesystem::path converter = FindDocumentConverter();
    if (converter.empty())
        throw EDocx("Няма инсталирана програма за преобразуване на документи.");
    const std::filesystem::path out = privateFolder();
    const std::filesystem::path profile = out / "profile";
    // The source goes in under a fixed name, so no outside text reaches the arguments.
    const std::filesystem::path input = out / ("source" + source.extension().string());
    // The overload with an error code does not throw, which leaves room to remove the private
    // folder before raising EDocx.
    std::error_code error;
    std::filesystem::copy_file(source, input, error);
    if (error) {
        std::filesystem::remove_all(out, error);
        throw EDocx("Файлът " + source.string() + " не може да бъде прочетен.");
    }
    std::vector<std::string> args = {converter.string(), "-env:UserInstallation=file://" + profile.string(),
                                     "--headless",       "--norestore",
                                     "--convert-to",     targetFormat,
                                     "--outdir",         (out / "result").string(),
                                     input.string()};
    // argv only points into the strings of args, so args must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Its own process group, so stopping it also stops the office suite's worker it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 gives the child a group whose id is its own pid; kill(-pid) below depends on that.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, converter.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number instead of setting errno, so anything but 0 means no
    // child was started.
    if (spawned != 0) {
        std::filesystem::remove_all(out, error);
        throw EDocx("Програмата за преобразуване не може да бъде стартирана.");
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // With WNOHANG the call gives 0 while the child still runs, and collects its status once it
    // has ended.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (cancelled && cancelled()) {
            // The negative pid signals the whole group. The blocking wait then reaps the child, so
            // no zombie remains, and only after that is its folder removed.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::filesystem::remove_all(out, error);
            return {};
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::filesystem::remove_all(out, error);
            throw EDocx("Преобразуването на документа не завърши навреме.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only the part of the format before a colon is the extension: "pdf:writer_pdf_Export" gives
    // "source.pdf", while "docx" has no colon and is taken whole.
    const std::filesystem::path result =
        out / "result" / ("source." + targetFormat.substr(0, targetFormat.find(':')));
    // A zero exit status alone is not enough; the result file must exist as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(result)) {
        std::filesystem::remove_all(out, error);
        throw EDocx("Документът " + source.filename().string() + " не може да бъде преобразуван.");
    }
    // Errors are ignored here, because a failed clean-up must not spoil a finished conversion.
    std::filesystem::remove_all(profile, error);
    std::filesystem::remove(input, error);
    return result;
}

std::filesystem::path ConvertLegacyDocument(const std::filesystem::path& source) {
    // Checked before converting, so that the user reads advice about the .doc format and not the
    // general message of ConvertDocument.
    if (FindDocumentConverter().empty())
        throw EDocx("Шаблонът е в стария формат на Word (.doc), а програма за преобразуването му не е "
                    "инсталирана. Запишете шаблона като .docx и го заредете отново!");
    // No cancel callback is passed, so the empty path that stands for a cancelled run cannot come
    // back here.
    const std::filesystem::path converted = ConvertDocument(source, "docx");
    // Keep the result one level under the private folder, as the caller removes its parent.
    const std::filesystem::path target = converted.parent_path().parent_path() / "template.docx";
    std::filesystem::rename(converted, target);
    std::error_code ignored;
    std::filesystem::remove_all(converted.parent_path(), ignored);
    return target;
}

} // namespace vendaria
