#pragma once
// The frame of a screenshot tool: the output folder from the command line, a demonstration
// database (embedded Firebird, in a temporary folder removed at the end) opened as the shared
// connection, the administrator logged in with the code lists loaded, and every message
// recorded instead of shown. On a failure the messages shown so far are printed.

#include <QDir>
#include <functional>

namespace vendaria {

// fill runs on the new database before the login; shoot saves the pictures into the folder.
// Returns the tool's exit code.
int RunScreenshots(int argc, char** argv, const char* tool, const std::function<void()>& fill,
                   const std::function<void(const QDir&)>& shoot);

} // namespace vendaria
