#pragma once
// A small INI-style file of sections and key=value lines (UTF-8), as the login files use it.
// Values are kept verbatim (no trimming, no escapes), so a password survives unchanged;
// section and key names compare without regard to ASCII case. Files are replaced atomically
// and written with the mode the caller gives, so a secret is never readable by others, not
// even for a moment.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vendaria {

class TKeyFile {
public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };

    // Reads the file. Throws ELogin naming the file when it is missing or unreadable, or
    // when a line is neither a section, a key=value pair, a comment (";" or "#") nor blank.
    static TKeyFile Load(const std::filesystem::path& file);

    const std::vector<Section>& sections() const noexcept { return m_sections; }
    const Section* section(std::string_view name) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;

    // Sets a value, adding the section and key when missing. Throws ELogin when the section,
    // key or value holds a line break or the name is not usable.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void removeSection(std::string_view section);

    // Writes the file through a temporary file of the given mode in the same folder, then
    // renames it over the old one. Throws ELogin on failure.
    void save(const std::filesystem::path& file, mode_t mode) const;

private:
    Section* findSection(std::string_view name);

    std::vector<Section> m_sections;
};

} // namespace vendaria
