#pragma once
// TWorkFolder: the program's private folder for temporary files. Created with mkdtemp (mode
// 0700) under the system's temporary folder, removed with its whole content when the object
// goes (at program end).

#include <filesystem>

namespace vendaria {

class TWorkFolder {
public:
    TWorkFolder() = default;
    ~TWorkFolder();
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    // Creates a new private folder (removing the previous one of this object); raises
    // "Грешка при създаване на папка за временни файлове!!!\r\n" + the system's message.
    void Create(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    // Removes the folder and everything in it, ignoring errors.
    void Remove() noexcept;
    // The folder with a final separator; empty before Create.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The program-wide work folder (owned by the start-up; empty path outside a run).
const std::filesystem::path& WorkFolderPath();
void SetWorkFolderPath(const std::filesystem::path& path);

} // namespace vendaria
