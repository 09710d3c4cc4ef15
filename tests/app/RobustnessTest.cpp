// Every window the main window opens, every enabled button and menu item pressed, on each
// server: once as a user whose every right is refused, once with the database gone. The
// program's event guard must keep the process up and show what went wrong; nothing may change
// in the database; no failure may be an unexpected one. Windows join by being reachable from
// the main window.

#include "app/GuardedApplication.h"
#include "app/MainWindow.h"
#include "app/Wiring.h"
#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "registers/CodeLists.h"
#include "schema/tool/SchemaScript.h"
#include "search/blanks/DocumentFiles.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/UserRights.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace vendaria;

namespace {

class GuardedEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QByteArray(m_config.path().toUtf8()));
        static int argc = 1;
        static char name[] = "test_app_robustness";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<TGuardedApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    QTemporaryDir m_config;
    std::unique_ptr<TGuardedApplication> m_app;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuardedEnvironment);

// Presses through every modal window of the program that appears: each enabled, visible
// button once, then closes it. Windows of the platform (file and colour dialogs) and pop-up
// menus are closed at once; nothing is ever saved to a file. Each click runs from an event of
// its own, so that a click that opens another window never holds up the exploring.
class Explorer : public QObject {
public:
    explicit Explorer(int maxClicks) : m_maxClicks(maxClicks) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
        m_clock.start();
    }
    int Clicks() const { return m_clicks; }
    const std::set<QString>& Windows() const { return m_windows; }
    bool TimedOut() const { return m_clock.elapsed() > kLimitMs; }

    // Presses the button (or triggers the action) on behalf of the clerk.
    void Press(QObject* target) {
        if (m_clicks >= m_maxClicks || TimedOut())
            return;
        ++m_clicks;
        if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->click();
        else if (auto* action = qobject_cast<QAction*>(target))
            action->trigger();
        QApplication::processEvents();
    }

private:
    static constexpr qint64 kLimitMs = 120'000;
    struct Frame {
        std::vector<QPointer<QAbstractButton>> pending;
        bool busy = false;
    };

    static void shut(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        if (window->isVisible())
            window->close();
    }

    void tick() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!QString::fromLatin1(modal->metaObject()->className()).startsWith(QLatin1String("vendaria::"))) {
            shut(modal);
            return;
        }
        auto [it, added] = m_frames.try_emplace(modal);
        Frame& frame = it->second;
        if (added) {
            m_windows.insert(QString::fromLatin1(modal->metaObject()->className()));
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                frame.pending.emplace_back(b);
            connect(modal, &QObject::destroyed, this, [this, modal] { m_frames.erase(modal); });
        }
        if (frame.busy)
            return;
        while (!frame.pending.empty()) {
            QPointer<QAbstractButton> b = frame.pending.front();
            frame.pending.erase(frame.pending.begin());
            if (b && b->isEnabled() && b->isVisibleTo(modal) && m_clicks < m_maxClicks && !TimedOut()) {
                frame.busy = true;
                QPointer<QWidget> window(modal);
                QTimer::singleShot(0, this, [this, b, window] {
                    if (b)
                        Press(b);
                    if (window && m_frames.count(window.data()))
                        m_frames[window.data()].busy = false;
                });
                return;
            }
        }
        shut(modal);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::map<QWidget*, Frame> m_frames;
    std::set<QString> m_windows;
    int m_clicks = 0;
    int m_maxClicks;
};

class Robustness : public test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginInfo().User.UserId = 5;
        LoginInfo().User.LoginName = "clerk";
        LogInit(SharedManager(), 5, 0, "VEN", "clerk");
        LoadCodeLists();
        InstallRegisterHooks();
        SetDocumentOpener([](const std::filesystem::path&) { return true; });
        TGuardedApplication::SetReportObserver([this](const QString& text) { m_reports.push_back(text); });
    }
    void TearDown() override {
        TGuardedApplication::SetReportObserver({});
        ReleaseCodeLists();
        SetAccessLevel(9);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }

    // Rows of every table of the schema, from a connection of the test's own.
    std::map<std::string, std::int64_t> rowCounts() {
        std::map<std::string, std::int64_t> counts;
        auto connection = connect();
        for (const auto& table : LoadExpectedTables(DefaultSchemaRoot())) {
            auto stmt = connection->prepare("select count(*) from " + table.name);
            stmt->execute();
            counts[table.name] = stmt->fetch() ? stmt->getInt(0) : -1;
            stmt->closeCursor();
        }
        return counts;
    }

    // Presses everything the main window offers, and everything in the windows it opens.
    void pressEverything(Explorer& explorer) {
        TfrmMain main;
        main.show();
        std::vector<QPointer<QObject>> targets;
        for (QPushButton* b : main.findChildren<QPushButton*>())
            if (b != main.bQuit)
                targets.emplace_back(b);
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator() && !a->text().contains(QStringLiteral("Изход")))
                    targets.emplace_back(a);
            }
        };
        for (QAction* a : main.mmTrade->actions())
            if (a->menu())
                collect(a->menu());
        ASSERT_GT(targets.size(), 10u);
        for (const auto& t : targets) {
            if (!t)
                continue;
            const bool enabled = qobject_cast<QAbstractButton*>(t.data())
                                     ? qobject_cast<QAbstractButton*>(t.data())->isEnabled()
                                     : qobject_cast<QAction*>(t.data())->isEnabled();
            if (enabled)
                explorer.Press(t);
        }
        main.hide();
        std::string windows;
        for (const QString& w : explorer.Windows())
            windows += " " + w.toStdString();
        RecordProperty("clicks", explorer.Clicks());
        RecordProperty("windows", windows);
    }

    void expectNoUnexpected() {
        for (const QString& report : m_reports)
            EXPECT_FALSE(report.startsWith(QStringLiteral("Неочаквана грешка"))) << report.toStdString();
    }

    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
    std::vector<QString> m_reports;
};

TEST_P(Robustness, EveryRightRefused) {
    SqlExec("delete from USERRIGHTS");
    SqlExec("insert into USERRIGHTS (USERRIGHTS_ID, USERRIGHTS_BLOB) values (5, \";\")");
    SetAccessLevel(9);
    const auto before = rowCounts();
    Explorer explorer(600);
    pressEverything(explorer);
    EXPECT_FALSE(explorer.TimedOut());
    EXPECT_EQ(rowCounts(), before);
    // Every refusal is shown: the rights message came, and nothing failed unexpectedly.
    bool refusalShown = false;
    for (const auto& call : prompt.Calls())
        refusalShown = refusalShown || call.text == QString::fromUtf8(kPrivilegeMessage);
    EXPECT_TRUE(refusalShown);
    expectNoUnexpected();
}

TEST_P(Robustness, DatabaseGone) {
    SetAccessLevel(6);
    const auto before = rowCounts();
    // The server is out of reach: the connection closed, and a new one can not be made.
    TSimpleDatabase& db = SharedManager()->Database();
    db.Close();
    if (server().dialect == 1)
        db.SetDatabase("/nonexistent/vendaria-gone.fdb");
    else
        db.SetPort(1);
    Explorer explorer(800);
    pressEverything(explorer);
    EXPECT_FALSE(explorer.TimedOut());
    EXPECT_GT(explorer.Windows().size(), 2u); // windows that need no database still opened
    EXPECT_EQ(rowCounts(), before);
    EXPECT_FALSE(prompt.Calls().empty());
    expectNoUnexpected();
}

VENDARIA_INSTANTIATE_SERVER_TESTS(Robustness);

} // namespace
