#pragma once
// TCommandLine: what the program's command line asks for. Parameters count by position and
// value only: with two or more, the first two are the user name and password of a login
// without a dialog; any parameter equal to the debug word (after trimming, any case) switches
// the database layer's debug mode on.

#include <string>
#include <vector>

namespace vendaria {

struct TCommandLine {
    std::vector<std::string> Parameters; // without the program name
    bool Silent = false;
    std::string UserName;
    std::string Password;
    bool Debug = false;

    static TCommandLine Parse(const std::vector<std::string>& parameters);
    static TCommandLine Parse(int argc, char* argv[]);
};

} // namespace vendaria
