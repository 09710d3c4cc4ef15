#pragma once
// Debug mode of the user interface: while the data framework's debug flag is on, every
// statement is shown in the SQL debug window before it runs, and a tray icon with the items
// "Enable Debug" and "Disable Debug" is present. Only an administrator (access level 6) may
// switch debug mode on: a request from anyone else is turned back at once.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace vendaria {

class TSimpleParams;

// The tray icon of debug mode with its menu.
class TSimpleTrayIcon : public QObject {
    Q_OBJECT
public:
    TSimpleTrayIcon();
    ~TSimpleTrayIcon() override;

    QSystemTrayIcon* Icon() const { return m_icon.get(); }
    QMenu* Menu() const { return m_menu.get(); }
    void SetClickHandler(std::function<void()> handler) { m_click = std::move(handler); }
    // "Enable Debug": sets the flag, for an administrator only.
    static void EnableDebug();
    static void DisableDebug();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::function<void()> m_click;
};

// Plugs the debug window into the data framework's statement hook and the tray icon into its
// debug listener; UninstallSqlDebugging takes both out again.
void InstallSqlDebugging();
void UninstallSqlDebugging();
// The tray icon while debug mode is on (nullptr otherwise).
TSimpleTrayIcon* SqlDebugTrayIcon();

// The statement hook: shows the debug window for an administrator and returns the statement
// to run; for anyone else the statement passes unchanged.
std::string DebugStatement(const std::string& sql, TSimpleParams* values, TSimpleParams* keys);

} // namespace vendaria
