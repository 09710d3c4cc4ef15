#pragma once
// Where produced documents go and how they are shown: new files with unique names created
// exclusively (owner-only) in the program's document folder, a scope that removes a file, and
// the injectable opener that hands a file to the desktop's default program.

#include <filesystem>
#include <functional>
#include <string_view>

namespace vendaria {

// The folder for document files. Unless set (the program's work folder), a private folder is
// made on first use and removed with its content at program end.
void SetDocumentFolder(const std::filesystem::path& folder);
std::filesystem::path DocumentFolder();
// A new empty file in the document folder; its name ends in the extension (".docx"). For
// files the program works with and throws away.
std::filesystem::path NewDocumentFile(std::string_view extension);

// Where the documents handed to the user are kept, beyond the program's end (a document
// still open in the word processor keeps its file): the folder set (the "DocumentsFolder"
// setting), else "Vendaria" in the user's documents folder. Made when first needed.
void SetKeptDocumentFolder(const std::filesystem::path& folder);
std::filesystem::path KeptDocumentFolder();
// A new empty file there, named after what it holds ("Документ") with a unique ending.
std::filesystem::path NewKeptDocumentFile(std::string_view extension);

// Removes its file (or folder, with its content) when it goes (errors ignored).
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Shows a document to the user; false when it could not be handed over.
using TDocumentOpener = std::function<bool(const std::filesystem::path& file)>;
// Replaces the opener (tests); an empty one restores the desktop's default handler.
void SetDocumentOpener(TDocumentOpener opener);
bool OpenDocumentFile(const std::filesystem::path& file);

} // namespace vendaria
