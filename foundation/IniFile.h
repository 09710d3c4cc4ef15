#pragma once
// TIniFile: a settings file of sections with Key=Value lines, kept in code page 1251 on disk
// and in UTF-8 in memory (MrvVendaria.ini and the grid export's saved views). Section and key
// names compare without regard to Latin letter case. Writing changes only the lines it must:
// every other line (comments, blank lines, lines the reader does not understand, the
// layout of untouched entries) is written back byte for byte. A file that starts with a
// UTF-8 byte order mark is read and written as UTF-8, the mark kept.

#include "foundation/Exception.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vendaria {

// The file cannot be read or written, or a text has no code page 1251 form.
VENDARIA_EXCEPTION(EIniFile, Exception);

class TIniFile {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit TIniFile(std::filesystem::path path);

    const std::filesystem::path& FileName() const { return m_path; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The value as a whole number; def when missing or not a number.
    long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
    // "1"/"0" (also "true"/"false", any case); def otherwise.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Changes the value in memory and writes the file at once (atomically replaced).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

private:
    struct Line {
        std::string raw; // the bytes as read, terminator included; empty for a new or changed entry
        bool entry = false;
        std::string key, value; // an entry's, in UTF-8
    };
    struct Section {
        std::string name;      // empty for the lines before the first section header
        std::string headerRaw; // the header line as read; empty for a new section
        std::vector<Line> lines;
    };

    Line* findLine(const std::string& section, const std::string& key);
    const Line* findLine(const std::string& section, const std::string& key) const;
    void load();
    void save() const;
    std::string encode(const std::string& utf8) const;

    std::filesystem::path m_path;
    std::vector<Section> m_sections; // in file order; a name may occur twice
    bool m_utf8 = false;             // the file started with a UTF-8 byte order mark
};

} // namespace vendaria
