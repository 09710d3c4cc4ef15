/*
 * Keeps two process-wide maps, opening functions and open windows by register number, and one
 * floating menu that uses both. A register window enters the map when built and leaves it when
 * destroyed; when showing a document it calls ShowFor and then SetKeys. A button press goes
 * through OpenRegister, which refills an open window with the stored keys or starts a new one
 * through its opener. The menu lives as long as the window that first showed it.
 */
#include "documents/TfrmQuickMenu.h"

#include "documents/TfrmRegister.h"
#include "documents/TfrmeDocument.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

namespace vendaria {

namespace {

std::map<int, TRegisterWindows::TFillOpener>& openers() {
    static std::map<int, TRegisterWindows::TFillOpener> map;
    return map;
}

std::map<int, TfrmRegister*>& openWindows() {
    static std::map<int, TfrmRegister*> map;
    return map;
}

// Returned by reference so that Instance and WindowClosed can change the pointer itself.
TfrmQuickMenu*& instance() {
    static TfrmQuickMenu* menu = nullptr;
    return menu;
}

} // namespace

void TRegisterWindows::SetOpener(int payType, TFillOpener opener) {
    openers()[payType] = std::move(opener);
}

bool TRegisterWindows::HasOpener(int payType) {
    return openers().count(payType) > 0;
}

TfrmRegister* TRegisterWindows::Open(int payType) {
    auto it = openWindows().find(payType);
    return it == openWindows().end() ? nullptr : it->second;
}

void TRegisterWindows::Add(TfrmRegister* window) {
    openWindows()[window->Description().payType()] = window;
}

void TRegisterWindows::Remove(TfrmRegister* window) {
    auto it = openWindows().find(window->Description().payType());
    // A later window of the same register may have replaced this entry, and then the newer one
    // must stay.
    if (it != openWindows().end() && it->second == window)
        openWindows().erase(it);
    if (TfrmQuickMenu::Exists())
        TfrmQuickMenu::Instance().WindowClosed(window);
}

TfrmQuickMenu& TfrmQuickMenu::Instance() {
    if (!instance())
        instance() = new TfrmQuickMenu;
    return *instance();
}

bool TfrmQuickMenu::Exists() {
    return instance() != nullptr;
}

TfrmQuickMenu::TfrmQuickMenu() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmQuickMenu"));
    setWindowTitle(QStringLiteral("Бързо меню"));
    auto* layout = new QVBoxLayout(this);
    struct Button {
        QPushButton** button;
        const char* caption;
        int payType;
    } buttons[] = {{&btnNotices, "Уведомления", qrNotices},
                   {&btnPermits, "Разрешителни", qrPermits},
                   {&btnTempPermits, "Вр. разр.", qrTempPermits},
                   {&btnCategorize, "Категор.", qrCategorize}};
    for (Button& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption));
        layout->addWidget(*b.button);
        // Copied because the button table ends with the constructor, while the click handler lives
        // on.
        const int payType = b.payType;
        connect(*b.button, &QPushButton::clicked, this, [this, payType] { OpenRegister(payType); });
    }
}

void TfrmQuickMenu::place() {
    if (!m_owner)
        return;
    const QRect owner = m_owner->frameGeometry();
    QPoint at(owner.right() + 2, owner.center().y() - height() / 2);
    if (const QScreen* screen = m_owner->screen()) {
        // Beside the window, right or left, so that it covers no field; only a window that
        // fills the screen gets it over its bottom-right corner (the status bar).
        const QRect available = screen->availableGeometry();
        // For example, a 150 wide menu beside an owner from 1000 to 1800 on a screen ending at
        // 1919 would start at 1802 and reach 1952, so it goes left to 848.
        if (at.x() + width() > available.right()) {
            if (owner.left() - 2 - width() >= available.left())
                at = QPoint(owner.left() - 2 - width(), at.y());
            else
                at = QPoint(owner.right() - width(), owner.bottom() - height());
        }
    }
    move(at);
    m_home = at;
}

void TfrmQuickMenu::ShowFor(TfrmRegister* window) {
    if (!m_owner)
        m_owner = window;
    btnNotices->setEnabled(TRegisterWindows::HasOpener(qrNotices));
    btnPermits->setEnabled(TRegisterWindows::HasOpener(qrPermits));
    btnTempPermits->setEnabled(TRegisterWindows::HasOpener(qrTempPermits));
    btnCategorize->setEnabled(TRegisterWindows::HasOpener(qrCategorize));
    if (!isVisible()) {
        // Shown before it is placed, because placing needs the width and height the layout gives
        // it.
        show();
        place();
    }
}

void TfrmQuickMenu::HideFor(TfrmRegister* window) {
    if (window == m_owner)
        hide();
}

void TfrmQuickMenu::SetKeys(TfrmRegister* window, int notice, int site, int holder) {
    if (window == m_owner)
        return;
    m_notice = notice;
    m_site = site;
    m_holder = holder;
}

void TfrmQuickMenu::WindowClosed(TfrmRegister* window) {
    if (window == m_owner || !m_owner) {
        // Cleared at once, while deletion waits for the event loop, so the next Instance call
        // builds a new menu.
        instance() = nullptr;
        deleteLater();
        return;
    }
    move(m_home);
}

void TfrmQuickMenu::OpenRegister(int payType) {
    // The notices register takes only the site and the holder.
    const int notice = payType == qrNotices ? 0 : m_notice;
    if (TfrmRegister* open = TRegisterWindows::Open(payType)) {
        open->FillNew(notice, m_site, m_holder);
        open->raise();
        return;
    }
    auto it = openers().find(payType);
    // While a window started from here is still running modally, a press cannot start another;
    // filling an open one above still works.
    if (it == openers().end() || m_nested > 0)
        return;
    ++m_nested;
    try {
        it->second(m_owner, notice, m_site, m_holder);
    } catch (...) {
        // The count must drop on an exception too, or the menu would start no further window.
        --m_nested;
        throw;
    }
    --m_nested;
}

} // namespace vendaria
