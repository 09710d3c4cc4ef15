#pragma once
// ProductVersion: the program's version (major.minor.release.build, from the build) and its
// comparison with the version the database declares in system string 0.

#include <string>

namespace vendaria {

class ProductVersion {
public:
    // The running program's version; empty when the build carries none.
    static std::string ProgramVersion();
    // Both trimmed; a database version that is a whole number must equal the program's
    // exactly; otherwise both lose everything from their last "." on and the rests are
    // compared without regard to case.
    static bool Matches(const std::string& program, const std::string& database);
};

} // namespace vendaria
