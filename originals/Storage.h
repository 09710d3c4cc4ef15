#pragma once
// IStorage: where the files of originals live. Files are addressed by a folder and a name
// relative to the storage's root; downloads go to the storage's local folder.

#include "foundation/Exception.h"

#include <filesystem>
#include <string>

namespace vendaria {

VENDARIA_EXCEPTION(EStorageException, Exception);

class IStorage {
public:
    virtual ~IStorage() = default;
    // Where downloads are written; empty: the default (TEMP, else the program's folder).
    virtual void SetLocalFolder(const std::filesystem::path& folder) = 0;
    virtual const std::filesystem::path& LocalFolder() const = 0;
    // Creates the folder below the root when missing.
    virtual void EnsureFolder(const std::string& folder) = 0;
    // A new unique file name (a GUID without braces and dashes).
    virtual std::string NewFileName() = 0;
    // Stores the local file as folder + "/" + name (an empty name: a new one); returns the
    // stored name.
    virtual std::string UploadFile(const std::filesystem::path& localPath, const std::string& folder,
                                   const std::string& name) = 0;
    // Fetches the stored name ("folder/file") into the local folder as file + extension and
    // returns the local path; a marked copy ("folder/~file") is preferred when one exists.
    virtual std::filesystem::path DownloadFile(const std::string& storedName,
                                               const std::string& extension) = 0;
};

} // namespace vendaria
