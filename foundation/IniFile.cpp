#include "foundation/IniFile.h"

#include "foundation/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vendaria {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        };
        return lower(x) == lower(y);
    });
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

TIniFile::TIniFile(std::filesystem::path path) : m_path(std::move(path)) {
    load();
}

void TIniFile::load() {
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        const std::string text = cp1251::toUtf8(line);
        const std::string_view view = trim(text);
        if (view.empty() || view.front() == ';')
            continue;
        if (view.front() == '[' && view.back() == ']') {
            const std::string name(trim(view.substr(1, view.size() - 2)));
            auto it =
                std::ranges::find_if(m_sections, [&](const Section& s) { return sameName(s.name, name); });
            if (it == m_sections.end()) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            } else {
                current = &*it;
            }
            continue;
        }
        const auto eq = view.find('=');
        if (current == nullptr || eq == std::string_view::npos)
            continue;
        const std::string key(trim(view.substr(0, eq)));
        const std::string value(view.substr(eq + 1));
        auto it =
            std::ranges::find_if(current->entries, [&](const Entry& e) { return sameName(e.key, key); });
        if (it == current->entries.end())
            current->entries.push_back({key, value});
        else
            it->value = value;
    }
}

void TIniFile::save() const {
    std::string content;
    for (const Section& section : m_sections) {
        content += cp1251::fromUtf8("[" + section.name + "]") + "\r\n";
        for (const Entry& entry : section.entries)
            content += cp1251::fromUtf8(entry.key + "=" + entry.value) + "\r\n";
        content += "\r\n";
    }
    std::error_code ec;
    if (m_path.has_parent_path())
        std::filesystem::create_directories(m_path.parent_path(), ec);
    std::filesystem::path temporary = m_path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out)
            throw EIniFile("Cannot write " + m_path.string() + ": " + std::strerror(errno));
    }
    std::filesystem::rename(temporary, m_path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw EIniFile("Cannot write " + m_path.string() + ": " + ec.message());
    }
}

const TIniFile::Section* TIniFile::find(const std::string& section) const {
    auto it = std::ranges::find_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
    return it == m_sections.end() ? nullptr : &*it;
}

const TIniFile::Entry* TIniFile::find(const std::string& section, const std::string& key) const {
    const Section* s = find(section);
    if (s == nullptr)
        return nullptr;
    auto it = std::ranges::find_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    return it == s->entries.end() ? nullptr : &*it;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const Entry* e = find(section, key);
    return e ? e->value : def;
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    const Entry* e = find(section, key);
    if (e == nullptr)
        return def;
    const std::string_view text = trim(e->value);
    long long value = 0;
    int base = 10;
    std::string_view digits = text;
    bool negative = false;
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
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return def;
    return negative ? -value : value;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const Entry* e = find(section, key);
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
    if (value.find_first_of("\r\n") != std::string::npos || key.find_first_of("=\r\n") != std::string::npos)
        throw EIniFile("Невалиден ключ или стойност за " + m_path.filename().string() + "!!!");
    auto it = std::ranges::find_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
    if (it == m_sections.end()) {
        m_sections.push_back({section, {}});
        it = std::prev(m_sections.end());
    }
    auto entry = std::ranges::find_if(it->entries, [&](const Entry& e) { return sameName(e.key, key); });
    if (entry == it->entries.end())
        it->entries.push_back({key, value});
    else
        entry->value = value;
    save();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
    return find(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return find(section, key) != nullptr;
}

std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> TIniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            keys.push_back(e.key);
    return keys;
}

void TIniFile::EraseSection(const std::string& section) {
    const auto removed =
        std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
    if (removed > 0)
        save();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    auto it = std::ranges::find_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
    if (it == m_sections.end())
        return;
    if (std::erase_if(it->entries, [&](const Entry& e) { return sameName(e.key, key); }) > 0)
        save();
}

} // namespace vendaria
