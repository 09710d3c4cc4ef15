/*
 * Connects the data framework's debug flag to the user interface through two callbacks: one passes
 * a statement through a modal window before it runs, the other creates or destroys the tray icon
 * when the flag changes. The icon sits in one static pointer shared by the listener, the accessor
 * and the uninstaller. Installing registers both callbacks and then applies the current flag, so a
 * flag set earlier also takes effect.
 */
#include "controls/SqlDebugMode.h"

#include "controls/AccessLevel.h"
#include "controls/Prompt.h"
#include "controls/SqlDebugWindow.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vendaria {

namespace {
std::unique_ptr<TSimpleTrayIcon>& trayIcon() {
    static std::unique_ptr<TSimpleTrayIcon> icon;
    return icon;
}

// Turning the flag on twice keeps the existing icon, together with its click handler.
void debugChanged(bool on) {
    if (!on) {
        trayIcon().reset();
        return;
    }
    if (!HasAccessLevel(kAdministratorLevel)) {
        TSimpleDatabase::SetDebug(false); // only an administrator may see the statements
        return;
    }
    if (!trayIcon())
        trayIcon() = std::make_unique<TSimpleTrayIcon>();
}
} // namespace

TSimpleTrayIcon::TSimpleTrayIcon()
    : m_menu(std::make_unique<QMenu>()), m_icon(std::make_unique<QSystemTrayIcon>()) {
    m_menu->addAction(QStringLiteral("Enable Debug"), &TSimpleTrayIcon::EnableDebug);
    m_menu->addAction(QStringLiteral("Disable Debug"), &TSimpleTrayIcon::DisableDebug);
    m_icon->setIcon(QApplication::windowIcon());
    m_icon->setToolTip(QApplication::applicationDisplayName());
    // The tray icon does not own its menu. m_menu is declared before m_icon, so the icon is
    // destroyed first and never refers to a freed menu.
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason r) {
                         if (r == QSystemTrayIcon::Trigger && m_click)
                             m_click();
                     });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Prompt().ShowMessage(QStringLiteral("Failed creating tray icon!!!")); // debug mode stays on
        return;
    }
    m_icon->show();
}

TSimpleTrayIcon::~TSimpleTrayIcon() {
    if (m_icon)
        m_icon->hide();
}

void TSimpleTrayIcon::EnableDebug() {
    if (HasAccessLevel(kAdministratorLevel))
        TSimpleDatabase::SetDebug(true);
}

void TSimpleTrayIcon::DisableDebug() {
    // Leaving debug mode frees this icon; do it once the menu's signal has returned.
    QMetaObject::invokeMethod(
        qApp, [] { TSimpleDatabase::SetDebug(false); }, Qt::QueuedConnection);
}

TSimpleTrayIcon* SqlDebugTrayIcon() {
    return trayIcon().get();
}

std::string DebugStatement(const std::string& sql, TSimpleParams* values, TSimpleParams* keys) {
    if (!TSimpleDatabase::Debug() || !HasAccessLevel(kAdministratorLevel))
        return sql;
    // exec() holds the statement back until the window closes. By then the window has written
    // changed values into the parameters, and the text is read while the window still exists.
    TSqlDebugWindow window(sql, values, keys, QApplication::activeWindow());
    window.exec();
    return window.Statement();
}

void InstallSqlDebugging() {
    SetSqlDebugHook(&DebugStatement);
    TSimpleDatabase::SetDebugListener(&debugChanged);
    debugChanged(TSimpleDatabase::Debug());
}

void UninstallSqlDebugging() {
    SetSqlDebugHook(nullptr);
    TSimpleDatabase::SetDebugListener(nullptr);
    trayIcon().reset();
}

} // namespace vendaria
