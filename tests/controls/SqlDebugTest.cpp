// The SQL debug window, its place in the statement hook, and who may switch debug mode on.

#include "ControlsTestUtil.h"
#include "controls/AccessLevel.h"
#include "controls/ScriptedPrompt.h"
#include "controls/SqlDebugMode.h"
#include "controls/SqlDebugWindow.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleParam.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vendaria;
using namespace vendaria::testing;

namespace {
// Reads a cell as text. Column 0 holds the parameter's name and column 1 its value, which is the
// default here. The row must exist, since a missing item would be a null pointer.
QString cell(QTableWidget* grid, int row, int column = 1) {
    return grid->item(row, column)->data(Qt::EditRole).toString();
}
// Changes a value the way an editor in the grid would, through the edit role, so the data keeps
// its type, such as a date.
void setCell(QTableWidget* grid, int row, const QVariant& value) {
    grid->item(row, 1)->setData(Qt::EditRole, value);
}

// Provides one parameter of each kind the window treats differently. The tests address parameters
// and grid rows by position, so the order in `SetUp` matters.
class SqlDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        values.Add("F_NAME").SetAsString("Иванов");
        values.Add("F_COUNT").SetAsInteger(7);
        values.Add("F_PASSWORD").SetAsString("s3cret-pass");
        values.Add("F_DATE").SetAsDate(Date::fromYmd(2026, 3, 1));
        values.Add("F_SCAN").SetAsBlob("\x01\x02");
        // A range holds two values and takes two rows, 5 and 6; the second is named with "_b" at
        // the end.
        values.Add("F_AMOUNT").Between(Value(1.5), Value(9.25));
        keys.Add("F_ID").SetAsInteger(12);
    }
    // The hook, the debug flag and the source of the access level outlive a single test, so they
    // are put back here for the next one.
    void TearDown() override {
        UninstallSqlDebugging();
        TSimpleDatabase::SetDebug(false);
        SetAccessLevelSource(nullptr);
    }
    TSimpleParams values;
    TSimpleParams keys;
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};
} // namespace

TEST_F(SqlDebugTest, ShowsParametersAndMasksSecrets) {
    TSqlDebugWindow w("update FIRMS set F_NAME = :F_NAME where F_ID = :F_ID", &values, &keys);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("МОРВИК Debug"));
    EXPECT_EQ(w.size(), QSize(640, 460));
    QTableWidget* grid = w.ValueGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->height(), 300);
    // Six parameters, and one more row for the end of the range.
    ASSERT_EQ(grid->rowCount(), 7); // the range has a row for its second value
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("F_NAME"));
    EXPECT_EQ(cell(grid, 2), QString::fromLatin1(TSqlDebugWindow::kMasked));
    // A masked cell must not be edited, or the mask could end up as the password.
    EXPECT_FALSE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid->item(3, 1)->data(Qt::EditRole).metaType().id(), QMetaType::QDate); // a date editor
    EXPECT_EQ(cell(grid, 4), QStringLiteral("{blob}"));
    EXPECT_EQ(cell(grid, 6, 0), QStringLiteral("F_AMOUNT_b"));
    EXPECT_EQ(w.KeyGrid()->rowCount(), 1);
    for (QTableWidget* g : {grid, w.KeyGrid()})
        for (int r = 0; r < g->rowCount(); ++r)
            EXPECT_FALSE(cell(g, r).contains(QStringLiteral("s3cret"))); // never shown in clear
    // Case does not matter, and "PASS" counts only as a separate part of the name: `DB_PASS` is
    // secret, while `PASSPORT` and `F_PASSIVE` merely begin a part with it.
    struct Case {
        const char* name;
        bool secret;
    } names[] = {{"PASSWORD", true},  {"u_pwd", true},      {"DB_PASS", true}, {"FTP_Secret", true},
                 {"PASSPORT", false}, {"F_PASSIVE", false}, {"U_NAME", false}};
    for (const auto& n : names)
        EXPECT_EQ(TSqlDebugWindow::IsSecretName(n.name), n.secret) << n.name;
}

TEST_F(SqlDebugTest, ClosingWritesChangedValuesBack) {
    // The window gets pointers to the caller's parameters and writes the edits into them when it
    // closes, so both lists must outlive it.
    TSqlDebugWindow w("select 1 from RDB$DATABASE", &values, &keys);
    w.show();
    QTableWidget* grid = w.ValueGrid();
    setCell(grid, 0, QStringLiteral("Петров"));
    setCell(grid, 1, QStringLiteral("42"));
    setCell(grid, 3, QDate(2026, 4, 15));
    // Row 6 is the upper end of the range, so the change belongs to the second value of parameter
    // 5 and not to a parameter of its own.
    setCell(grid, 6, QStringLiteral("10.5"));
    setCell(w.KeyGrid(), 0, QStringLiteral("not a number"));
    w.SqlEdit()->setPlainText(QStringLiteral("select 2 from RDB$DATABASE"));
    typeText(w.SqlEdit(), QStringLiteral("`")); // closes, wherever the focus is
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(values[0].AsString(), "Петров");
    EXPECT_EQ(values[1].AsInteger(), 42);
    // The grid held the text "42", but the parameter keeps its integer type.
    EXPECT_EQ(values[1].GetValue().type(), DataType::Integer);
    // The rows of the password and the blob show only placeholders. Closing must not write these
    // over the real values.
    EXPECT_EQ(values[2].AsString(), "s3cret-pass");
    EXPECT_EQ(values[3].AsDate(), Date::fromYmd(2026, 4, 15));
    EXPECT_EQ(values[4].GetValue().bytes(), "\x01\x02");
    EXPECT_DOUBLE_EQ(values[5].SecondValue()->AsFloat(), 10.5);
    EXPECT_EQ(keys[0].AsInteger(), 12); // a value that does not read as a number is not taken
    EXPECT_EQ(w.Statement(), "select 2 from RDB$DATABASE");
}

TEST_F(SqlDebugTest, EscapeAndExitLeaveDebugMode) {
    SetAccessLevelSource([] { return kAdministratorLevel; });
    for (bool useExit : {false, true}) {
        // Set again in each pass, because both ways of leaving switch it off.
        TSimpleDatabase::SetDebug(true);
        TSqlDebugWindow w("select 1 from RDB$DATABASE", nullptr, nullptr);
        EXPECT_EQ(w.ValueGrid(), nullptr); // no parameters: no grids
        w.show();
        if (useExit)
            w.ExitButton()->click();
        else
            sendKey(w.SqlEdit(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(TSimpleDatabase::Debug());
    }
    TSimpleDatabase::SetDebug(true);
    TSqlDebugWindow w("select 1 from RDB$DATABASE", nullptr, nullptr);
    w.show();
    // The close button ends only this window, so debug mode is still on for the next statement.
    w.CloseButton()->click();
    EXPECT_TRUE(TSimpleDatabase::Debug());
}

TEST_F(SqlDebugTest, OnlyAnAdministratorSwitchesDebugModeOn) {
    InstallSqlDebugging();
    // The weakest user (the default): the request is turned back, statements pass unchanged.
    TSimpleDatabase::SetDebug(true);
    EXPECT_FALSE(TSimpleDatabase::Debug());
    EXPECT_EQ(SqlDebugTrayIcon(), nullptr);
    // With debug mode off the hook returns the text without opening a window, which would
    // otherwise block the test here.
    EXPECT_EQ(DebugStatement("select 1", &values, &keys), "select 1");
    // The tray icon's own switch is held to the same access level as the direct call.
    TSimpleTrayIcon::EnableDebug();
    EXPECT_FALSE(TSimpleDatabase::Debug());

    // The level is asked for through a function, so a new source takes effect at the next attempt.
    SetAccessLevelSource([] { return kAdministratorLevel; });
    TSimpleDatabase::SetDebug(true);
    EXPECT_TRUE(TSimpleDatabase::Debug());
    ASSERT_NE(SqlDebugTrayIcon(), nullptr);
    const auto actions = SqlDebugTrayIcon()->Menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Enable Debug"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Disable Debug"));
    // Without a notification area (as here) the message comes and debug mode stays on.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        ASSERT_FALSE(prompt.Calls().empty());
        EXPECT_EQ(prompt.Last().text, QStringLiteral("Failed creating tray icon!!!"));
    }
    // The hook shows the window; what it returns is what runs.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TSqlDebugWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->SqlEdit()->setPlainText(QStringLiteral("select 2"));
        w->CloseButton()->click();
    });
    EXPECT_EQ(DebugStatement("select 1", &values, &keys), "select 2");
    actions[1]->trigger(); // Disable Debug
    // Waits for both effects, as the flag and the icon need not be gone when `trigger` returns.
    EXPECT_TRUE(waitFor([] { return !TSimpleDatabase::Debug() && SqlDebugTrayIcon() == nullptr; }));
}
