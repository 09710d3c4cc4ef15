// A population-register plugin for tests: knows one citizen, answers in code page 1251.

#include "foundation/Cp1251.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// Exports two C functions over one fixed table: one compares an identifier with the single known
// one and returns 0 on a match, the other hands out a property of that person. Neither keeps state
// between calls, so a property can be read without a find before it.
const std::map<std::string, std::string>& person() {
    static const std::map<std::string, std::string> p = {{"FirstName", "Иван"},
                                                         {"LastName", "Петров"},
                                                         {"CAddrPopulatedPlace", "Пловдив"},
                                                         {"IdDocDate", "20200131"}};
    return p;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int VendariaPersonFind(const char* egn) {
    return std::strcmp(egn, "7501011232") == 0 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int VendariaPersonProperty(const char* name, char* buffer,
                                                                             int size) {
    auto it = person().find(name);
    const std::string value = it == person().end() ? std::string() : vendaria::cp1251::fromUtf8(it->second);
    if (size > 0) {
        // With size 3, "Иван" gives its first two letters and the terminator, yet 4 is returned:
        // the caller sees the cut.
        const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(value.size());
}
