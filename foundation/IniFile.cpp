/*
 * Loads a settings file into a list of sections and lines, answers reads from that list and writes
 * it back after changes. load() runs once, in the constructor, so later reads and saves go by the
 * list and not by the file. Each line keeps its bytes as read; a new or changed entry has none,
 * which tells save() to compose it from key and value. The lookups skip the lines before the first
 * header, which are kept only to be written back.
 */
#include "foundation/IniFile.h"

#include "foundation/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vendaria {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Folds only A-Z, so "Lang" equals "LANG", while non-ASCII bytes such as those of Cyrillic letters
// must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        };
        return lower(x) == lower(y);
    });
}

// The result is a view into the argument, which must outlive it. '\r' counts as a blank because
// load() cuts only the '\n' off a CRLF line.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string failure(const std::filesystem::path& path, int error) {
    return "Cannot write " + path.string() + ": " + std::strerror(error);
}

// Writes all bytes to a new file beside the target, flushed to disk; throws with the
// system's reason for the first call that fails.
void writeFile(const std::filesystem::path& target, const std::filesystem::path& file,
               const std::string& content) {
    // The rename in save() puts a new file in the target's place, so it is created with the
    // target's permission bits, or 0644 when there is no target.
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw EIniFile(failure(target, errno));
    size_t done = 0;
    int error = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before save() renames the file, or a crash could leave the target's
    // name on incomplete content. The first error is the one reported.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(file.c_str());
        throw EIniFile(failure(target, error));
    }
}

} // namespace

TIniFile::TIniFile(std::filesystem::path path) : m_path(std::move(path)) {
    load();
}

std::string TIniFile::encode(const std::string& utf8) const {
    return m_utf8 ? utf8 : cp1251::fromUtf8(utf8);
}

void TIniFile::load() {
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();
    // The mark is cut off so that it does not become part of the first line; save() puts it back.
    if (content.starts_with(kBom)) {
        m_utf8 = true;
        content.erase(0, kBom.size());
    }
    // Takes the lines before the first header, and guarantees the loop that back() exists.
    m_sections.push_back({});
    size_t pos = 0;
    while (pos < content.size()) {
        // The last line may lack a '\n'. Each raw gets at least one byte, so an empty raw can only
        // mean a new or changed entry.
        const size_t end = content.find('\n', pos);
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        Line line;
        line.raw = content.substr(pos, next - pos);
        pos = next;
        std::string_view bytes = line.raw;
        if (bytes.ends_with('\n'))
            bytes.remove_suffix(1);
        const std::string text = m_utf8 ? std::string(bytes) : cp1251::toUtf8(bytes);
        const std::string_view view = trim(text);
        // The two brackets differ, so a match has at least two characters and size() - 2 cannot
        // wrap; "[]" is a section with an empty name.
        if (!view.empty() && view.front() == '[' && view.back() == ']') {
            m_sections.push_back({std::string(trim(view.substr(1, view.size() - 2))), line.raw, {}});
            continue;
        }
        // The first '=' splits: "Path = a=b" gives the key "Path" and the value " a=b", whose
        // leading blank is kept.
        const auto eq = view.find('=');
        if (!view.empty() && view.front() != ';' && eq != std::string_view::npos &&
            !m_sections.back().headerRaw.empty()) {
            line.entry = true;
            line.key = std::string(trim(view.substr(0, eq)));
            line.value = std::string(view.substr(eq + 1));
        }
        m_sections.back().lines.push_back(std::move(line)); // understood or not, it stays
    }
}

void TIniFile::save() const {
    std::string content = m_utf8 ? std::string(kBom) : std::string();
    // Ends a last line that was read without a terminator, so that what follows starts on its own
    // line.
    const auto endLine = [&] {
        if (!content.empty() && content.back() != '\n' && content != kBom)
            content += "\r\n";
    };
    for (const Section& section : m_sections) {
        if (!section.headerRaw.empty()) {
            endLine();
            content += section.headerRaw;
        } else if (!section.name.empty()) {
            endLine();
            content += encode("[" + section.name + "]") + "\r\n";
        }
        for (const Line& line : section.lines) {
            endLine();
            content += line.raw.empty() ? encode(line.key + "=" + line.value) + "\r\n" : line.raw;
        }
        if (section.headerRaw.empty() && !section.name.empty())
            content += "\r\n"; // a new section ends with a blank line
    }
    std::error_code ec;
    if (std::filesystem::is_directory(m_path, ec))
        throw EIniFile(failure(m_path, EISDIR));
    if (m_path.has_parent_path()) {
        std::filesystem::create_directories(m_path.parent_path(), ec);
        if (ec)
            throw EIniFile("Cannot write " + m_path.string() + ": " + ec.message());
    }
    // rename() works only within one file system, so the temporary file sits beside the target.
    // The swap is one step: a reader finds the old content or the new, not a mix.
    std::filesystem::path temporary = m_path;
    temporary += ".new";
    writeFile(m_path, temporary, content);
    if (::rename(temporary.c_str(), m_path.c_str()) != 0) {
        // Taken first, because unlink() may change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        throw EIniFile(failure(m_path, error));
    }
}

// The pointer leads into m_sections and holds only until sections or lines are added or removed.
const TIniFile::Line* TIniFile::findLine(const std::string& section, const std::string& key) const {
    // A key given twice (or a section given twice) reads as its last occurrence.
    const Line* found = nullptr;
    for (const Section& s : m_sections)
        if (!s.headerRaw.empty() || !s.name.empty())
            if (sameName(s.name, section))
                for (const Line& line : s.lines)
                    if (line.entry && sameName(line.key, key))
                        found = &line;
    return found;
}

TIniFile::Line* TIniFile::findLine(const std::string& section, const std::string& key) {
    return const_cast<Line*>(std::as_const(*this).findLine(section, key));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const Line* e = findLine(section, key);
    // "Key=" gives an empty text; def is for a missing key only.
    return e ? e->value : def;
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    const Line* e = findLine(section, key);
    if (e == nullptr)
        return def;
    const std::string_view text = trim(e->value);
    long long value = 0;
    int base = 10;
    std::string_view digits = text;
    bool negative = false;
    // from_chars takes neither a plus sign nor a base prefix, so they are stripped first: "-0x1F"
    // leaves "1F" in base 16, which is 31, and returns -31.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    } else if (!digits.empty() && digits.front() == '$') {
        base = 16;
        digits.remove_prefix(1);
    }
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The digits must fill the whole text: "12px" stops at 'p' and gives def, as does a number too
    // large for 64 bits.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return def;
    return negative ? -value : value;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const Line* e = findLine(section, key);
    if (e == nullptr)
        return def;
    const std::string_view text = trim(e->value);
    if (text == "1" || sameName(text, "true"))
        return true;
    if (text == "0" || sameName(text, "false"))
        return false;
    return def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (cp1251::findUnencodable(section) || cp1251::findUnencodable(key) || cp1251::findUnencodable(value))
        throw EIniFile("Текстът съдържа знак, който не може да бъде записан в " + m_path.filename().string() +
                       "!!!");
    // A line break would split the line, and an '=' in the key would move the split when the file
    // is read back. The value may hold '=', as load() splits at the first one.
    if (value.find_first_of("\r\n") != std::string::npos || key.find_first_of("=\r\n") != std::string::npos ||
        section.find_first_of("[]\r\n") != std::string::npos)
        throw EIniFile("Невалиден ключ или стойност за " + m_path.filename().string() + "!!!");
    if (Line* line = findLine(section, key)) {
        // An entry that already holds the value keeps its bytes, though the file is still written.
        // The comparison is exact: "Key= 5" holds " 5", so writing "5" recomposes the line as
        // "Key=5".
        if (line->value == value && !line->raw.empty())
            return save();
        line->value = value;
        line->raw.clear(); // written anew
        return save();
    }
    // A new key goes after the last entry of the section's last occurrence (before the blank
    // line or comments that end it); a new section at the end of the file.
    auto it = std::find_if(m_sections.rbegin(), m_sections.rend(), [&](const Section& s) {
        return (!s.headerRaw.empty() || !s.name.empty()) && sameName(s.name, section);
    });
    Line line;
    line.entry = true;
    line.key = key;
    line.value = value;
    if (it == m_sections.rend()) {
        m_sections.push_back({section, {}, {std::move(line)}});
    } else {
        auto& lines = it->lines;
        // base() of the reverse iterator is the place just after the last entry. With the lines
        // A=1, B=2 and a blank one, the new key goes in at index 2; with no entry at all, base()
        // is begin() and the key comes first under the header.
        auto last = std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return l.entry; });
        lines.insert(last.base(), std::move(line));
    }
    save();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
    return std::ranges::any_of(m_sections, [&](const Section& s) {
        return (!s.headerRaw.empty() || !s.name.empty()) && sameName(s.name, section);
    });
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return findLine(section, key) != nullptr;
}

std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        if ((!s.headerRaw.empty() || !s.name.empty()) &&
            std::ranges::none_of(names, [&](const std::string& n) { return sameName(n, s.name); }))
            names.push_back(s.name);
    return names;
}

std::vector<std::string> TIniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    for (const Section& s : m_sections)
        if ((!s.headerRaw.empty() || !s.name.empty()) && sameName(s.name, section))
            for (const Line& line : s.lines)
                if (line.entry &&
                    std::ranges::none_of(keys, [&](const std::string& k) { return sameName(k, line.key); }))
                    keys.push_back(line.key);
    return keys;
}

void TIniFile::EraseSection(const std::string& section) {
    // Each occurrence of the section goes, with its comments; when none matches, the file is not
    // written.
    const auto removed = std::erase_if(m_sections, [&](const Section& s) {
        return (!s.headerRaw.empty() || !s.name.empty()) && sameName(s.name, section);
    });
    if (removed > 0)
        save();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    size_t removed = 0;
    // Each occurrence of the key has to go: findLine() reads the last one, so removing just that
    // would bring an earlier value back.
    for (Section& s : m_sections)
        if ((!s.headerRaw.empty() || !s.name.empty()) && sameName(s.name, section))
            removed += std::erase_if(s.lines, [&](const Line& l) { return l.entry && sameName(l.key, key); });
    if (removed > 0)
        save();
}

} // namespace vendaria
