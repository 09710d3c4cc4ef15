#pragma once
// TDocxPackage: a Word package (.docx, a zip of XML parts) held in memory part by part. It
// creates a minimal new document or opens an existing file, reads and replaces parts, and
// saves the whole package so that the target file is replaced only once it is complete.

#include "foundation/Exception.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vendaria {

// The package cannot be read or written, or a part is missing.
VENDARIA_EXCEPTION(EDocx, Exception);

class TDocxPackage {
public:
    static constexpr const char* kContentTypes = "[Content_Types].xml";
    static constexpr const char* kDocument = "word/document.xml";
    static constexpr const char* kStyles = "word/styles.xml";
    // What Open accepts: a template larger than this once unpacked, or with more parts, is
    // refused with a message instead of being read into memory.
    static constexpr unsigned long long kMaxUncompressedBytes = 64ull * 1024 * 1024;
    static constexpr unsigned long long kMaxEntries = 2000;

    // An empty package (no parts at all).
    TDocxPackage() = default;
    // A new document: content types, relationships, styles and an empty body.
    static TDocxPackage CreateDocument();
    // Reads every part of an existing package (within the limits above).
    static TDocxPackage Open(const std::filesystem::path& path);

    bool HasPart(const std::string& name) const;
    const std::string& ReadPart(const std::string& name) const; // EDocx when missing
    // Replaces the part's content, or adds the part at the end when it is missing.
    void ReplacePart(const std::string& name, std::string content);
    void RemovePart(const std::string& name);
    std::vector<std::string> PartNames() const;

    // Writes the package. The file is written beside the target and put in its place at the
    // end, so a failed save leaves an existing file as it was.
    void Save(const std::filesystem::path& path) const;

private:
    std::vector<std::pair<std::string, std::string>> m_parts; // in package order
};

} // namespace vendaria
