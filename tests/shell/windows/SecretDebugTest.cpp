// The SQL debug window never shows the FTP password: it is a system string, stored under the
// harmless parameter names of every system string, so the window knows it by what it holds.
// The program's own debug hook runs (debug mode on, an administrator logged in) and every
// window it opens is read whole before it closes.

#include "controls/AccessLevel.h"
#include "controls/ScriptedPrompt.h"
#include "controls/SqlDebugMode.h"
#include "controls/SqlDebugWindow.h"
#include "data/SimpleManager.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"
#include "shell/SystemString.h"
#include "tests/support/SchemaDatabaseTest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

class SecretDebug : public vendaria::test::SchemaDatabaseTest {
protected:
    void SetUp() override {
        SchemaDatabaseTest::SetUp();
        LoginInfo().User.UserId = 1;
        SetAccessLevelSource([] { return kAdministratorLevel; });
        InstallSqlDebugging();
        // Reads every debug window as it opens and closes it.
        QObject::connect(&m_reader, &QTimer::timeout, [this] {
            auto* window = qobject_cast<TSqlDebugWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            QString text = window->SqlEdit()->toPlainText();
            for (QTableWidget* grid : {window->ValueGrid(), window->KeyGrid()})
                for (int r = 0; grid && r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c)
                        text += QLatin1Char('|') + grid->item(r, c)->data(Qt::EditRole).toString();
            m_shown.push_back(text);
            window->CloseButton()->click();
        });
        m_reader.start(5);
        TSimpleDatabase::SetDebug(true);
    }
    void TearDown() override {
        m_reader.stop();
        TSimpleDatabase::SetDebug(false);
        UninstallSqlDebugging();
        SetAccessLevelSource(nullptr);
        TdmMain::Shutdown();
        SchemaDatabaseTest::TearDown();
    }
    bool shown(const QString& text) const {
        for (const QString& window : m_shown)
            if (window.contains(text))
                return true;
        return false;
    }
    TScriptedPrompt m_prompt; // answers the tray icon's message where there is no tray
    TPromptScope m_promptScope{m_prompt};
    QTimer m_reader;
    std::vector<QString> m_shown;
};

TEST_P(SecretDebug, TheFtpPasswordIsNeverShown) {
    SysString::SetString(905, "видима стойност");
    ASSERT_TRUE(shown(QStringLiteral("видима стойност"))) << "the window shows ordinary values";

    m_shown.clear();
    SysString::SetString(SystemString::FtpPassword, "ftp-Парола-77");
    SysString::SetString(SystemString::FtpPassword, "ftp-Парола-78"); // the update, keyed by its number
    EXPECT_GE(m_shown.size(), 4u);                                    // each save: read, write, history
    EXPECT_TRUE(shown(QStringLiteral("system_strings")));
    EXPECT_TRUE(shown(QString::fromLatin1(TSqlDebugWindow::kMasked)));
    EXPECT_FALSE(shown(QStringLiteral("ftp-Парола")));
    TSimpleDatabase::SetDebug(false);
    EXPECT_EQ(SysString::GetString(SystemString::FtpPassword), "ftp-Парола-78"); // stored as typed
}

VENDARIA_INSTANTIATE_SERVER_TESTS(SecretDebug);

} // namespace
