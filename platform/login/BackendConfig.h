#pragma once
// The configuration files of the two login libraries, in the login folder: MrvCfg.ini
// (libMrvLogin.so; one section per login-data name) and OstrelConfig.xml (libOstrelDll.so).
// Their presence also tells the program which library to use.

#include <filesystem>
#include <string>
#include <string_view>

namespace vendaria {

struct TBackendConfig {
    static constexpr int DefaultAttempts = 3;

    // How many wrong passwords the login dialog accepts before it gives up (1 to 10).
    int attempts = DefaultAttempts;
};

// Reads the section of the login-data name from MrvCfg.ini in the folder. Throws ELogin when
// the file or the section is missing or a value is wrong.
TBackendConfig ReadMrvConfig(const std::filesystem::path& folder, std::string_view loginDataName);

// Reads OstrelConfig.xml in the folder. Throws ELogin when it is missing or malformed.
TBackendConfig ReadOstrelConfig(const std::filesystem::path& folder);

// The text of a fresh configuration file, as the administration tool writes it.
std::string DefaultMrvConfigText();
std::string DefaultOstrelConfigText();

} // namespace vendaria
