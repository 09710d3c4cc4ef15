#pragma once
// TfrmQuickMenu ("Бързо меню"): a small tool window beside the first register window that
// shows it, with buttons that open the notices, permits, temporary-permits and categorization
// registers on their add tab filled from the notice, site and holder of the document last
// viewed in another register window. Also the registry of open register windows (one per
// register) and of the registers' filling entry points.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QPushButton;

namespace vendaria {

class TfrmRegister;

// The registers the quick menu can open, by payment type.
enum TQuickRegister : int { qrPermits = 1, qrTempPermits = 2, qrNotices = 3, qrCategorize = 4 };

class TRegisterWindows {
public:
    // Opens a register's window on its add tab filled from notice, site and holder.
    using TFillOpener = std::function<void(QWidget* parent, int notice, int site, int holder)>;

    static void SetOpener(int payType, TFillOpener opener);
    static bool HasOpener(int payType);
    // The open window of a register, if any.
    static TfrmRegister* Open(int payType);
    // A register window announces itself for its lifetime: the quick menu follows it.
    static void Add(TfrmRegister* window);
    static void Remove(TfrmRegister* window);
};

class TfrmQuickMenu : public QWidget {
    Q_OBJECT
public:
    // The menu, created on first use.
    static TfrmQuickMenu& Instance();
    static bool Exists();

    // Shows the menu for a register window (the first one owns it and places it beside itself).
    void ShowFor(TfrmRegister* window);
    void HideFor(TfrmRegister* window);
    // The keys of the document a register window shows (its owner's own are ignored).
    void SetKeys(TfrmRegister* window, int notice, int site, int holder);
    int Notice() const { return m_notice; }
    int Site() const { return m_site; }
    int Holder() const { return m_holder; }
    TfrmRegister* Owner() const { return m_owner; }
    // A register window closes: the owner takes the menu with it.
    void WindowClosed(TfrmRegister* window);
    // The action of a register's button.
    void OpenRegister(int payType);

    QPushButton *btnNotices, *btnPermits, *btnTempPermits, *btnCategorize;

private:
    TfrmQuickMenu();
    void place();
    QPointer<TfrmRegister> m_owner;
    int m_notice = 0, m_site = 0, m_holder = 0;
    int m_nested = 0;
    QPoint m_home;
};

} // namespace vendaria
