#pragma once
// The frame of a screenshot tool: the output folder from the command line, a demonstration
// database (embedded Firebird, in a temporary folder removed at the end) opened as the shared
// connection, the administrator logged in with the code lists loaded, and every message
// recorded instead of shown. On a failure the messages shown so far are printed.

#include "data/Value.h"

#include <QDir>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vendaria {

// fill runs on the new database before the login; shoot saves the pictures into the folder.
// Returns the tool's exit code.
int RunScreenshots(int argc, char** argv, const char* tool, const std::function<void()>& fill,
                   const std::function<void(const QDir&)>& shoot);

// Runs a statement of the demonstration data on the shared connection; values bind :P0, :P1, ...
void ExecDemo(const std::string& sql, const std::vector<Value>& values = {});
// Saves the window's picture as folder/name and prints the file's name; raises when it cannot.
void SaveWindowPicture(QWidget& window, const QDir& folder, const char* name);

} // namespace vendaria
