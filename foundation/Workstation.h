#pragma once
// The description of this workstation that the program registers in the database: computer
// name, network addresses, user, volume label and host name in one line. Gathering the facts
// (QueryWorkstation) is kept apart from writing them (FormatWorkstation).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vendaria {

struct TWorkstationFacts {
    std::string computerName;
    std::vector<std::array<std::uint8_t, 6>> macAddresses; // running Ethernet interfaces
    std::vector<std::string> ipAddresses;                  // of the host name
    std::string userName;
    std::string volumeLabel; // of the file system holding "/"
    std::string hostName;    // found for the first IP address
};

// "<computer> :MAC=<macs>;IP=<ips>;WL:<user>;Vol=<label>;Host=<host>", each MAC address as
// twelve lowercase hex digits followed by "\r\n" (duplicates written once), the IP addresses
// joined by ",".
std::string FormatWorkstation(const TWorkstationFacts& facts);

// Asks the system. Never fails: an unreadable item becomes its fallback ("UnkComputer",
// "UnkUser", or empty).
TWorkstationFacts QueryWorkstation();

// FormatWorkstation(QueryWorkstation()).
std::string DescribeWorkstation();

} // namespace vendaria
