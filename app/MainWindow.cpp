/*
 * Builds the main window, a column of register buttons under a menu bar, and holds the handlers
 * that open the other windows. The constructor creates the buttons and calls buildMenu, which
 * connects the items and disables those whose cash-desk hooks are empty. The hooks must therefore
 * be plugged in before the window is constructed. The first showEvent takes over the saved
 * cash-desk tick and base colour; later colour changes go through ApplyNewBaseColor. closeEvent
 * logs the end of work once.
 */
#include "app/MainWindow.h"

#include "app/BaseColor.h"
#include "app/CashDeskHooks.h"
#include "app/LocalSettings.h"
#include "app/Overview.h"
#include "app/ProductVersion.h"
#include "app/SplashWindow.h"
#include "app/TSettingsForm.h"
#include "app/TfrmDefaults.h"
#include "controls/Prompt.h"
#include "documents/RegisterHooks.h"
#include "documents/RegisterOpener.h"
#include "documents/categorize/Categorize.h"
#include "documents/notices/Notices.h"
#include "documents/permits/Permits.h"
#include "documents/registration/Registration.h"
#include "documents/taxi/Taxi.h"
#include "documents/termperm/TermPerm.h"
#include "originals/TFTPSettingsForm.h"
#include "payments/TfrmPaymentRepeat.h"
#include "payments/TfrmRegTaxes.h"
#include "registers/CodeLists.h"
#include "registers/parties/PartyWindows.h"
#include "registers/sites/SiteWindows.h"
#include "registers/vehicles/CarWindows.h"
#include "registers/windows/RegisterWindows.h"
#include "search/blanks/TfrmBlanks.h"
#include "shell/ActionLog.h"
#include "shell/HybridLogin.h"
#include "shell/LoginInfo.h"
#include "shell/SystemString.h"
#include "shell/UserSetting.h"
#include "shell/windows/LogFailureReport.h"
#include "shell/windows/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace vendaria {

namespace {

const QString kNotYet = QStringLiteral("Не е налично в тази версия на програмата.");

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : TSimpleForm(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("МОРВИК Търговия"));
    // Child widgets inherit the window's font, so the captions turn bold without a font of their
    // own.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    mmTrade = new QMenuBar(this);
    mmTrade->setObjectName(QStringLiteral("mmTrade"));
    // The layout keeps the bar above the buttons. It must exist before buildMenu runs, which adds
    // the menus to it.
    layout->setMenuBar(mmTrade);

    bNotice = addButton("bNotice", QStringLiteral("УВЕДОМЛЕНИЯ"));
    bLicence = addButton("bLicence", QStringLiteral("РАЗРЕШИТЕЛНИ"));
    bTermPerm = addButton("bTermPerm", QStringLiteral("ВРЕМЕННИ РАЗРЕШЕНИЯ"));
    bRegistration = addButton("bRegistration", QStringLiteral("РЕГИСТРАЦИИ"));
    bCategorize = addButton("bCategorize", QStringLiteral("КАТЕГОРИЗАЦИЯ"));
    btnTaxi = addButton("btnTaxi", QStringLiteral("ТАКСИТА"));
    bOverview = addButton("bOverview", QStringLiteral("ПРЕГЛЕД"));
    bOverview->setToolTip(QStringLiteral("Изтичащи документи, просрочени плащания и графики"));
    bQuit = addButton("bQuit", QStringLiteral("ИЗХОД"));
    // The register windows come with their registers; until then their buttons say so.
    for (QPushButton* b : {bNotice, bTermPerm, bRegistration}) {
        // Each of these three is enabled again below, beside the connection that gives it a job.
        // Run after those lines, this loop would leave them locked.
        b->setEnabled(false);
        b->setToolTip(kNotYet);
    }
    connect(bLicence, &QPushButton::clicked, this, [this] {
        // A failure to open the register is shown here with its own text and does not leave the
        // slot.
        try {
            OpenRegister(PermitsDescription(), this);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    bNotice->setEnabled(true);
    bNotice->setToolTip({});
    connect(bNotice, &QPushButton::clicked, this, [this] {
        try {
            OpenNotices(this, 0);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    connect(btnTaxi, &QPushButton::clicked, this, [this] {
        try {
            OpenRegister(TaxiDescription(), this);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    bTermPerm->setEnabled(true);
    bTermPerm->setToolTip({});
    connect(bTermPerm, &QPushButton::clicked, this, [this] {
        try {
            OpenRegister(TermPermDescription(), this);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    bRegistration->setEnabled(true);
    bRegistration->setToolTip({});
    connect(bRegistration, &QPushButton::clicked, this, [this] {
        try {
            OpenRegistrations(this);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    connect(bCategorize, &QPushButton::clicked, this, [this] {
        try {
            OpenRegister(CategorizeDescription(), this);
        } catch (const std::exception& e) {
            Prompt().Error(QString::fromStdString(e.what()));
        }
    });
    connect(bOverview, &QPushButton::clicked, this, [this] { OpenOverview(this); });
    bQuit->setEnabled(true);
    connect(bQuit, &QPushButton::clicked, this, &QWidget::close);
    // The list sets the order from top to bottom. The equal stretch of 1 shares the height evenly
    // between the buttons.
    for (QPushButton* b :
         {bNotice, bLicence, bTermPerm, bRegistration, bCategorize, btnTaxi, bOverview, bQuit})
        layout->addWidget(b, 1);
    buildMenu();
    resize(205, 381);
    // There may be no screen, hence the test. The available area leaves out desktop panels, so the
    // window does not start beneath one.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().topLeft() + QPoint(1, 1));
}

// Only creates and names the button; its place comes from the constructor's layout loop, so a new
// button must be added there as well.
QPushButton* TfrmMain::addButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(44);
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

// The name becomes the object name by which Item finds the action. Without a hint the tool tip
// stays unset and Qt falls back to the caption.
QAction* TfrmMain::addItem(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        a->setStatusTip(hint);
    if (!hint.isEmpty())
        a->setToolTip(hint);
    return a;
}

// Searches the whole tree below the window, which reaches the actions because their menus are its
// descendants. Returns null for an unknown name, so a renamed item must be changed at its callers
// too.
QAction* TfrmMain::Item(const QString& name) const {
    return findChild<QAction*>(name);
}

void TfrmMain::buildMenu() {
    mmSystem = mmTrade->addMenu(QStringLiteral("Системни"));
    connect(addItem(mmSystem, "miOverview", QStringLiteral("Преглед"),
                    QStringLiteral("Изтичащи документи, просрочени плащания и графики")),
            &QAction::triggered, this, [this] { OpenOverview(this); });
    mmSystem->setObjectName(QStringLiteral("mmSystem"));
    // QMenu hides the tool tips of its items by default; without this the reason given by notYet
    // would not appear.
    mmSystem->setToolTipsVisible(true);
    // The item stays visible but disabled, with the reason as its tool tip.
    const auto notYet = [](QAction* a) {
        a->setEnabled(false);
        a->setToolTip(kNotYet);
    };

    QMenu* mmNom = mmSystem->addMenu(QStringLiteral("Номенклатури"));
    mmNom->setObjectName(QStringLiteral("mmNom"));
    mmNom->setToolTipsVisible(true);
    // The code-list windows work on the lists loaded at start-up.
    const auto withLists = [this](QAction* a, std::function<void()> open) {
        connect(a, &QAction::triggered, this, [this, open] {
            try {
                open();
            } catch (const std::exception& e) {
                Prompt().Error(QString::fromStdString(e.what()));
            }
        });
    };
    withLists(addItem(mmNom, "mmCounters", QStringLiteral("Номериране")),
              [this] { OpenNumberingWindow(this, Numkinds()); });
    withLists(addItem(mmNom, "mmNomenclatureEdit", QStringLiteral("Редакция на номенклатури")),
              [this] { OpenNomenEditor(this, Nomens(), Numkinds()); });
    // The refresh must come second: it runs when ShowFeesRegister has returned, so that the loaded
    // TAXES_KL list can follow changes made there.
    withLists(addItem(mmNom, "mmTaxes", QStringLiteral("Такси (МОРВИК Каса)")), [this] {
        ShowFeesRegister(this);
        Nomens().Refresh("TAXES_KL");
    });
    withLists(addItem(mmNom, "mmClearDuplicated", QStringLiteral("Изчистване на дублирани записи")),
              [this] { OpenClearDuplicatesWindow(this); });
    mmNom->addSeparator();
    withLists(addItem(mmNom, "mmDefaults", QStringLiteral("Подразбиращи се стойности")),
              [this] { OpenDefaultsWindow(this); });

    QMenu* registers = mmSystem->addMenu(QStringLiteral("Регистри"));
    registers->setObjectName(QStringLiteral("miNomenclature"));
    registers->setToolTipsVisible(true);
    registers->menuAction()->setStatusTip(QStringLiteral("Редакция на номенклатури и регистри"));
    withLists(addItem(registers, "mmFirms", QStringLiteral("Фирми и граждани")),
              [this] { OpenFirmsRegister(this); });
    // The delay is read at each click, not when the menu is built, so a changed value counts from
    // the next opening.
    withLists(addItem(registers, "mmObjects", QStringLiteral("Търговски обекти")),
              [this] { OpenTradeSitesRegister(this, RegisterHooks().popUpDelayMs); });
    withLists(addItem(registers, "miMPS", QStringLiteral("Превозни средства")),
              [this] { OpenVehiclesRegister(this, RegisterHooks().popUpDelayMs); });
    registers->addSeparator();
    withLists(
        addItem(registers, "miClearDuplicateDealers", QStringLiteral("Изчиства доблирани фирми и хора")),
        [this] { OpenClearDuplicateDealers(this); });

    QMenu* cashDesk = mmSystem->addMenu(QStringLiteral("МОРВИК Каса"));
    cashDesk->setObjectName(QStringLiteral("mmDavuSettings"));
    cashDesk->setToolTipsVisible(true);
    QAction* link = addItem(cashDesk, "mmMrvDavuEnable", QStringLiteral("Връзка с МОРВИК Каса"));
    link->setCheckable(true);
    link->setChecked(true);
    // triggered, unlike toggled, is not emitted by setChecked. That lets showEvent and
    // toggleCashDesk set the tick from code without starting another connect or disconnect.
    if (CashDeskHooks().Available())
        connect(link, &QAction::triggered, this, [this] { toggleCashDesk(); });
    else
        notYet(link);
    withLists(addItem(cashDesk, "mmMrvDavuPrev", QStringLiteral("Повтаря стари заявки")),
              [this] { ShowPaymentRepeat(this); });

    mmSystem->addSeparator();
    withLists(addItem(mmSystem, "mmBlanks", QStringLiteral("Бланки - редакция")),
              [this] { OpenBlanksWindow(this); });
    connect(addItem(mmSystem, "miSettings", QStringLiteral("Основни настройки"),
                    QStringLiteral("Основни настройки")),
            &QAction::triggered, this, [this] { OpenSettingsWindow(this); });
    QMenu* colours = mmSystem->addMenu(QStringLiteral("Цветове"));
    colours->setObjectName(QStringLiteral("mmColor"));
    connect(addItem(colours, "mmColorChoose", QStringLiteral("Избор на цвят")), &QAction::triggered, this,
            [this] { chooseColour(); });
    // Stores 0xC0DCC0 like any picked colour, so afterwards the setting no longer reads as "not
    // chosen".
    connect(addItem(colours, "mmColorDefault", QStringLiteral("Цвят по подразбиране")), &QAction::triggered,
            this, [this] { ApplyNewBaseColor(kDefaultBaseColor); });
    connect(addItem(mmSystem, "miSettingsFTP", QStringLiteral("Съхранение на оригинали (FTP)")),
            &QAction::triggered, this, [this] { OpenFtpSettingsWindow(this); });
    mmSystem->addSeparator();
    connect(addItem(mmSystem, "mmSettingsUserRights", QStringLiteral("Потребителски права")),
            &QAction::triggered, this, [this] { OpenUserRightsWindow(this); });
    connect(addItem(mmSystem, "miHistory", QStringLiteral("История на работа"),
                    QStringLiteral("Показва история на работа с програмата")),
            &QAction::triggered, this, [this] { OpenActionLogViewer(this, 0, 0, 0); });
    QAction* sync = addItem(mmSystem, "miSyncPayment", QStringLiteral("Синхронизира плащания"),
                            QStringLiteral("Синхронизира плащанията направени в МОРВИК Каса"));
    // Both hooks are tested because syncPayments calls SyncPayments without a test of its own, and
    // calling an empty std::function throws.
    if (CashDeskHooks().Available() && CashDeskHooks().SyncPayments)
        connect(sync, &QAction::triggered, this, [this] { syncPayments(); });
    else
        notYet(sync);
    mmSystem->addSeparator();
    connect(addItem(mmSystem, "miChangePassword", QStringLiteral("Смяна на парола")), &QAction::triggered,
            this, [this] {
                try {
                    // A false result, meaning the password was not changed, passes without a
                    // message; failures arrive as exceptions.
                    if (HybridLogin::ChangePassword(LoginInfo(), this))
                        Prompt().Information(QStringLiteral("Паролата е сменена."));
                } catch (const std::exception& e) {
                    Prompt().Error(QString::fromUtf8(e.what()));
                }
            });
    connect(addItem(mmSystem, "miAbout", QStringLiteral("За програмата")), &QAction::triggered, this,
            [this] { showAbout(); });
    mmSystem->addSeparator();
    // Goes through close(), as the quit button does, so closeEvent gets to log the end of work.
    connect(addItem(mmSystem, "miExit", QStringLiteral("Изход"), QStringLiteral("Изход от програмата")),
            &QAction::triggered, this, [this] { close(); });
}

// Qt sends this event at every showing, also after the window was hidden. The base class handles
// each one; the set-up below runs for the first only.
void TfrmMain::showEvent(QShowEvent* event) {
    TSimpleForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Replaces the provisional tick from buildMenu with the user's saved choice. This sets the
    // mark alone and opens no link.
    if (QAction* link = Item(QStringLiteral("mmMrvDavuEnable")))
        link->setChecked(UserSetting().CashDeskLink);
    // The desktop's own style stays in charge of the controls; the base colour paints the
    // windows' backgrounds. A colour never chosen shows the default without writing it.
    int colour = LocalSettings().BaseColor;
    if (colour == -1)
        colour = kDefaultBaseColor;
    UnhookBaseColor();
    HookBaseColor(colour);
    // The hook reacts only to the next focus change, so this window is painted directly. It is
    // then on the painted list, and the hook's later calls for it return at once.
    ApplyBaseColor(this, colour);
}

// Unhooking comes first because it empties the painted list; otherwise ApplyBaseColor would skip
// this window as already done. Other open windows take the new colour at the next focus change
// that finds them active. If saving fails, the new colour stays on screen while the settings
// record keeps the old one.
void TfrmMain::ApplyNewBaseColor(int colour) {
    UnhookBaseColor();
    HookBaseColor(colour);
    ApplyBaseColor(this, colour);
    try {
        WriteBaseColor(colour);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
    }
}

void TfrmMain::chooseColour() {
    const int current = LocalSettings().BaseColor == -1 ? kDefaultBaseColor : LocalSettings().BaseColor;
    // These are 0x00BBGGRR values like the setting, so they need ColorFromValue: 0xF0CAA6 becomes
    // red 166, green 202, blue 240. They fill the dialog's first four custom slots each time it
    // opens.
    const int custom[] = {0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xE3DFE0};
    for (int i = 0; i < 4; ++i)
        QColorDialog::setCustomColor(i, ColorFromValue(custom[i]));
    const QColor chosen = QColorDialog::getColor(ColorFromValue(current), this);
    // A cancelled dialog returns an invalid colour, and then nothing changes.
    if (chosen.isValid())
        ApplyNewBaseColor(ValueFromColor(chosen));
}

void TfrmMain::toggleCashDesk() {
    QAction* link = Item(QStringLiteral("mmMrvDavuEnable"));
    // Qt flips the tick before it emits triggered, so this already is the state the clerk asked
    // for.
    const bool on = link->isChecked();
    // The wish is recorded before the link is tried. A failure to save it is reported, but the
    // link is still switched.
    try {
        UserSetting().CashDeskLink = on;
        SysString::SetString(SystemString::CashDeskLink, on ? "1" : "0");
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
    }
    // Connect needs no test, since this handler is connected only when Available() found it set.
    // Disconnect and IsOpen may be empty and are tested.
    if (on)
        CashDeskHooks().Connect();
    else if (CashDeskHooks().Disconnect)
        CashDeskHooks().Disconnect();
    // The tick ends up showing the real state of the link, not the wish. If Connect did not
    // succeed, it is cleared again although CashDeskLink stays true.
    link->setChecked(CashDeskHooks().IsOpen && CashDeskHooks().IsOpen());
}

// Runs the synchronisation in the foreground, with the listed buttons disabled and a wait cursor.
// It needs an open link and otherwise stops with an error before touching either.
void TfrmMain::syncPayments() {
    if (!CashDeskHooks().IsOpen || !CashDeskHooks().IsOpen()) {
        Prompt().Error(QStringLiteral("Грешка при връзка с модул Каса!"));
        return;
    }
    const QList<QPushButton*> buttons{bNotice, bTermPerm, bLicence, bQuit, bCategorize};
    QList<bool> states;
    for (QPushButton* b : buttons) {
        // The earlier state is kept under the same index, so a button that was already disabled
        // stays so after the loop below restores them.
        states.append(b->isEnabled());
        b->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    try {
        CashDeskHooks().SyncPayments();
        done = true;
    } catch (const std::exception& e) {
        // Override cursors form a stack. The wait cursor is taken off so the error box has a
        // normal pointer, then put back so that the single restore below balances on both paths.
        QApplication::restoreOverrideCursor();
        Prompt().Error(QString::fromUtf8(e.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(states[i]);
    // done stays false after a failure, so the error is not followed by the message of completion.
    if (done)
        Prompt().Information(QStringLiteral("Синхронизацията приключи"));
}

// Reuses the splash window as the about box. It lives on the stack, so it must run through exec(),
// which returns only when the box is closed; show() would let it vanish at once.
void TfrmMain::showAbout() {
    TfrmSplash about(this);
    about.PlaceOnScreen();
    about.SlideToCentre(1, 2);
    about.ShowAbout(QApplication::applicationDisplayName(),
                    QStringLiteral("Версия ") + QString::fromStdString(ProductVersion::ProgramVersion()));
    about.exec();
}

// The base class goes first because it may refuse the close; in that case work goes on and nothing
// is logged. m_endLogged keeps a second close event from writing a second entry.
void TfrmMain::closeEvent(QCloseEvent* event) {
    TSimpleForm::closeEvent(event);
    if (event->isAccepted() && !m_endLogged) {
        m_endLogged = true;
        LogAction(0, 0, 0, std::nullopt, "", 2);
        // Called directly, not through a timer as in TGuardedApplication::notify, because the
        // event loop may end with this window and the timer would then not fire.
        ShowLogFailures();
    }
}

} // namespace vendaria
