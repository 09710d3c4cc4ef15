/*
 * Hands out uniquely named empty files in two folders and passes finished documents to a viewer.
 * The working folder, the kept folder and the opener live in function-local statics, so the
 * setters affect later calls only. Both kinds of file come from one helper that creates them on
 * disk at once, which reserves the name until the caller writes the content.
 */
#include "search/blanks/DocumentFiles.h"

#include "foundation/Exception.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace vendaria {

namespace {

struct Folder {
    std::filesystem::path path;
    bool own = false;
    // Runs at program end for the static instance. Only a folder made here is deleted; one given
    // through SetDocumentFolder keeps its content.
    ~Folder() {
        if (own) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

TDocumentOpener& opener() {
    static TDocumentOpener o;
    return o;
}

} // namespace

TTemporaryFile::~TTemporaryFile() {
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

void SetDocumentFolder(const std::filesystem::path& path) {
    Folder& f = folder();
    // A private folder from earlier use is removed before its path is overwritten, since nothing
    // would remember it afterwards. Files already handed out from it go too, so set the folder
    // before producing documents.
    if (f.own) {
        std::error_code ignored;
        std::filesystem::remove_all(f.path, ignored);
    }
    f.path = path;
    f.own = false;
}

std::filesystem::path DocumentFolder() {
    Folder& f = folder();
    if (f.path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vendaria-documents-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so afterwards pattern
        // holds the real path.
        if (!mkdtemp(pattern.data()))
            throw Exception("Грешка при създаване на папка за временни файлове!!!\r\n" +
                            std::string(std::strerror(errno)));
        f.path = pattern;
        f.own = true;
    } else {
        // Repeated on each call, so a folder deleted meanwhile comes back. An error is ignored
        // here and shows up when newFile cannot create its file.
        std::error_code ignored;
        std::filesystem::create_directories(f.path, ignored);
    }
    return f.path;
}

namespace {
std::filesystem::path& keptFolder() {
    static std::filesystem::path f;
    return f;
}

std::filesystem::path newFile(const std::filesystem::path& folder, const char* stem,
                              std::string_view extension) {
    std::string pattern = (folder / stem).string() + "-XXXXXX";
    pattern += extension;
    // The suffix length tells mkstemps where the X characters end: with ".docx" it is 5, giving
    // names like "document-a1B2c3.docx".
    const int fd = mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (fd < 0)
        throw Exception("Не може да бъде създаден временен файл: " + std::string(std::strerror(errno)));
    // Only the name is needed; the empty file stays, so no other call can get the same name.
    close(fd);
    return pattern;
}
} // namespace

std::filesystem::path NewDocumentFile(std::string_view extension) {
    return newFile(DocumentFolder(), "document", extension);
}

void SetKeptDocumentFolder(const std::filesystem::path& folder) {
    keptFolder() = folder;
}

std::filesystem::path KeptDocumentFolder() {
    std::filesystem::path folder = keptFolder();
    if (folder.empty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        folder = std::filesystem::path(documents.toStdString()) / "Vendaria";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw Exception("Папката за документи " + folder.string() +
                        " не може да бъде създадена: " + error.message());
    return folder;
}

std::filesystem::path NewKeptDocumentFile(std::string_view extension) {
    return newFile(KeptDocumentFolder(), "Документ", extension);
}

void SetDocumentOpener(TDocumentOpener o) {
    opener() = std::move(o);
}

bool OpenDocumentFile(const std::filesystem::path& file) {
    // An empty std::function tests false, which selects the desktop handler.
    if (opener())
        return opener()(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

} // namespace vendaria
