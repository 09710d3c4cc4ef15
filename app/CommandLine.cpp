/*
 * Turns the program's arguments into a TCommandLine; the argc/argv form drops the program name and
 * leaves the rest to the vector form.
 */
#include "app/CommandLine.h"

#include "data/SimpleManager.h"
#include "foundation/TextUtils.h"

namespace vendaria {

TCommandLine TCommandLine::Parse(const std::vector<std::string>& parameters) {
    TCommandLine line;
    line.Parameters = parameters;
    if (parameters.size() >= 2) {
        line.Silent = true;
        line.UserName = parameters[0];
        line.Password = parameters[1];
    }
    // Position does not matter here: a single parameter can set Debug while Silent stays false.
    const std::string word = DebugSwitchWord();
    for (const std::string& p : parameters)
        if (UpperCase(TrimSet(p, " \t")) == word)
            line.Debug = true;
    return line;
}

TCommandLine TCommandLine::Parse(int argc, char* argv[]) {
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    return Parse(parameters);
}

} // namespace vendaria
