/*
 * Reads, edits and writes a small file of sections and key=value lines. Load parses it into an
 * ordered list of sections, each with ordered entries; value and set search that list by name, and
 * save writes it back in the same order. Comments and blank lines are dropped on reading, so a
 * load followed by a save loses them. Changes made by set and removeSection stay in memory until
 * save is called.
 */
#include "shell/login/KeyFile.h"

#include "shell/login/LoginFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vendaria {

namespace {

// Only A to Z are folded, independent of the locale; other bytes, such as those of Cyrillic
// letters in UTF-8, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

TKeyFile TKeyFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ELogin("Липсва файлът " + file.string() + "!!!");
    TKeyFile result;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline removes only the line feed, so without this a file with Windows line ends would
        // leave a carriage return at the end of each value, passwords included.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';' || line[first] == '#')
            continue;
        if (line[first] == '[') {
            const std::size_t close = line.find(']', first);
            if (close == std::string::npos || line.find_first_not_of(" \t", close + 1) != std::string::npos)
                throw ELogin("Грешен ред " + std::to_string(number) + " във файла " + file.string() + "!!!");
            result.m_sections.push_back({line.substr(first + 1, close - first - 1), {}});
            continue;
        }
        // The first equals sign splits the line, so "k=a=b" gives the value "a=b". Comment marks
        // count only at the start of a line, so "k=a;b#c" keeps "a;b#c".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || result.m_sections.empty())
            throw ELogin("Грешен ред " + std::to_string(number) + " във файла " + file.string() + "!!!");
        std::string key = line.substr(first, equals - first);
        // Blanks around the key go but those of the value stay: "  User = x" gives the key "User"
        // and the value " x".
        key.erase(key.find_last_not_of(" \t") + 1);
        result.m_sections.back().entries.emplace_back(std::move(key), line.substr(equals + 1));
    }
    if (in.bad())
        throw ELogin("Файлът " + file.string() + " не може да бъде прочетен!!!");
    return result;
}

const TKeyFile::Section* TKeyFile::section(std::string_view name) const {
    // The first match wins, so a later section of the same name is reached neither by value nor by
    // set, though removeSection erases them all.
    auto it = std::ranges::find_if(m_sections, [&](const Section& s) { return SameName(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

TKeyFile::Section* TKeyFile::findSection(std::string_view name) {
    // Casting const away is sound because this method is not const, so the sections it reaches are
    // not const objects either.
    return const_cast<Section*>(std::as_const(*this).section(name));
}

std::optional<std::string> TKeyFile::value(std::string_view sectionName, std::string_view key) const {
    const Section* s = section(sectionName);
    if (s == nullptr)
        return std::nullopt;
    for (const auto& [k, v] : s->entries)
        if (SameName(k, key))
            return v;
    return std::nullopt;
}

std::string TKeyFile::value(std::string_view sectionName, std::string_view key,
                            std::string_view fallback) const {
    return value(sectionName, key).value_or(std::string(fallback));
}

void TKeyFile::set(std::string_view sectionName, std::string_view key, std::string_view text) {
    // All checks run before anything changes, so a throw leaves the contents as they were. A key
    // "a=b" with the value "c" would read back as the key "a" with the value "b=c".
    if (sectionName.empty() || sectionName.find_first_of("[]") != std::string_view::npos ||
        HasLineBreak(sectionName) || key.empty() || key.find('=') != std::string_view::npos ||
        HasLineBreak(key))
        throw ELogin("Неприемливо име на раздел или ключ: " + std::string(sectionName) + "/" +
                     std::string(key));
    if (HasLineBreak(text))
        throw ELogin("Стойността на " + std::string(key) + " не може да съдържа нов ред!!!");
    Section* s = findSection(sectionName);
    if (s == nullptr) {
        m_sections.push_back({std::string(sectionName), {}});
        // The pointer is taken after push_back, which may move the sections to new storage.
        s = &m_sections.back();
    }
    for (auto& [k, v] : s->entries)
        if (SameName(k, key)) {
            v = text;
            return;
        }
    s->entries.emplace_back(std::string(key), std::string(text));
}

void TKeyFile::removeSection(std::string_view name) {
    std::erase_if(m_sections, [&](const Section& s) { return SameName(s.name, name); });
}

void TKeyFile::save(const std::filesystem::path& file, mode_t mode) const {
    std::string text;
    for (const Section& s : m_sections) {
        if (!text.empty())
            text += '\n';
        text += '[' + s.name + "]\n";
        for (const auto& [k, v] : s.entries)
            text += k + '=' + v + '\n';
    }
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within the same file system.
    std::string temp = file.string() + ".XXXXXX";
    const int fd = mkstemp(temp.data()); // created with mode 0600
    if (fd < 0)
        throw ELogin("Файлът " + file.string() + " не може да бъде записан: " + SystemError());
    bool ok = fchmod(fd, mode) == 0;
    // write may take only part of the text, so done advances by what was accepted; an interrupted
    // call is simply repeated.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The data is forced to disk before the rename, so that a crash does not leave the new name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // The message is fetched now because close may change errno.
    const std::string error = ok ? std::string() : SystemError();
    // close stands on the left so that it runs even after an earlier failure and the descriptor is
    // not leaked.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        // An empty error means that close or rename failed, and errno still holds the cause; it is
        // read before unlink can overwrite it.
        const std::string reason = error.empty() ? SystemError() : error;
        ::unlink(temp.c_str());
        throw ELogin("Файлът " + file.string() + " не може да бъде записан: " + reason);
    }
}

} // namespace vendaria
