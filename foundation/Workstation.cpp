/*
 * Collects facts that identify the machine from sysfs, the resolver, the environment, the user
 * database and the disk label links, and writes them as one text. QueryWorkstation reads the
 * computer name first, because the address lookup starts from it. FormatWorkstation works on the
 * gathered facts alone and asks the system nothing, so equal facts give equal text.
 */
#include "foundation/Workstation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendaria {

namespace {

namespace fs = std::filesystem;

// The first line of a small system file, or empty.
std::string readLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool parseMac(const std::string& text, std::array<std::uint8_t, 6>& mac) {
    unsigned b[6];
    char tail = 0;
    // The trailing %c catches surplus text: six pairs and nothing more give 6, while a longer
    // hardware address also fills tail, gives 7 and is refused.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                    &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<std::uint8_t>(b[i]);
    return true;
}

std::string computerName() {
    char name[256] = {};
    // The last byte is held back, so the zero-filled array stays terminated even when the name is
    // cut.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Running Ethernet interfaces (type 1 = ARPHRD_ETHER, state "up"), without the loopback and
// the virtual tap/tun ones, in the order of their names.
std::vector<std::array<std::uint8_t, 6>> macAddresses() {
    std::vector<std::pair<std::string, std::array<std::uint8_t, 6>>> found;
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo" || name.starts_with("tap") || name.starts_with("tun"))
            continue;
        if (readLine(entry.path() / "type") != "1" || readLine(entry.path() / "operstate") != "up")
            continue;
        std::array<std::uint8_t, 6> mac{};
        if (parseMac(readLine(entry.path() / "address"), mac))
            found.emplace_back(name, mac);
    }
    // Directory order is not fixed; sorting by name keeps the description the same from one run to
    // the next.
    std::sort(found.begin(), found.end());
    std::vector<std::array<std::uint8_t, 6>> macs;
    for (const auto& item : found)
        macs.push_back(item.second);
    return macs;
}

// The addresses of the host name and the name found for the first of them.
void addressesOf(const std::string& host, TWorkstationFacts& facts) {
    if (host.empty())
        return;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One socket type, so the resolver does not list an address again for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0)
        return;
    for (const addrinfo* item = list; item; item = item->ai_next) {
        char text[NI_MAXHOST] = {};
        if (getnameinfo(item->ai_addr, item->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        if (std::find(facts.ipAddresses.begin(), facts.ipAddresses.end(), text) != facts.ipAddresses.end())
            continue;
        facts.ipAddresses.emplace_back(text);
        // The size is 1 only just after the first address is stored, so the reverse lookup runs at
        // most once. NI_NAMEREQD makes it fail rather than return the numeric form, and hostName
        // then stays empty.
        if (facts.ipAddresses.size() == 1) {
            char name[NI_MAXHOST] = {};
            if (getnameinfo(item->ai_addr, item->ai_addrlen, name, sizeof name, nullptr, 0, NI_NAMEREQD) == 0)
                facts.hostName = name;
        }
    }
    freeaddrinfo(list);
}

std::string userName() {
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives return value 0 and a null result, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    return "UnkUser";
}

// udev writes unusual characters of a label as "\xNN" in the link name.
std::string decodeLabel(const std::string& name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned code = 0;
        const char* hex = name.data() + i + 2;
        // For "My\x20Disk" the digits at i + 2 and i + 3 give 0x20, a space; i then moves by 3 and
        // the loop adds the fourth. An escape cut short or with a non-hex digit is copied as it
        // stands.
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
            std::from_chars(hex, hex + 2, code, 16).ptr == hex + 2) {
            label.push_back(static_cast<char>(code));
            i += 3;
        } else {
            label.push_back(name[i]);
        }
    }
    return label;
}

// The label of the block device that holds "/", when the system lists one.
std::string rootVolumeLabel() {
    struct stat root {};
    if (stat("/", &root) != 0)
        return {};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", error)) {
        struct stat device {};
        // stat follows the link to the device node, whose own number (st_rdev) is compared with
        // the number of the device that "/" lies on (st_dev).
        if (stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
            device.st_rdev == root.st_dev)
            return decodeLabel(entry.path().filename().string());
    }
    return {};
}

} // namespace

std::string FormatWorkstation(const TWorkstationFacts& facts) {
    std::string macs;
    std::vector<std::array<std::uint8_t, 6>> seen;
    for (const auto& mac : facts.macAddresses) {
        if (std::find(seen.begin(), seen.end(), mac) != seen.end())
            continue;
        seen.push_back(mac);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%.2x%.2x%.2x%.2x%.2x%.2x", mac[0], mac[1], mac[2], mac[3], mac[4],
                      mac[5]);
        macs.append(hex).append("\r\n");
    }
    std::string ips;
    for (const auto& ip : facts.ipAddresses) {
        if (!ips.empty())
            ips += ',';
        ips += ip;
    }
    // An empty fact keeps its label: without any network addresses the text reads " :MAC=;IP=;WL:"
    // after the computer name.
    std::string text = facts.computerName;
    text.append(" :MAC=").append(macs);
    text.append(";IP=").append(ips);
    text.append(";WL:").append(facts.userName);
    text.append(";Vol=").append(facts.volumeLabel);
    text.append(";Host=").append(facts.hostName);
    return text;
}

TWorkstationFacts QueryWorkstation() {
    TWorkstationFacts facts;
    // The raw name is kept apart from its fallback, so an unreadable name skips the address lookup
    // instead of asking the resolver for "UnkComputer".
    const std::string host = computerName();
    facts.computerName = host.empty() ? "UnkComputer" : host;
    facts.macAddresses = macAddresses();
    addressesOf(host, facts);
    facts.userName = userName();
    facts.volumeLabel = rootVolumeLabel();
    return facts;
}

std::string DescribeWorkstation() {
    return FormatWorkstation(QueryWorkstation());
}

} // namespace vendaria
