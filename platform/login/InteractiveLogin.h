#pragma once
// The dialogs of the login libraries as their exports use them, and how those exports report
// a failure: on standard error, and in a message box when the call is interactive.

#include <optional>
#include <string_view>

class QWidget;

namespace vendaria {

class TLoginService;
struct TApplicationDatabase;

// True when this process runs a Qt widgets application (the dialogs need one).
bool HasWidgetsApplication();

// Writes "<library>: <message>" to standard error; when interactive and a widgets application
// runs, also shows the message in an error box. Never pass a password in the message.
void ReportLoginError(std::string_view library, std::string_view message, bool interactive, QWidget* parent);

// Shows the login dialog for an application. Returns the id of the granted user, or nothing
// when the user cancelled or used up the attempts. Throws ELogin without a widgets application.
std::optional<int> RunLoginDialog(QWidget* parent, const TLoginService& service,
                                  const TApplicationDatabase& application, int attempts);

// Shows the password change dialog for a user. Returns true when the password was changed.
// Throws ELogin without a widgets application or for an unknown user.
bool RunPasswordChangeDialog(QWidget* parent, TLoginService& service, int userId);

} // namespace vendaria
