/*
 * Keeps driver parameters in a vector searched from the front, so they stay in the order they were
 * first set. Lookups, replacements and removals share one case-insensitive comparison, which lets
 * set() hold a single entry per name.
 */
#include "data/driver/Driver.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void DriverParams::set(const std::string& name, const std::string& value) {
    for (auto& item : m_items) {
        if (sameName(item.first, name)) {
            // The item keeps its place and first spelling: setting "PASSWORD" after "Password"
            // changes only the value.
            item.second = value;
            return;
        }
    }
    m_items.emplace_back(name, value);
}

// The pointer leads into m_items, so an appending set(), a remove() or a clear() can invalidate
// it.
const std::string* DriverParams::find(const std::string& name) const {
    for (const auto& item : m_items)
        if (sameName(item.first, name))
            return &item.second;
    return nullptr;
}

std::string DriverParams::value(const std::string& name, const std::string& fallback) const {
    const std::string* found = find(name);
    return found ? *found : fallback;
}

void DriverParams::remove(const std::string& name) {
    std::erase_if(m_items, [&](const auto& item) { return sameName(item.first, name); });
}

} // namespace vendaria
